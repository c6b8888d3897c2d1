#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing from the preview with no printer installed, in real windows on a virtual X display. The page
# box first: Delete edits it as in any edit box, Backspace is discarded. Then Print: the print dialog
# offers a PDF file named after the run's title (the characters a file name cannot hold replaced) in the
# documents folder; the job goes there and the preview says where. Printing again asks before the file
# is replaced (the dialog, or the preview itself when it prints without the dialog): No leaves it as it
# is, Yes replaces it. A print that fails (a file-size limit) leaves the file as it was and says why.
# Usage: bash print_to_file.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$2
TOOL=$BUILD/print_report
[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify pdfinfo
vt_begin print-file
# No printer: a scheduler the machine may run is not asked.
export CUPS_SERVER=$VT_WORK/no-cups.sock
mkdir -p "$HOME/Documents"
vt_start_xvfb
cd "$VT_WORK" || exit 1

PAGES=30
TITLE='Loan: 2024/05 <final>'
PDF="$HOME/Documents/Loan_ 2024_05 _final_.pdf"
vt_start_app "$TOOL" --preview --pages "$PAGES" --job-title "$TITLE"
# The preview's print dialog ($1 names the attempt); prints its id.
print_dialog() {
    xdotool windowfocus --sync "$PREVIEW" && xdotool key alt+p
    vt_find_window '^Print$' 30 "$PREVIEW" || vt_give_up "Print showed no print dialog ($1)"
}
# The message that says where the job's file went ($1 counts the jobs), closed with Enter.
told_where() {
    vt_wait_output "AfterPrint" 30 "$1" || vt_give_up "job $1 did not end"
    vt_wait_output "message: The report was saved in the file \"$PDF\"." 10 "$1" ||
        vt_give_up "after job $1 the preview did not say where the file went"
    local box
    box=$(vt_find_window '^print_report$' 10 "$PREVIEW") || vt_give_up "no message box after job $1"
    vt_press_in "$box" Return "the message"
}

PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "the preview did not open"
xdotool windowfocus --sync "$PREVIEW"

# --- The page box (412,5; 35 x 19 on the toolbar): "123", Home, Delete gives 23; Backspace at its end
# changes nothing. Enter shows page 23, as typing 23 does; page 30 (123 clamped) or page 2 look different.
page_box() {
    xdotool mousemove --window "$PREVIEW" 429 14 click 1
    xdotool key ctrl+a
    xdotool type --delay 30 "$1"
}
page_box 123
xdotool key Home Delete End BackSpace Return
EDITED=$(vt_screen_change "$VT_WORK/edited.png" "" 10)
page_box 23
xdotool key Return
sleep 0.5
TYPED=$(vt_screenshot "$VT_WORK/typed.png")
page_box 2
xdotool key Return
OTHER=$(vt_screen_change "$VT_WORK/other.png" "$TYPED" 10)
[ "$OTHER" != "$TYPED" ] || vt_fail "pages 2 and 23 look alike: the comparison proves nothing"
[ "$EDITED" = "$TYPED" ] || vt_fail "\"123\" with Delete at its start (and Backspace at its end) did not show page 23"

# --- Print: the dialog offers the file in the documents folder; Enter prints into it. ---
DIALOG=$(print_dialog "the first time")
vt_press_in "$DIALOG" Return "the print dialog"
told_where 1
[ "$(pdfinfo "$PDF" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')" = "$PAGES" ] ||
    vt_fail "the documents folder holds no $PAGES-page file named after the title: $(ls "$HOME/Documents")"
[ -z "$(find "$VT_WORK" -maxdepth 1 -name '*.pdf')" ] || vt_fail "a PDF file was written into the current folder"

# --- Again: the file exists, and the dialog asks before it replaces it. No keeps it. ---
echo "kept" >"$PDF"
DIALOG=$(print_dialog "the second time")
xdotool windowfocus --sync "$DIALOG" && xdotool key Return
QUESTION=$(vt_find_window '^Print$' 20 "$PREVIEW $DIALOG") || vt_give_up "printing over the file asked nothing"
vt_press_in "$QUESTION" alt+n "the question"
vt_press_in "$DIALOG" Escape "the print dialog"
sleep 0.5
[ "$(cat "$PDF")" = kept ] || vt_fail "the file was replaced although the answer was No"
[ "$(grep -cx AfterPrint "$VT_APP_OUT")" -eq 1 ] || vt_fail "a job ran although the dialog was cancelled"

# --- Yes replaces it. ---
DIALOG=$(print_dialog "the third time")
xdotool windowfocus --sync "$DIALOG" && xdotool key Return
QUESTION=$(vt_find_window '^Print$' 20 "$PREVIEW $DIALOG") || vt_give_up "printing over the file asked nothing"
vt_press_in "$QUESTION" alt+y "the question"
vt_wait_window_gone "$DIALOG" 20 || vt_give_up "the print dialog stayed after Yes"
told_where 2
[ "$(pdfinfo "$PDF" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')" = "$PAGES" ] || vt_fail "Yes did not replace the file"

close_preview() {
    xdotool windowfocus --sync "$PREVIEW" && xdotool key Escape
    vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "Esc did not close the preview"
    vt_wait_exit "$VT_APP_PID" 30
    local rc=$?
    [ "$rc" -eq 0 ] || vt_give_up "the program exited with $rc"
}
close_preview

# --- Without the print dialog the preview asks itself before it replaces the file. ---
echo "kept" >"$PDF"
vt_start_app "$TOOL" --preview --no-print-dialog --pages "$PAGES" --job-title "$TITLE"
PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "the preview did not open again"
for answer in n y; do
    xdotool windowfocus --sync "$PREVIEW" && xdotool key alt+p
    QUESTION=$(vt_find_window '^print_report$' 20 "$PREVIEW") || vt_give_up "printing over the file asked nothing"
    vt_press_in "$QUESTION" "alt+$answer" "the question"
    if [ "$answer" = n ]; then
        sleep 0.5
        [ "$(cat "$PDF")" = kept ] || vt_fail "without the dialog the file was replaced although the answer was No"
        [ "$(grep -c Print "$VT_APP_OUT")" -eq 0 ] || vt_fail "a job ran although the answer was No"
    fi
done
told_where 1
[ "$(pdfinfo "$PDF" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')" = "$PAGES" ] ||
    vt_fail "without the dialog Yes did not replace the file"
close_preview

# --- A print into the file that fails (a file-size limit, as on a full disk) leaves the file as it was,
# and the preview says that the print failed and why. Regression: the file was opened with O_TRUNC, so
# the failed print destroyed it and left nothing. ---
echo "kept" >"$PDF"
# The limit, 8 KB, is far below the report's size; SIGXFSZ ignored so the write fails instead.
(
    trap '' XFSZ
    ulimit -f 8
    QT_QPA_PLATFORM=xcb exec "$TOOL" --preview --no-print-dialog --pages "$PAGES" --job-title "$TITLE"
) >"$VT_APP_OUT" 2>"$VT_APP_ERR" &
VT_APP_PID=$!
vt_track "$VT_APP_PID"
PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "the preview did not open under the file-size limit"
xdotool windowfocus --sync "$PREVIEW" && xdotool key alt+p
QUESTION=$(vt_find_window '^print_report$' 20 "$PREVIEW") || vt_give_up "printing over the file asked nothing"
vt_press_in "$QUESTION" alt+y "the question"
FAILED_LINE=$(grep -c "^message: .*could not be finished.*$PDF.*File too large" "$VT_APP_OUT")
for _ in $(seq 300); do
    [ "$FAILED_LINE" -ge 1 ] && break
    sleep 0.1
    FAILED_LINE=$(grep -c "^message: .*could not be finished.*$PDF.*File too large" "$VT_APP_OUT")
done
[ "$FAILED_LINE" -ge 1 ] || vt_give_up "the failed print was not told with its reason"
BOX=$(vt_find_window '^print_report$' 10 "$PREVIEW") || vt_give_up "no message box after the failed print"
vt_press_in "$BOX" Return "the message"
[ "$(cat "$PDF")" = kept ] || vt_fail "the failed print did not leave the file as it was"
grep -q 'saved in the file' "$VT_APP_OUT" && vt_fail "the failed print was reported as saved"
LEFT=$(find "$HOME/Documents" -name '.*')
[ -z "$LEFT" ] || vt_fail "the failed print left files beside the file: $LEFT"
close_preview

[ "$VT_FAILED" -eq 0 ] || vt_app_said
[ "$VT_FAILED" -eq 0 ] && echo "PASS: the page box edits with Delete; Print wrote the file named after the title and asked before replacing it, and a failed print left it as it was"
exit "$VT_FAILED"
