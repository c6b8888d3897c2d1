#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Saving the report as a PDF file from the preview, in real windows on a virtual X display, as a person
# does it: Ctrl+S opens the save dialog with its file-name field ready, holding a file named after the
# run's title in the documents folder; Return saves the whole report there and the preview says where.
# Ctrl+S again, a typed name and Return save under that name. Saving over an existing file asks first
# (No keeps it). A long save shows a progress window; its Cancel asks, and Yes stops the save and
# leaves no file behind. A name of 250 bytes is saved under that name.
# Usage: bash save_pdf.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$2
TOOL=$BUILD/print_report
[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify pdfinfo pdftotext
vt_begin save-pdf
# No printer: a scheduler the machine may run is not asked.
export CUPS_SERVER=$VT_WORK/no-cups.sock
DOCS=$HOME/Documents
mkdir -p "$DOCS"
vt_start_xvfb
cd "$VT_WORK" || exit 1

PAGES=40
TITLE='Loan: 2024/05 <final>'
OFFERED="$DOCS/Loan_ 2024_05 _final_.pdf"
# Every saved page waits 60 ms, so the save lasts long enough to be stopped.
vt_start_app "$TOOL" --preview --pages "$PAGES" --job-title "$TITLE" --slow-print 60
# Ctrl+S in the preview; prints the save dialog's id.
save_dialog() {
    xdotool windowfocus --sync "$PREVIEW" && xdotool key ctrl+s
    vt_find_window '^Save PDF$' 30 "$PREVIEW" || vt_give_up "Ctrl+S showed no save dialog ($1)"
}
# The message that says where file $1 went ($2 counts the saves so far), closed with Return.
told_where() {
    vt_wait_output "message: The report was saved in the file \"$1\"." 60 "$2" ||
        vt_give_up "the preview did not say that the report went into $1"
    local box
    box=$(vt_find_window '^print_report$' 10 "$PREVIEW") || vt_give_up "no message box after save $2"
    vt_press_in "$box" Return "the message"
}
# True when $1 is the whole report: its page count and the text of its first and last pages.
whole_report() {
    [ "$(pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')" = "$PAGES" ] || return 1
    local text
    text=$(pdftotext "$1" - 2>/dev/null)
    grep -q "Body line 1 of sheet 1$" <<<"$text" && grep -q "Body line 5 of sheet $PAGES$" <<<"$text" &&
        grep -q "Page $PAGES of $PAGES" <<<"$text" && grep -q "Vantrel print test" <<<"$text"
}

PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "the preview did not open"
xdotool windowfocus --sync "$PREVIEW"

# --- Ctrl+S and Return: the file offered, named after the title, in the documents folder. ---
DIALOG=$(save_dialog "the first time")
vt_press_in "$DIALOG" Return "the save dialog"
told_where "$OFFERED" 1
whole_report "$OFFERED" || vt_fail "the file offered is not the whole report: $(ls -a "$DOCS")"

# --- Ctrl+S, a typed name (over the name offered, which the field holds selected) and Return. ---
DIALOG=$(save_dialog "the second time")
xdotool windowfocus --sync "$DIALOG" && xdotool type --delay 30 "typed name"
xdotool key Return
vt_wait_window_gone "$DIALOG" 20 || vt_give_up "the save dialog stayed after Return"
TYPED="$DOCS/typed name.pdf"
told_where "$TYPED" 1
whole_report "$TYPED" || vt_fail "the typed name did not get the whole report: $(ls -a "$DOCS")"

# --- The same name again: the dialog asks before replacing; No keeps the file. ---
BEFORE=$(md5sum <"$TYPED")
DIALOG=$(save_dialog "the third time")
xdotool windowfocus --sync "$DIALOG" && xdotool type --delay 30 "typed name"
xdotool key Return
QUESTION=$(vt_find_window '^Save PDF$' 20 "$PREVIEW $DIALOG") || vt_give_up "saving over the file asked nothing"
vt_press_in "$QUESTION" alt+n "the question"
vt_press_in "$DIALOG" Escape "the save dialog"
sleep 0.5
[ "$(md5sum <"$TYPED")" = "$BEFORE" ] || vt_fail "the file was replaced although the answer was No"

# --- A save stopped from its progress window: asked, Yes, and no file is left. ---
DIALOG=$(save_dialog "the fourth time")
xdotool windowfocus --sync "$DIALOG" && xdotool type --delay 30 "stopped"
xdotool key Return
PROGRESS=$(vt_find_window '^Saving PDF' 30 "$PREVIEW") || vt_give_up "the long save showed no progress window"
# Cancel sits at 108,56 (77 x 22) in the progress window.
xdotool mousemove --window "$PROGRESS" 146 67 click 1
QUESTION=$(vt_find_window '^print_report$' 20 "$PREVIEW $PROGRESS") || vt_give_up "Cancel asked nothing"
vt_press_in "$QUESTION" alt+y "the question"
vt_wait_window_gone "$PROGRESS" 30 || vt_give_up "the progress window stayed after the save stopped"
sleep 0.5
[ ! -e "$DOCS/stopped.pdf" ] || vt_fail "the stopped save left a file"
LEFT=$(find "$DOCS" -name '.*')
[ -z "$LEFT" ] || vt_fail "the stopped save left its work file: $LEFT"
[ "$(grep -c 'saved in the file' "$VT_APP_OUT")" -eq 2 ] || vt_fail "the stopped save was reported as saved"

# --- A name of 250 bytes (246 typed, ".pdf" added). Regression: the work file's name was the whole
# name and 14 more bytes, so any name over 240 bytes failed with "File name too long". ---
LONG=$(printf 'n%.0s' $(seq 246))
DIALOG=$(save_dialog "with a long name")
xdotool windowfocus --sync "$DIALOG" && xdotool type --delay 20 "$LONG"
xdotool key Return
vt_wait_window_gone "$DIALOG" 30 || vt_give_up "the save dialog stayed after Return"
told_where "$DOCS/$LONG.pdf" 1
whole_report "$DOCS/$LONG.pdf" || vt_fail "the long name did not get the whole report: $(ls -a "$DOCS")"

# --- Esc closes the preview. ---
xdotool windowfocus --sync "$PREVIEW" && xdotool key Escape
vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "Esc did not close the preview"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
[ "$rc" -eq 0 ] || vt_fail "the program exited with $rc"
grep -q '^BeforePrint$' "$VT_APP_OUT" && vt_fail "saving fired a printing event"

[ "$VT_FAILED" -eq 0 ] || vt_app_said
[ "$VT_FAILED" -eq 0 ] && echo "PASS: Ctrl+S saved the whole report where the dialog said, asked before replacing and stopped on Cancel"
exit "$VT_FAILED"
