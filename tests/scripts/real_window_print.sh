#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole program in real windows on a virtual X display, printing on a private CUPS queue that writes
# PDF files: a loan is typed into the form, the run button opens the schedule's preview, the page is
# paged and zoomed with keys, Print goes through the print dialog and the printing-event messages, Esc
# closes the preview and closing the form ends the program; the queue's file holds the schedule.
# Usage: bash real_window_print.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$2
[ -x "$APP" ] || { echo "FAIL: $APP is not built"; exit 1; }
vt_need Xvfb xdotool import identify python3 pdftotext pdfinfo
vt_need_cups
vt_begin window-print
vt_start_cupsd
vt_start_xvfb

vt_start_app "$APP"

# --- The form: places below are those of the form's controls, from its top left corner. ---
FORM=$(vt_find_window '^Vantrel Preview$' 60) || vt_give_up "the form did not appear"
xdotool windowfocus --sync "$FORM"
# Typing starts once the form is drawn.
vt_screenshot "$VT_WORK/form.png" >/dev/null
type_into() {
    xdotool mousemove --window "$FORM" "$1" "$2" click 1
    xdotool type --delay 30 "$3"
}
type_into 88 309 10000   # "Importe del Prestamo:"
type_into 260 309 2      # "Interes:"
type_into 60 357 Mensual # "Periodo:", typed into the editable list
# "Plazo" is read-only: its up-down takes it from 1 to 12.
xdotool mousemove --window "$FORM" 210 357 click 1
for _ in $(seq 11); do xdotool key Up; done
xdotool mousemove --window "$FORM" 173 56 click 1 # the run button

# --- The preview: one page at 60 %. ---
PREVIEW=$(vt_find_window '^Print Preview' 60 "$FORM") || vt_give_up "the run button opened no preview"
xdotool windowfocus --sync "$PREVIEW"
SHOWN=$(vt_screenshot "$VT_WORK/preview.png")
# The schedule is one page: Page Up and Page Down leave it as it is.
xdotool key Page_Up Page_Down
sleep 1
[ "$(vt_screenshot "$VT_WORK/paged.png")" = "$SHOWN" ] || vt_fail "paging a one-page report changed the picture"
xdotool key plus
ZOOMED=$(vt_screen_change "$VT_WORK/zoomed.png" "$SHOWN" 10)
[ "$ZOOMED" != "$SHOWN" ] || vt_fail "\"+\" did not zoom the page"

# --- Printing: Alt+P is the Print button; the print dialog offers the default queue, then the
# schedule's BeforePrint and AfterPrint handlers each show a message. ---
xdotool key alt+p
DIALOG=$(vt_find_window '^Print( |$)' 30 "$FORM $PREVIEW") || vt_give_up "Print showed no print dialog"
vt_press_in "$DIALOG" Return "the print dialog"
BEFORE=$(vt_find_window '^Vantrel Preview$' 30 "$FORM") || vt_give_up "no BeforePrint message"
vt_press_in "$BEFORE" Return "the BeforePrint message"
AFTER=$(vt_find_window '^Vantrel Preview$' 60 "$FORM $BEFORE") || vt_give_up "no AfterPrint message"
vt_press_in "$AFTER" Return "the AfterPrint message"

# --- Esc closes the preview, closing the form ends the program. ---
xdotool windowfocus --sync "$PREVIEW"
xdotool key Escape
vt_wait_window_gone "$PREVIEW" 20 || vt_give_up "Esc did not close the preview"
vt_close_window "$FORM"
vt_wait_exit "$VT_APP_PID" 30
rc=$?
case $rc in
0) ;;
124) vt_give_up "the program did not end once its form was closed" ;;
*) vt_give_up "the program exited with $rc" ;;
esac

# --- The queue's file. ---
PDF=$(vt_wait_queue_pdf 60) || vt_give_up "the queue wrote no PDF file: $(tail -5 "$VT_WORK/log/error_log" 2>/dev/null)"
pdfinfo "$PDF" >"$VT_WORK/info.txt" 2>&1
grep -Eq '^Pages:[[:space:]]+1$' "$VT_WORK/info.txt" || vt_fail "the printed schedule is not one page"
# A landscape page reaches the queue turned onto portrait Letter sheets, as a printer takes it.
grep -Eq '^Page size:[[:space:]]+(612 x 792|792 x 612) pts' "$VT_WORK/info.txt" ||
    vt_fail "the printed page is not Letter: $(grep 'Page size' "$VT_WORK/info.txt")"
pdftotext -layout "$PDF" "$VT_WORK/text.txt" || vt_fail "pdftotext cannot read the printed file"
for line in "Tabla de Amortización" "Sistema Frances" "Cuota Fija, Amortización Creciente, Interes Decreciente" \
    "Fecha del Prestamo: 7 May 2023" "Importe del Prestamo: 10000" "Interes: 2%" "Periodo: Mensual" "Plazo: 12" \
    "Brennix" "Tolvane" "Page 1 of 1"; do
    grep -Fq -- "$line" "$VT_WORK/text.txt" || vt_fail "the printed page lacks \"$line\""
done
grep -Eq 'Fecha +Cuota +Capital +Interes +Saldo' "$VT_WORK/text.txt" || vt_fail "the five headings are not in a row"
[ "$(grep -Ec '^ *7 [A-Z][a-z]{2} 202[34] ' "$VT_WORK/text.txt")" -eq 12 ] || vt_fail "the printed page lacks twelve rows"
# The print dialog's file field was not used: nothing was written into the home folder.
[ -z "$(find "$HOME" -name '*.pdf')" ] || vt_fail "a PDF file was written instead of printing on the queue"

[ "$VT_FAILED" -eq 0 ] || vt_app_said
[ "$VT_FAILED" -eq 0 ] && echo "PASS: a loan typed into the form was previewed, paged, zoomed and printed on a CUPS queue"
exit "$VT_FAILED"
