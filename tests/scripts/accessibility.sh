#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The preview and the loan form as a screen reader reads them, through AT-SPI on a private accessibility
# bus and a virtual X display, in English (C) and in Spanish (es_ES): every control of the preview's
# toolbar, its page area, and every control of the loan form is found by its role and its name in that
# language, each with a description; Tab goes through the toolbar from left to right and on to the page,
# as the focus events tell a reader; the page area says the page shown and the count, also after Page Up;
# and a message box is read (an alert whose label is the message).
# Usage: bash accessibility.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$2
TOOL=$BUILD/print_report
HERE=$(cd "$(dirname "$0")" && pwd)
CHECK=$HERE/lib/atspi_check.py
[ -x "$APP" ] && [ -x "$TOOL" ] || { echo "FAIL: $APP or $TOOL is not built"; exit 1; }
# Debian's own python has the AT-SPI module; another one on the PATH may not.
PYTHON=/usr/bin/python3
vt_need Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher "$PYTHON"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || vt_skip "python3-pyatspi is not installed"

# The accessibility bus is found through the session bus: the test runs inside a private one, which
# ends with it.
if [ -z "${VT_SESSION_BUS:-}" ]; then
    VT_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

vt_begin accessibility
# No printer: printing from the preview writes the PDF file the tool is given.
export CUPS_SERVER=$VT_WORK/no-cups.sock
vt_start_xvfb
/usr/libexec/at-spi-bus-launcher --launch-immediately </dev/null >"$VT_WORK/bus.log" 2>&1 &
vt_track $!
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb

report() {
    echo "the program said: $(cat "$VT_WORK/app.out" "$VT_WORK/app.err" 2>/dev/null)"
}
# Starts a program under the locale $1; its PID is VT_APP_PID.
start() {
    local locale=$1
    shift
    LC_ALL=$locale LANG=$locale "$@" >"$VT_WORK/app.out" 2>"$VT_WORK/app.err" &
    VT_APP_PID=$!
    vt_track "$VT_APP_PID"
}
finish() {
    vt_stop "$VT_APP_PID"
}

# One language: its locale, the preview's title, what the page area says on pages 1 and 2, the message
# that says where a print went (FILE for the file), then "ROLE<tab>NAME" of every control a reader must
# find. TAB_ORDER is what Tab goes through, from TAB_ORDER's first (where the focus comes back to).
run_language() {
    local locale=$1 title=$2 page1=$3 page2=$4 saved=$5
    shift 5
    local expected=$VT_WORK/expected-$locale.txt
    printf '%s\n' "$@" >"$expected"
    local lang=${locale%%.*}

    start "$locale" "$APP" --report auto-paging --preview
    local preview
    preview=$(vt_find_window "^$title" 60) || {
        vt_fail "$lang: no preview window appeared"
        report
        finish
        return
    }
    local out
    out=$("$PYTHON" "$CHECK" find vantrel-preview "$expected" 30) ||
        vt_fail "$lang: controls a reader does not find:"$'\n'"$out"

    # Tab, as a reader hears it: two rounds, each from Close along the toolbar to the page.
    xdotool windowfocus --sync "$preview"
    sleep 0.5
    local keys=()
    for _ in $(seq 24); do keys+=(Tab); done
    "$PYTHON" "$CHECK" keys vantrel-preview "${keys[@]}" >"$VT_WORK/focus-$lang.txt"
    local round want
    round=$(grep -v '^focus: filler | $' "$VT_WORK/focus-$lang.txt" |
        awk -v first="focus: ${TAB_ORDER[0]}" -v count="${#TAB_ORDER[@]}" \
            '$0 == first && !n { n = 1 } n && n <= count { print; n++ }')
    want=$(printf 'focus: %s\n' "${TAB_ORDER[@]}")
    [ "$round" = "$want" ] || vt_fail "$lang: Tab does not go through the toolbar in order; the focus went:"$'\n'"$(cat "$VT_WORK/focus-$lang.txt")"

    # The page area says the page it shows.
    printf 'panel\t%s\nimage\t%s\n' "$page1" "$page1" >"$VT_WORK/page1.txt"
    out=$("$PYTHON" "$CHECK" find vantrel-preview "$VT_WORK/page1.txt" 10) || vt_fail "$lang: $out"
    xdotool key Page_Up
    printf 'panel\t%s\nimage\t%s\n' "$page2" "$page2" >"$VT_WORK/page2.txt"
    out=$("$PYTHON" "$CHECK" find vantrel-preview "$VT_WORK/page2.txt" 10) ||
        vt_fail "$lang: after Page Up the page area does not say so: $out"
    finish

    # A message box is read: printing from the preview into a file says where the file went.
    local pdf=$VT_WORK/report-$lang.pdf
    start "$locale" "$TOOL" --preview --no-print-dialog --pdf "$pdf"
    preview=$(vt_find_window "^$title" 60) || {
        vt_fail "$lang: the tool's preview did not appear"
        report
        finish
        return
    }
    xdotool windowfocus --sync "$preview"
    xdotool key ctrl+p
    out=$("$PYTHON" "$CHECK" alert print_report "${saved//FILE/$pdf}" 30) ||
        vt_fail "$lang: the message box is not read: $out"
    finish
}

