#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The preview widget in a program's own main window, on a virtual X display: choosing a report in the
# program's list shows its pages inside that window and Quit returns at once; the program's own notes
# field takes typing while the pages show; with the focus on the page, Page Up and Page Down turn pages
# and "+" and "-" zoom; choosing another report shows that one. A screenshot of the window showing page 2
# is left in <build-dir>/Testing/embedded_preview.png. A report with bookmarks shows its bookmark list,
# and a click on an entry shows its page (<build-dir>/Testing/embedded_preview_bookmarks.png).
# Usage: bash embedded_preview.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$2
TOOL=$BUILD/embedded_preview
[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify
vt_begin embedded
vt_start_xvfb
SHOTS=$BUILD/Testing
mkdir -p "$SHOTS"
OUT=$VT_WORK/tool.out

QT_QPA_PLATFORM=xcb "$TOOL" >"$OUT" 2>"$VT_WORK/tool.err" &
VT_APP_PID=$!
vt_track "$VT_APP_PID"
give_up() {
    vt_fail "$*"
    echo "the program said: $(cat "$OUT" "$VT_WORK/tool.err")"
    vt_screenshot "$SHOTS/embedded_preview-failed.png" >/dev/null
    exit 1
}

WINDOW=$(vt_find_window '^Embedded preview test$' 60) || give_up "the program's window did not appear"
xdotool windowfocus --sync "$WINDOW"
tenths=100
until grep -q '^place page ' "$OUT" || [ "$tenths" -le 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
done
# Clicks the centre of a control the program named, in its window's coordinates.
click() {
    local x y
    read -r x y < <(sed -n "s/^place $1 //p" "$OUT" | tail -1)
    [ -n "${x:-}" ] || give_up "the program did not say where $1 is"
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 1
}
# Waits up to $2 seconds for the program's last status line to read $1 (a pattern).
expect_status() {
    local tenths=$(($2 * 10)) status
    while :; do
        status=$(grep '^status ' "$OUT" | tail -1)
        [[ $status =~ $1 ]] && return 0
        [ "$tenths" -gt 0 ] || break
        sleep 0.1
        tenths=$((tenths - 1))
    done
    vt_fail "expected the status to match \"$1\"; it reads \"$status\""
    return 1
}

EMPTY=$(vt_screenshot "$VT_WORK/empty.png")
expect_status 'page=0 count=0 ' 5 || give_up "the widget shows something before any report ran"

# A report chosen in the program's list: its Quit returns, and its page 1 shows in the window.
click Three_pages
tenths=100
until grep -q '^quit returned: Three pages$' "$OUT" || [ "$tenths" -le 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
done
grep -q '^quit returned: Three pages$' "$OUT" || give_up "Quit did not return after the report ran"
expect_status 'page=1 count=3 zoom=60 % ' 10 || give_up "page 1 of 3 is not shown"
PAGE1=$(vt_screen_change "$VT_WORK/page1.png" "$EMPTY" 10)
[ "$PAGE1" != "$EMPTY" ] || vt_fail "the window's picture did not change when the report ran"

# The program's own field works while the pages show.
click notes
xdotool type --delay 30 'hello'
expect_status 'notes=hello$' 5 || vt_fail "the program's notes field did not take the typing"

# Keys with the focus on the page.
click page
SHOWN=$(vt_screenshot "$VT_WORK/shown.png")
xdotool key Page_Up
expect_status 'page=2 count=3 ' 10 || vt_fail "Page Up did not show page 2"
PAGE2=$(vt_screen_change "$VT_WORK/page2.png" "$SHOWN" 10)
[ "$PAGE2" != "$SHOWN" ] || vt_fail "the picture did not change with Page Up"
cp "$VT_WORK/page2.png" "$SHOTS/embedded_preview.png"
xdotool key plus
expect_status 'page=2 count=3 zoom=70 % ' 10 || vt_fail "\"+\" did not zoom to 70 %"
ZOOMED=$(vt_screen_change "$VT_WORK/zoomed.png" "$PAGE2" 10)
[ "$ZOOMED" != "$PAGE2" ] || vt_fail "the picture did not change with \"+\""
xdotool key minus
expect_status 'page=2 count=3 zoom=60 % ' 10 || vt_fail "\"-\" did not zoom back to 60 %"
BACK=$(vt_screen_change "$VT_WORK/back.png" "$ZOOMED" 10)
[ "$BACK" = "$PAGE2" ] || vt_fail "\"-\" did not bring back the picture of page 2 at 60 %"
xdotool key Page_Down
expect_status 'page=1 count=3 ' 10 || vt_fail "Page Down did not go back to page 1"
grep -q '^status .*notes=hellohello' "$OUT" && vt_fail "the keys went to the notes field"

# Another report: it replaces the first, on its page 1, at the zoom the user left.
click Five_pages
expect_status 'page=1 count=5 zoom=60 % ' 10 || vt_fail "the second report is not shown"

# Its bookmark list beside the pages: a click on an entry shows the entry's page.
tenths=50
until grep -q '^place bookmark_Detail_of_3 ' "$OUT" || [ "$tenths" -le 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
done
FIVE=$(vt_screenshot "$VT_WORK/five.png")
click bookmark_Section_4
expect_status 'page=4 count=5 ' 10 || vt_fail "a click on \"Section 4\" did not show page 4"
SECTION4=$(vt_screen_change "$VT_WORK/section4.png" "$FIVE" 10)
[ "$SECTION4" != "$FIVE" ] || vt_fail "the picture did not change with the bookmark's click"
cp "$VT_WORK/section4.png" "$SHOTS/embedded_preview_bookmarks.png"
click bookmark_Detail_of_3
expect_status 'page=3 count=5 ' 10 || vt_fail "a click on the nested \"Detail of 3\" did not show page 3"
vt_running "$VT_APP_PID" || give_up "the program ended"

vt_close_window "$WINDOW"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
case $rc in
0) ;;
124) vt_fail "the program did not end once its window was closed" ;;
*) vt_fail "the program exited with $rc: $(cat "$VT_WORK/tool.err")" ;;
esac

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the embedded preview showed the pages in the program's window and took its keys"
exit "$VT_FAILED"
