#!/usr/bin/env bash
# Stopping a long print from the preview, in real windows on a virtual X display with no printer
# installed: a report of 3000 pages, each printed page held back a little, is printed from its preview
# into a PDF file. A mouse click on the printing window's Cancel and Yes in the confirmation end the job
# early; so does Esc pressed in the preview. Each time the file holds fewer pages than the report,
# AfterPrint fires, the preview says where the file went, and it stays open and pages on.
# Usage: bash cancel_while_printing.sh <path-to-vantrel-preview> <build-dir>
set -u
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
# 3000 pages at 20 ms each would print for a minute.
QT_QPA_PLATFORM=xcb "$TOOL" --preview --no-print-dialog --pages "$PAGES" --slow-print 20 --pdf "$PDF" \
    >"$VT_WORK/tool.out" 2>"$VT_WORK/tool.err" &
VT_APP_PID=$!
vt_track "$VT_APP_PID"
give_up() {
    vt_fail "$*"
    echo "the program said: $(cat "$VT_WORK/tool.out" "$VT_WORK/tool.err")"
    local shot=$BUILD/Testing/cancel_while_printing-failed.png
    mkdir -p "$BUILD/Testing" && vt_screenshot "$shot" >/dev/null && echo "the screen at that moment: $shot"
    exit 1
}
# Waits up to $2 seconds for the program to have written line $1 at least $3 times.
wait_output() {
    local tenths=$(($2 * 10))
    while [ "$(grep -cx "$1" "$VT_WORK/tool.out")" -lt "$3" ]; do
        [ "$tenths" -gt 0 ] && vt_running "$VT_APP_PID" || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}
# The confirmation box carries the program's name as its title.
answer_yes() {
    local box
    box=$(vt_find_window '^print_report$' 20 "$PREVIEW") || give_up "$1 asked nothing"
    xdotool windowfocus --sync "$box" && xdotool key alt+y
    vt_wait_window_gone "$box" 20 || give_up "the confirmation did not close on Yes"
}
# Checks the job that has just ended ($1 names how it was stopped, $2 counts the jobs) and moves its
# file aside. With no printer the preview then says where the file went.
check_job() {
    wait_output AfterPrint 30 "$2" || give_up "AfterPrint did not fire after $1 (or the job ran on)"
    wait_output "message: The report was saved in the file \"$PDF\"." 10 "$2" ||
        give_up "after $1 the preview did not say where the file went"
    local told
    told=$(vt_find_window '^print_report$' 10 "$PREVIEW") || give_up "no message box after $1"
    xdotool windowfocus --sync "$told" && xdotool key Return
    vt_wait_window_gone "$told" 20 || give_up "the message did not close on Enter"
    local pages
    pages=$(pdfinfo "$PDF" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')
    [ -n "$pages" ] && [ "$pages" -ge 1 ] && [ "$pages" -lt "$PAGES" ] ||
        vt_fail "after $1 the file holds ${pages:-no} pages, not fewer than $PAGES"
    mv "$PDF" "$VT_WORK/job$2.pdf"
}

PREVIEW=$(vt_find_window '^Print Preview' 120) || give_up "the preview did not open"
xdotool windowfocus --sync "$PREVIEW"

# --- Print, then Cancel in the printing window and Yes. ---
xdotool key alt+p
PRINTING=$(vt_find_window '^Printing Report' 30 "$PREVIEW") || give_up "Print showed no printing window"
# The Cancel button's middle, from the window's top left corner.
xdotool mousemove --window "$PRINTING" 146 67 click 1
answer_yes "a click on Cancel"
check_job "Cancel and Yes" 1

# The preview is still open and pages on.
vt_window_shown "$PREVIEW" || give_up "the preview closed with the job"
xdotool windowfocus --sync "$PREVIEW"
BEFORE=$(vt_screenshot "$VT_WORK/before.png")
xdotool key Page_Up
AFTER=$(vt_screen_change "$VT_WORK/after.png" "$BEFORE" 10)
[ "$AFTER" != "$BEFORE" ] || vt_fail "after the cancelled job Page Up did not change the page"

# --- Print again, then Esc in the preview and Yes. ---
xdotool key alt+p
vt_find_window '^Printing Report' 30 "$PREVIEW" >/dev/null || give_up "the second Print showed no printing window"
xdotool windowfocus --sync "$PREVIEW"
xdotool key Escape
answer_yes "Esc in the preview"
check_job "Esc and Yes" 2
vt_window_shown "$PREVIEW" || give_up "Esc while printing closed the preview"

# --- With no job running, Esc closes the preview and the program ends. ---
xdotool windowfocus --sync "$PREVIEW"
xdotool key Escape
vt_wait_window_gone "$PREVIEW" 20 || give_up "Esc did not close the preview"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
[ "$rc" -eq 0 ] || give_up "the program exited with $rc"
grep -q '^printed on: ' "$VT_WORK/tool.out" || vt_fail "the program did not finish its run"

[ "$VT_FAILED" -eq 0 ] || echo "the program said: $(cat "$VT_WORK/tool.out" "$VT_WORK/tool.err")"
[ "$VT_FAILED" -eq 0 ] && echo "PASS: Cancel and Esc each stopped a long print from the preview, which went on"
exit "$VT_FAILED"