TAB_ORDER=("push button | Close" "push button | Print" "combo box | 60 %" "push button | First page"
    "push button | Previous page" "text | Page number" "push button | Next page" "push button | Last page"
    "push button | Save PDF" "check box | Page miniatures" "panel | Page 1 of 3")
TAB=$'\t'
run_language C "Print Preview" "Page 1 of 3" "Page 2 of 3" 'The report was saved in the file "FILE".' \
    "dialog${TAB}Print Preview" "push button${TAB}Close" "push button${TAB}Print" "combo box${TAB}ZOOM" \
    "push button${TAB}First page" "push button${TAB}Previous page" "text${TAB}Page number" \
    "push button${TAB}Next page" "push button${TAB}Last page" "label${TAB}Page count: 3" \
    "push button${TAB}Save PDF" "check box${TAB}Page miniatures" "panel${TAB}Page 1 of 3" \
    "image${TAB}Page 1 of 3" \
    "push button${TAB}Schedule preview" "frame${TAB}Loan" "table${TAB}Disbursement date" \
    "push button${TAB}Previous month" "push button${TAB}Next month" "push button${TAB}Month" \
    "push button${TAB}Year" "table${TAB}Days of the month" "text${TAB}Loan amount" "text${TAB}Interest" \
    "combo box${TAB}Period" "spin button${TAB}Term"

TAB_ORDER=("push button | Cerrar" "push button | Imprimir" "combo box | 60 %" "push button | Primera página"
    "push button | Página anterior" "text | Número de página" "push button | Página siguiente"
    "push button | Última página" "push button | Guardar PDF" "check box | Miniaturas de las páginas"
    "panel | Página 1 de 3")
run_language es_ES.UTF-8 "Vista preliminar" "Página 1 de 3" "Página 2 de 3" \
    'El informe se guardó en el archivo "FILE".' \
    "dialog${TAB}Vista preliminar" "push button${TAB}Cerrar" "push button${TAB}Imprimir" "combo box${TAB}ZOOM" \
    "push button${TAB}Primera página" "push button${TAB}Página anterior" "text${TAB}Número de página" \
    "push button${TAB}Página siguiente" "push button${TAB}Última página" "label${TAB}Número de páginas: 3" \
    "push button${TAB}Guardar PDF" "check box${TAB}Miniaturas de las páginas" "panel${TAB}Página 1 de 3" \
    "image${TAB}Página 1 de 3" \
    "push button${TAB}Vista preliminar del cuadro" "frame${TAB}Préstamo" "table${TAB}Fecha del desembolso" \
    "push button${TAB}Mes anterior" "push button${TAB}Mes siguiente" "push button${TAB}Mes" \
    "push button${TAB}Año" "table${TAB}Días del mes" "text${TAB}Importe del préstamo" "text${TAB}Interés" \
    "combo box${TAB}Periodo" "spin button${TAB}Plazo"

[ "$VT_FAILED" -eq 0 ] && echo "PASS: a screen reader finds, hears and tabs through the preview and the form in English and Spanish"
exit "$VT_FAILED"
