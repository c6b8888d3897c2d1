#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A real preview window on a virtual X display: the three-page automatic paging demonstration opens in
# the preview; Page Up shows the next page, "+" zooms in, "-" zooms back out, Esc closes the window, and
# the program ends when its form is closed too.
# Usage: bash preview_window.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
[ -x "$APP" ] || { echo "FAIL: $APP is not built"; exit 1; }
vt_need Xvfb xdotool import identify python3
vt_begin preview
vt_start_xvfb

vt_start_app "$APP" --report auto-paging --preview

# The preview's title is "Print Preview", followed by the program's name where the platform adds it.
PREVIEW=$(vt_find_window '^Print Preview' 60) || {
    vt_fail "no preview window appeared"
    vt_app_said
    exit 1
}
xdotool windowfocus --sync "$PREVIEW"
PAGE1=$(vt_screenshot "$VT_WORK/page1.png")

# Page Up is the next page here (as the preview's keys are laid out): page 2 looks different.
xdotool key Page_Up
PAGE2=$(vt_screen_change "$VT_WORK/page2.png" "$PAGE1" 10)
[ -n "$PAGE1" ] && [ "$PAGE1" != "$PAGE2" ] || vt_fail "Page Up did not change the page shown"

# "+" zooms from 60 % to 70 %: the page image grows.
xdotool key plus
ZOOMED=$(vt_screen_change "$VT_WORK/zoomed.png" "$PAGE2" 10)
[ "$ZOOMED" != "$PAGE2" ] || vt_fail "\"+\" did not change the picture"
# "-" goes back to 60 %: page 2 as it was.
xdotool key minus
BACK=$(vt_screen_change "$VT_WORK/back.png" "$ZOOMED" 10)
[ "$BACK" = "$PAGE2" ] || vt_fail "\"-\" did not bring back the picture of page 2 at 60 %"

# Esc closes the preview; the form it was opened over stays, and closing it ends the program.
xdotool key Escape
vt_wait_window_gone "$PREVIEW" 20 || vt_fail "Esc did not close the preview"
vt_running "$VT_APP_PID" || vt_fail "the program ended with the preview, before its form was closed"
FORM=$(vt_find_window '^Vantrel Preview$' 10) || vt_fail "the form is not shown"
[ -n "$FORM" ] && vt_close_window "$FORM"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
case $rc in
0) ;;
124) vt_fail "the program did not end once its windows were closed" ;;
*) vt_fail "the program exited with $rc" ;;
esac
[ "$VT_FAILED" -eq 0 ] || vt_app_said

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the preview paged, zoomed and closed with its keys"
exit "$VT_FAILED"
