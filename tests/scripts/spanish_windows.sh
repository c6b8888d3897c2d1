#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One language on screen, in real windows on a virtual X display. Under a Spanish locale the program's
# form, its preview's toolbar ("Cerrar", "Imprimir"), the print dialog (Qt's own texts), the printing
# window, its "Abort printing?" confirmation with Yes and No, and the progress windows of a program
# built on the library are Spanish; under LC_ALL=C every text is the one written in the code. The
# windows' texts are read back through VANTREL_WIDGET_TEXTS (a file the programs write on SIGUSR1) and
# their titles through X; screenshots of each state are left in <build-dir>/Testing/.
# Usage: bash spanish_windows.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$2
TOOL=$BUILD/print_report
[ -x "$APP" ] && [ -x "$TOOL" ] || { echo "FAIL: $APP or $TOOL is not built"; exit 1; }
vt_need Xvfb xdotool import identify pdfinfo python3
[ -f /usr/share/qt6/translations/qtbase_es.qm ] || vt_skip "Qt's Spanish translations are not installed"
vt_begin spanish
# No printer: a scheduler the machine may run is not asked, and Print writes a PDF file.
export CUPS_SERVER=$VT_WORK/no-cups.sock
vt_start_xvfb
SHOTS=$BUILD/Testing
mkdir -p "$SHOTS"
vt_widget_texts

# Each argument is a line the windows must show ("kind: text"), exactly.
expect_texts() {
    local what=$1 line
    shift
    for line in "$@"; do
        grep -Fxq -- "$line" "$VT_TEXTS" || vt_fail "$what does not show \"$line\""
    done
}
expect_no_texts() {
    local what=$1 line
    shift
    for line in "$@"; do
        grep -Fxq -- "$line" "$VT_TEXTS" && vt_fail "$what still shows \"$line\""
    done
}
# Starts a program on the display under the locale $1; its PID is VT_APP_PID.
start() {
    local locale=$1
    shift
    vt_start_app env "LC_ALL=$locale" "LANG=$locale" "$@"
}
# Closes the preview with Esc and the form (when $1 names it), and waits for the program to end.
finish() {
    xdotool windowfocus --sync "$PREVIEW" && xdotool key Escape
    vt_wait_window_gone "$PREVIEW" 20 || vt_fail "Esc did not close the preview"
    if [ -n "${1:-}" ]; then
        local form
        form=$(vt_find_window "$1" 10) && vt_close_window "$form"
    fi
    vt_wait_exit "$VT_APP_PID" 30
    local rc=$?
    [ "$rc" -eq 0 ] || vt_give_up "the program exited with $rc"
}

# --- The application under a Spanish locale: the preview and the print dialog. ---
start es_ES.UTF-8 "$APP" --report auto-paging --preview
PREVIEW=$(vt_find_window '^Vista preliminar' 60) || vt_give_up "no preview titled \"Vista preliminar\" appeared"
xdotool windowfocus --sync "$PREVIEW"
vt_screenshot "$SHOTS/spanish_windows-preview.png" >/dev/null
vt_read_texts
expect_texts "the Spanish preview" "button: &Cerrar" "button: &Imprimir" "tooltip: cerrar la vista preliminar" \
    "tooltip: imprimir el documento" "tooltip: primera página" "tooltip: última página (3)"
expect_no_texts "the Spanish preview" "button: &Close" "button: &Print"
expect_texts "the form under the preview" "label: Vista preliminar de amortización" \
    "tooltip: fijar las propiedades de impresión" "label: Fecha del Desembolso:" "label: Importe del Prestamo:"

# Alt+I is the Spanish Print button's key; the print dialog is Qt's own, in Spanish too.
xdotool key alt+i
DIALOG=$(vt_find_window '^Imprimir' 30 "$PREVIEW") || vt_give_up "Alt+I opened no print dialog titled \"Imprimir\""
vt_screenshot "$SHOTS/spanish_windows-print-dialog.png" >/dev/null
vt_read_texts
expect_texts "the print dialog" "button: &Imprimir" "button: Cancelar"
expect_no_texts "the print dialog" "button: Cancel" "button: &Print"
xdotool windowfocus --sync "$DIALOG" && xdotool key Escape
vt_wait_window_gone "$DIALOG" 20 || vt_fail "Esc did not close the print dialog"
finish '^Vantrel Preview$'

