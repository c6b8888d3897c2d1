#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The preview's keys and zooms in a real window on a virtual X display, pressed and clicked as a person
# does: Page Up goes forward and Page Down back, "+" and "-" step between the zoom steps ("-" at 60 %
# stays), End shows the last page and Home the first again with the same pixels as at the start, Ctrl+P
# opens the print dialog, "Fit width" from the zoom list makes the page fill the pane's width (and
# follows the window's width), Ctrl with the wheel zooms, and a click on a page miniature shows that page.
# Usage: bash preview_keys_zoom.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$2
TOOL=$BUILD/print_report
[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify convert awk
vt_begin preview-keys
# No printer: a scheduler the machine may run is not asked.
export CUPS_SERVER=$VT_WORK/no-cups.sock
mkdir -p "$HOME/Documents"
vt_start_xvfb
cd "$VT_WORK" || exit 1

PAGES=12
vt_start_app "$TOOL" --preview --pages "$PAGES" --start-zoom 0 --job-title "Keys"

PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "the preview did not open"
# No window manager here: the window is placed and sized by hand, as a user would drag it.
WIDTH=1000
xdotool windowmove --sync "$PREVIEW" 0 0
xdotool windowsize --sync "$PREVIEW" "$WIDTH" 700
xdotool windowfocus --sync "$PREVIEW"
START=$(vt_screenshot "$VT_WORK/start.png")

# Presses keys in the preview and prints the fingerprint of the screen once it has changed from $1.
press() {
    local before=$1 name=$2
    shift 2
    xdotool windowfocus --sync "$PREVIEW" && xdotool key "$@"
    vt_screen_change "$VT_WORK/$name.png" "$before" 10
}
# Presses keys whose result looks like an earlier screen: waits for the screen to settle instead.
press_same() {
    local name=$1
    shift
    xdotool windowfocus --sync "$PREVIEW" && xdotool key "$@"
    sleep 0.5
    vt_screenshot "$VT_WORK/$name.png"
}

# --- The keys of the five steps, as before. ---
NEXT=$(press "$START" next Page_Up)
[ "$NEXT" != "$START" ] || vt_fail "Page Up did not show the next page"
BACK=$(press "$NEXT" back Page_Down)
[ "$BACK" = "$START" ] || vt_fail "Page Down did not go back to page 1"
BIGGER=$(press "$START" bigger plus)
[ "$BIGGER" != "$START" ] || vt_fail "\"+\" did not zoom in"
SMALLER=$(press "$BIGGER" smaller minus)
[ "$SMALLER" = "$START" ] || vt_fail "\"-\" did not go back to 60 %"
STAYS=$(press_same stays minus)
[ "$STAYS" = "$START" ] || vt_fail "\"-\" at 60 % changed the picture"

# --- End shows the last page, Home the first again: the same pixels as at the start. ---
LAST=$(press "$START" last End)
[ "$LAST" != "$START" ] || vt_fail "End did not show another page"
FIRST=$(press "$LAST" first Home)
[ "$FIRST" = "$START" ] || vt_fail "Home did not show page 1 as it was at the start"
# The last page is the one Page Up reaches at the end of the report.
for _ in $(seq 2 "$PAGES"); do xdotool key Page_Up; done
BY_PAGE_UP=$(vt_screen_change "$VT_WORK/by-page-up.png" "$START" 10)
[ "$BY_PAGE_UP" = "$LAST" ] || vt_fail "End did not show the page that Page Up reaches last"
press "$BY_PAGE_UP" home-again Home >/dev/null

# --- Ctrl+P prints: the print dialog comes, Esc sends it away. ---
xdotool windowfocus --sync "$PREVIEW" && xdotool key ctrl+p
DIALOG=$(vt_find_window '^Print$' 30 "$PREVIEW") || vt_give_up "Ctrl+P showed no print dialog"
xdotool windowfocus --sync "$DIALOG" && xdotool key Escape
vt_wait_window_gone "$DIALOG" 20 || vt_give_up "the print dialog did not go away"

# The longest run of white pixels across row $2 of picture $1: "start length". Row 45 lies in the
# page's top margin, below the toolbar (28 pixels) and the page's 10 pixels above it.
white_run() {
    convert "$1" -crop "1024x1+0+$2" +repage txt:- |
        awk -F'[ ,:]+' 'NR > 1 { if ($0 ~ /#FFFFFF/) { if (run == 0) s = $1; run++; if (run > best) { best = run; bs = s } } else run = 0 }
                        END { print bs + 0, best + 0 }'
}
# True when the page fills a pane $1 pixels wide: 15 pixels free on the left, and on the right no more
# than those 15, the vertical scroll bar and the frame.
fills_width() {
    local start length
    read -r start length < <(white_run "$2" 45)
    echo "page from $start, $length pixels wide, in a window $1 pixels wide"
    [ "$start" -ge 10 ] && [ "$start" -le 20 ] && [ "$length" -ge $(($1 - 60)) ] && [ "$length" -le $(($1 - 30)) ]
}
fills_width "$WIDTH" "$VT_WORK/start.png" >/dev/null && vt_fail "at 60 % the page already filled the width: the check proves nothing"

# --- "Fit width" from the zoom list (up to 364 across, 3 down; 21 high): click it, type F to pick the
# entry, Return. ---
xdotool windowfocus --sync "$PREVIEW"
xdotool mousemove --window "$PREVIEW" 332 14 click 1
sleep 0.5
xdotool type --delay 50 F
xdotool key Return
FIT=$(vt_screen_change "$VT_WORK/fit.png" "$START" 10)
fills_width "$WIDTH" "$VT_WORK/fit.png" >"$VT_WORK/fit.txt" || vt_fail "Fit width: $(cat "$VT_WORK/fit.txt")"
# A narrower window: the page follows.
WIDTH=800
xdotool windowsize --sync "$PREVIEW" "$WIDTH" 700
NARROW=$(vt_screen_change "$VT_WORK/narrow.png" "$FIT" 10)
fills_width "$WIDTH" "$VT_WORK/narrow.png" >"$VT_WORK/narrow.txt" ||
    vt_fail "Fit width after the window narrowed: $(cat "$VT_WORK/narrow.txt")"

# --- Ctrl and the wheel over the page zoom; a notch back returns to Fit width's page. (The zoom
# list may lose the focus to the pane meanwhile, so only the pane below the toolbar is compared.) ---
pane_print() {
    convert "$1" -crop "1024x700+0+30" +repage "$1.pane.png" && identify -format '%#' "$1.pane.png"
}
xdotool mousemove --window "$PREVIEW" 400 400
xdotool keydown ctrl click 5 keyup ctrl
WHEELED=$(vt_screen_change "$VT_WORK/wheeled.png" "$NARROW" 10)
[ "$(pane_print "$VT_WORK/wheeled.png")" != "$(pane_print "$VT_WORK/narrow.png")" ] ||
    vt_fail "Ctrl and the wheel did not zoom"
xdotool keydown ctrl click 4 keyup ctrl
UNWHEELED=$(vt_screen_change "$VT_WORK/unwheeled.png" "$WHEELED" 10)
[ "$(pane_print "$VT_WORK/unwheeled.png")" = "$(pane_print "$VT_WORK/narrow.png")" ] ||
    vt_fail "a notch back did not return to Fit width"

# --- The miniatures: the Pages button shows them; a click on the third shows page 3. ---
# The Pages button: the page count starts at 492 and "of 12" is narrower than the 40 pixels kept for
# it, Save PDF (92 wide) follows 8 pixels after, and Pages 3 pixels after Save PDF.
xdotool windowfocus --sync "$PREVIEW"
xdotool mousemove --window "$PREVIEW" $((492 + 40 + 8 + 92 + 3 + 20)) 14 click 1
PANEL=$(vt_screen_change "$VT_WORK/panel.png" "$UNWHEELED" 10)
[ "$PANEL" != "$UNWHEELED" ] || vt_give_up "the Pages button showed no miniatures"
sleep 1
PANEL=$(vt_screenshot "$VT_WORK/panel.png")
# Rows are 130 pixels high below the 28-pixel toolbar; the third row's miniature is centred across
# the panel's 124-pixel rows.
xdotool mousemove --window "$PREVIEW" 62 $((28 + 2 * 130 + 60)) click 1
CLICKED=$(vt_screen_change "$VT_WORK/clicked.png" "$PANEL" 10)
[ "$CLICKED" != "$PANEL" ] || vt_fail "a click on the third miniature changed nothing"
# Page 3 the other way: Home, then Page Up twice. The same picture, miniatures and mark included.
press "$CLICKED" home-panel Home >/dev/null
xdotool key Page_Up Page_Up
sleep 1
BY_KEYS=$(vt_screenshot "$VT_WORK/by-keys.png")
[ "$BY_KEYS" = "$CLICKED" ] || vt_fail "the click on the third miniature did not show page 3"

# --- Esc closes the preview and the program ends. ---
xdotool windowfocus --sync "$PREVIEW" && xdotool key Escape
vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "Esc did not close the preview"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
[ "$rc" -eq 0 ] || vt_fail "the program exited with $rc"

[ "$VT_FAILED" -eq 0 ] || vt_app_said
[ "$VT_FAILED" -eq 0 ] && echo "PASS: keys, Fit width, the wheel and the miniatures worked in a real window"
exit "$VT_FAILED"
