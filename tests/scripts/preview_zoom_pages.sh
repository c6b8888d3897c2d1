#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every zoom shows the same page, only scaled: in a real preview window on a virtual X display each
# entry of the zoom list is picked as a person picks it (a click on the list, the arrow keys, Return),
# for the amortization schedule and for a three-page demonstration report with a header, a footer and
# page numbers. Each page image is cut out of the screen, scaled to the size it has at "100 %" and laid
# over that one: no ink may stand where the "100 %" page has none (a text drawn over another, or out of
# its box), and none of the "100 %" page's ink may be missing (a text gone from its box). A few pixels
# of difference are allowed, for positions rounded to whole pixels and glyph widths hinted differently
# at each size. The pictures are kept in <build-dir>/Testing/preview_zoom_pages/.
# Usage: bash preview_zoom_pages.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$2
[ -x "$APP" ] || { echo "FAIL: $APP is not built"; exit 1; }
vt_need Xvfb xdotool import identify convert awk
vt_begin preview-zoom-pages
# No printer: a scheduler the machine may run is not asked.
export CUPS_SERVER=$VT_WORK/no-cups.sock
# Wide and tall enough for a landscape Letter page at 200 % (2112 x 1632) with the toolbar and margins.
SCREEN_WIDTH=2200
SCREEN_HEIGHT=1700
vt_start_xvfb "${SCREEN_WIDTH}x$SCREEN_HEIGHT"
SHOTS=$BUILD/Testing/preview_zoom_pages
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

# The zoom list's entries in their order, with the scale of the five steps and the larger ones.
ENTRIES=("60 %" "70 %" "80 %" "90 %" "100 %" "Fit width" "Whole page" "125 %" "150 %" "200 %")
SCALES=(0.52 0.64 0.78 0.94 1 - - 1.25 1.5 2)
REFERENCE=4
# The window's size for each entry: the whole screen, but for Fit width a narrower window and for Whole
# page a lower one, so that both follow the pane to a scale of their own, larger than 1 as none of the
# five steps is.
window_size() {
    case $1 in
    5) echo "1200 $SCREEN_HEIGHT" ;;
    6) echo "$SCREEN_WIDTH 1300" ;;
    *) echo "$SCREEN_WIDTH $SCREEN_HEIGHT" ;;
    esac
}
# Allowed: ink up to 4 pixels across and 3 up or down (at "100 %") from where the "100 %" page has
# some. A patch of ink out of place counts once it is at least 40 pixels wide and 8 high (with its
# letters taken together): a word of the page's smallest text is, while glyph widths hinted
# differently at each size shift a line's ends by less, and whole-pixel positions a line's edges.
NEAR=Rectangle:9x7
WIDE=40
HIGH=8
# A failure keeps the screen with the others.
VT_FAIL_SHOT=$SHOTS/failed.png

# Where the page image lies in screenshot $1 (the white sheet on the pane's grey, below the 28-pixel
# toolbar), as "W H X Y" in the screen's pixels.
page_box() {
    convert "$1" -crop "${SCREEN_WIDTH}x$((SCREEN_HEIGHT - 28))+0+28" +repage -fill black +opaque white \
        -format '%@\n' info: | awk -F'[x+]' 'NF == 4 { print $1, $2, $3, $4 + 28 }'
}

# Takes screenshots into $2 until one differs from the one whose checksum is $1 and the next is alike
# (up to ten seconds), and prints its checksum. The screen is large: an uncompressed file's checksum is
# quicker to take than a checksum of its pixels.
changed_shot() {
    local previous=$1 last= current tries=12
    while [ "$tries" -gt 0 ]; do
        import -window root "bmp:$2" 2>/dev/null && current=$(md5sum <"$2")
        [ -n "$current" ] && [ "$current" != "$previous" ] && [ "$current" = "$last" ] && break
        last=$current
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "$current"
}

# Cuts the page image at box $2 ("W H X Y") out of screenshot $1 into picture $3, and writes its ink
# (white on black), scaled to size $4, into $5 and the ink with the room allowed around it into $6. Ink
# is whatever is darker than a light grey: the boxes' pale fillings are paper, their frames and all
# texts ink.
ink() {
    local box
    read -r -a box <<<"$2"
    convert "$1" -crop "${box[0]}x${box[1]}+${box[2]}+${box[3]}" +repage -write "$3" -resize "$4!" -colorspace Gray \
        -threshold 70% -negate -write "$5" -morphology Dilate "$NEAR" "$6"
}

# The patches of ink in mask $1 outside the allowed room $2 around another page's ink, as "WxH+X+Y".
strays() {
    convert "$1" \( "$2" -negate \) -compose Multiply -composite -morphology Dilate Rectangle:9x3 \
        -define connected-components:verbose=true -define connected-components:area-threshold=0 \
        -connected-components 8 null: 2>/dev/null |
        awk -v wide="$WIDE" -v high="$HIGH" 'NR > 1 && $NF ~ /255/ { split($2, g, "[x+]"); if (g[1] >= wide && g[2] >= high) print $2 }'
}