# --- A program on the library: the progress windows and the confirmation of a stopped print. ---
# 20000 pages take a while to record, so the preparing window stays long enough to be seen; its title is
# its caption.
PDF=$VT_WORK/report.pdf
start es_ES.UTF-8 "$TOOL" --preview --no-print-dialog --pages 20000 --slow-print 20 --pdf "$PDF"
PREPARING=$(vt_find_window '^Preparando informe\.\.\.\.\.\.\.$' 60) ||
    vt_give_up "no progress window titled \"Preparando informe.......\" appeared"
# Recording lets no paint settle for long: the picture is taken as it stands.
import -window root "$SHOTS/spanish_windows-preparing.png" 2>/dev/null
PREVIEW=$(vt_find_window '^Vista preliminar' 120 "$PREPARING") || vt_give_up "the library's preview did not open"
xdotool windowfocus --sync "$PREVIEW"
xdotool key alt+i
PRINTING=$(vt_find_window '^Imprimiendo informe' 30 "$PREVIEW") ||
    vt_give_up "Alt+I showed no window titled \"Imprimiendo informe.......\""
vt_screenshot "$SHOTS/spanish_windows-printing.png" >/dev/null
vt_read_texts
expect_texts "the printing window" "label: Imprimiendo informe......." "button: Cancelar"
# The Cancel button's middle, from the window's top left corner.
xdotool mousemove --window "$PRINTING" 146 67 click 1
BOX=$(vt_find_window '^print_report$' 20 "$PREVIEW $PRINTING") || vt_give_up "Cancelar asked nothing"
vt_screenshot "$SHOTS/spanish_windows-abort.png" >/dev/null
vt_read_texts
expect_texts "the confirmation" "label: ¿Interrumpir la impresión?" "button: &Sí" "button: &No"
expect_no_texts "the confirmation" "label: Abort printing?" "button: &Yes"
# Alt+S is the Spanish Yes.
vt_press_in "$BOX" alt+s "the confirmation"
# With no printer the job went into a file: stopped, it is abandoned, and the preview says so, in
# Spanish too.
TOLD=$(vt_find_window '^print_report$' 30 "$PREVIEW $PRINTING") || vt_give_up "no message said that the print stopped"
vt_read_texts
expect_texts "the message after the print" "label: Se detuvo la impresión; el archivo \"$PDF\" quedó como estaba."
expect_no_texts "the message after the print" "label: The print was stopped; the file \"$PDF\" was left as it was."
vt_press_in "$TOLD" Return "the message"
[ ! -e "$PDF" ] || vt_fail "Sí did not stop the print: $PDF was written"
finish

# --- Under LC_ALL=C every text is the one written in the code. ---
start C "$APP" --report auto-paging --preview
PREVIEW=$(vt_find_window '^Print Preview' 60) || vt_give_up "no preview titled \"Print Preview\" appeared under C"
xdotool windowfocus --sync "$PREVIEW"
vt_screenshot "$SHOTS/spanish_windows-c-preview.png" >/dev/null
vt_read_texts
expect_texts "the preview under C" "button: &Close" "button: &Print" "label: ZOOM" "tooltip: close preview" \
    "tooltip: print document" "tooltip: last page (3)" "label: Print Preview Amortizacion" \
    "tooltip: set print properties" "label: Fecha del Desembolso:"
expect_no_texts "the preview under C" "button: &Cerrar" "button: &Imprimir"
xdotool key alt+p
DIALOG=$(vt_find_window '^Print' 30 "$PREVIEW") || vt_give_up "Alt+P opened no print dialog under C"
vt_read_texts
expect_texts "the print dialog under C" "button: &Print" "button: Cancel"
xdotool windowfocus --sync "$DIALOG" && xdotool key Escape
vt_wait_window_gone "$DIALOG" 20 || vt_fail "Esc did not close the print dialog"
finish '^Vantrel Preview$'

[ "$VT_FAILED" -eq 0 ] || vt_app_said
[ "$VT_FAILED" -eq 0 ] && echo "PASS: Spanish windows under es_ES, the written texts under C"
exit "$VT_FAILED"
