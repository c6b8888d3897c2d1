#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Stopping a long print from the preview, in real windows on a virtual X display with no printer
# installed: a report of 3000 pages, each printed page held back a little, is printed from its preview
# into a PDF file that holds an earlier report. A mouse click on the printing window's Cancel and Yes
# in the confirmation stop the job; so does Esc pressed in the preview. Each time the job is abandoned:
# the file keeps the earlier report byte for byte, nothing is left beside it, AfterPrint does not fire,
# the preview says that the print was stopped and the file left as it was, and it stays open and pages
# on.
# Usage: bash cancel_while_printing.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$2
TOOL=$BUILD/print_report
[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify pdfinfo
vt_begin cancel-print
# No printer: a scheduler the machine may run is not asked.
export CUPS_SERVER=$VT_WORK/no-cups.sock
vt_start_xvfb

PAGES=3000
PDF=$VT_WORK/report.pdf
# The earlier report the file holds: a one-page PDF, as a reader of the folder would find it.
"$TOOL" --pages 1 --pdf "$VT_WORK/earlier.pdf" >/dev/null 2>&1 || { echo "FAIL: no earlier report"; exit 1; }
cp "$VT_WORK/earlier.pdf" "$PDF"
# 3000 pages at 20 ms each would print for a minute.
vt_start_app "$TOOL" --preview --no-print-dialog --pages "$PAGES" --slow-print 20 --pdf "$PDF"
# The confirmation box carries the program's name as its title.
answer_yes() {
    local box
    box=$(vt_find_window '^print_report$' 20 "$PREVIEW") || vt_give_up "$1 asked nothing"
    vt_press_in "$box" alt+y "the confirmation"
}
# Checks the job that has just been stopped ($1 names how, $2 counts the jobs). Regression: the pages
# printed so far took the earlier file's place, AfterPrint fired and the preview said the report was
# saved there.
check_job() {
    vt_wait_output "message: The print was stopped; the file \"$PDF\" was left as it was." 30 "$2" ||
        vt_give_up "after $1 the preview did not say that the print was stopped (or the job ran on)"
    local told
    told=$(vt_find_window '^print_report$' 10 "$PREVIEW") || vt_give_up "no message box after $1"
    vt_press_in "$told" Return "the message"
    cmp -s "$VT_WORK/earlier.pdf" "$PDF" || vt_fail "after $1 the file no longer holds the earlier report"
    [ "$(grep -cx AfterPrint "$VT_APP_OUT")" -eq 0 ] || vt_fail "AfterPrint fired for the job stopped by $1"
    grep -q 'saved in the file' "$VT_APP_OUT" && vt_fail "after $1 the preview said the report was saved"
    local left
    left=$(find "$VT_WORK" -maxdepth 1 -name '.*')
    [ -z "$left" ] || vt_fail "after $1 files were left beside the report: $left"
}

PREVIEW=$(vt_find_window '^Print Preview' 120) || vt_give_up "the preview did not open"
xdotool windowfocus --sync "$PREVIEW"

# --- Print (Yes to replacing the earlier report), then Cancel in the printing window and Yes. ---
xdotool key alt+p
answer_yes "Print over the earlier report"
PRINTING=$(vt_find_window '^Printing Report' 30 "$PREVIEW") || vt_give_up "Print showed no printing window"
# The Cancel button's middle, from the window's top left corner.
xdotool mousemove --window "$PRINTING" 146 67 click 1
answer_yes "a click on Cancel"
check_job "Cancel and Yes" 1

# The preview is still open and pages on.
vt_window_shown "$PREVIEW" || vt_give_up "the preview closed with the job"
xdotool windowfocus --sync "$PREVIEW"
BEFORE=$(vt_screenshot "$VT_WORK/before.png")
xdotool key Page_Up
AFTER=$(vt_screen_change "$VT_WORK/after.png" "$BEFORE" 10)
[ "$AFTER" != "$BEFORE" ] || vt_fail "after the cancelled job Page Up did not change the page"

# --- Print again, then Esc in the preview and Yes. ---
xdotool key alt+p
answer_yes "Print over the earlier report again"
vt_find_window '^Printing Report' 30 "$PREVIEW" >/dev/null || vt_give_up "the second Print showed no printing window"
xdotool windowfocus --sync "$PREVIEW"
xdotool key Escape
answer_yes "Esc in the preview"
check_job "Esc and Yes" 2
vt_window_shown "$PREVIEW" || vt_give_up "Esc while printing closed the preview"

# --- With no job running, Esc closes the preview and the program ends. ---
xdotool windowfocus --sync "$PREVIEW"
xdotool key Escape
vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "Esc did not close the preview"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
[ "$rc" -eq 0 ] || vt_give_up "the program exited with $rc"
grep -q '^printed on: ' "$VT_APP_OUT" || vt_fail "the program did not finish its run"

[ "$VT_FAILED" -eq 0 ] || vt_app_said
[ "$VT_FAILED" -eq 0 ] && echo "PASS: Cancel and Esc each stopped a long print into a file, which kept the earlier report, and the preview went on"
exit "$VT_FAILED"