# Records, for report $1 (its name, $2 pages) shown by the program with options $3..., every page at
# every zoom entry in $VT_WORK/$1-<entry>-<page>.bmp. Each step waits for the screen to change and settle.
capture() {
    local name=$1 pages=$2
    shift 2
    vt_start_app env LC_ALL=C "$APP" "$@" --preview
    PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "$name: the preview did not open"
    # No window manager here: the window is placed and sized by hand, as a user would drag it.
    xdotool windowmove --sync "$PREVIEW" 0 0
    local shot entry page size="" wanted
    shot=$(changed_shot none "$VT_WORK/step.bmp")
    for ((page = 1; page <= pages; page++)); do
        if [ "$page" -gt 1 ]; then
            xdotool windowfocus --sync "$PREVIEW" && xdotool key Page_Up
            shot=$(changed_shot "$shot" "$VT_WORK/step.bmp")
        fi
        # From "100 %" on: the report opens at "60 %", and each entry then looks unlike the one before.
        for entry in 4 5 6 7 8 9 0 1 2 3; do
            wanted=$(window_size "$entry")
            if [ "$wanted" != "$size" ]; then
                size=$wanted
                # shellcheck disable=SC2086
                xdotool windowsize --sync "$PREVIEW" $size
                shot=$(changed_shot "$shot" "$VT_WORK/step.bmp")
            fi
            # The zoom list (its right part, where it is in every language), then the entry by the keys.
            xdotool windowfocus --sync "$PREVIEW"
            xdotool mousemove --window "$PREVIEW" 340 14 click 1
            sleep 0.5
            xdotool key Home
            for ((i = 0; i < entry; i++)); do xdotool key Down; done
            xdotool key Return
            shot=$(changed_shot "$shot" "$VT_WORK/$name-$entry-$page.bmp")
        done
    done
    xdotool windowfocus --sync "$PREVIEW" && xdotool key Escape
    vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "$name: Esc did not close the preview"
    local form
    form=$(vt_find_window '^Vantrel Preview$' 10) && vt_close_window "$form"
    vt_wait_exit "$VT_APP_PID" 30
    local rc=$?
    [ "$rc" -eq 0 ] || vt_fail "$name: the program exited with $rc"
}

# Compares every page of report $1 ($2 pages) at every entry with the page at "100 %".
compare() {
    local name=$1 pages=$2 page entry width height w h expected extra missing box
    for ((page = 1; page <= pages; page++)); do
        box=$(page_box "$VT_WORK/$name-$REFERENCE-$page.bmp")
        read -r width height _ <<<"$box"
        [ -n "$box" ] || vt_give_up "$name page $page: no page image at 100 %"
        ink "$VT_WORK/$name-$REFERENCE-$page.bmp" "$box" "$SHOTS/$name-page$page-100.png" "${width}x$height" \
            "$VT_WORK/reference.png" "$VT_WORK/reference-near.png"
        for entry in "${!ENTRIES[@]}"; do
            [ "$entry" -eq "$REFERENCE" ] && continue
            local label=${ENTRIES[entry]// /}
            label=${label//%/}
            local picture=$SHOTS/$name-page$page-$label.png
            box=$(page_box "$VT_WORK/$name-$entry-$page.bmp")
            read -r w h _ <<<"$box"
            [ -n "$box" ] || { vt_fail "$name page $page at ${ENTRIES[entry]}: no page image"; continue; }
            # The page keeps its proportions; the fixed scales give their size, and in the windows chosen
            # for them the pane-following ones draw it larger than at 100 %.
            if [ "${SCALES[entry]}" != - ]; then
                expected=$(awk -v s="${SCALES[entry]}" -v w="$width" 'BEGIN { printf "%d", w * s + 0.5 }')
                [ "$((w - expected))" -ge -1 ] && [ "$((w - expected))" -le 1 ] ||
                    vt_fail "$name page $page at ${ENTRIES[entry]}: the page is $w pixels wide, not $expected"
            elif [ "$w" -le "$width" ]; then
                vt_fail "$name page $page at ${ENTRIES[entry]}: the page is $w pixels wide, no wider than at 100 %"
            fi
            [ "$(awk -v a="$w" -v b="$h" -v c="$width" -v d="$height" 'BEGIN { r = a * d / (b * c); print (r > 0.98 && r < 1.02) }')" = 1 ] ||
                vt_fail "$name page $page at ${ENTRIES[entry]}: the page is ${w}x$h, not shaped as ${width}x$height"
            ink "$VT_WORK/$name-$entry-$page.bmp" "$box" "$picture" "${width}x$height" "$VT_WORK/scaled.png" \
                "$VT_WORK/scaled-near.png"
            extra=$(strays "$VT_WORK/scaled.png" "$VT_WORK/reference-near.png")
            missing=$(strays "$VT_WORK/reference.png" "$VT_WORK/scaled-near.png")
            if [ -n "$extra" ] || [ -n "$missing" ]; then
                vt_fail "$name page $page at ${ENTRIES[entry]} (${w}x$h) differs from 100 % beyond rounding:" \
                    "ink out of place at [${extra//$'\n'/ }], ink missing at [${missing//$'\n'/ }]" \
                    "(in 100 % pixels; see $picture)"
            fi
        done
    done
}

capture schedule 1 --amount 10000 --interest 2 --period Mensual --term 12 --date 2023-01-31
capture demo 3 --report auto-paging
compare schedule 1
compare demo 3

[ "$VT_FAILED" -eq 0 ] && echo "PASS: every zoom entry shows the schedule's and the demonstration's pages as at 100 %, scaled"
exit "$VT_FAILED"
