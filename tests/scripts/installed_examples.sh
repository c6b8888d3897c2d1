#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The examples and an outside program, each built against the installed package with
# find_package(VantrelPreview) (one install, one build of each project), run, and their outputs read
# with tools the project did not write:
# - the invoice: its table's heading row on each page it runs on, every line once and no row split
#   between pages, the totals adding up (pdftotext page by page);
# - the report with pictures, links and bookmarks: the links' addresses on their pages and the outline
#   entries nested and leading to their pages (qpdf), one picture a page (pdfimages);
# - the CSV batch: one PDF for each good row with that row's text, the bad rows named by line;
# - the smallest example and the tutorial's program write their reports;
# - the outside program: a 200-row table over three pages with its heading row at the top of each and
#   no row split, "Página N de 3", its links and outline; a PDF path in a missing folder or below a file
#   fails with a LastError() naming the file and the system's reason, which the error handler received
#   too; misuses (column 25, a page number "%s") reach the error handler;
# - every PDF they write passes the PDF/UA-1 checker;
# - on a virtual X display, the report browser and the outside program show their pages inside their own
#   main windows, Page Up and Page Down turn pages, and no message box comes up for the misuses.
# Screenshots are left in <build-dir>/Testing/report_browser.png and library_user.png.
# Usage: bash installed_examples.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$(cd "$2" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
LIB=$REPO/tests/scripts/lib
vt_need cmake pdftotext pdfinfo pdfimages qpdf Xvfb xdotool import identify
/usr/bin/python3 -c 'import pikepdf' 2>/dev/null || vt_skip "python3-pikepdf is not installed"
vt_begin installed-examples
WORK=$VT_WORK
SHOTS=$BUILD/Testing
mkdir -p "$SHOTS"
CXX=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
GENERATOR=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$BUILD/CMakeCache.txt")
LAUNCHER=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { vt_fail "install failed: $(tail -5 "$WORK/install.log")"; exit 1; }
# Both projects as outside ones: only the installed package is on their path.
for project in examples tests/outside; do
    dir=$WORK/$(basename "$project")
    cmake -S "$REPO/$project" -B "$dir" -G "$GENERATOR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$CXX" \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$LAUNCHER" -DCMAKE_PREFIX_PATH="$PREFIX" >"$dir.configure.log" 2>&1 ||
        { vt_fail "$project did not configure: $(tail -15 "$dir.configure.log")"; exit 1; }
    grep -Fq "$PREFIX" "$dir/CMakeCache.txt" || vt_fail "$project did not find the installed package"
    cmake --build "$dir" >"$dir.build.log" 2>&1 || { vt_fail "$project did not build: $(tail -15 "$dir.build.log")"; exit 1; }
done
EX=$WORK/examples
USER_PROGRAM=$WORK/outside/library_user

# Runs a program without a display; its output in $WORK/$1.out and .err.
headless() {
    local name=$1
    shift
    env -u DISPLAY -u QT_QPA_PLATFORM "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
}
# Checks a PDF with the PDF/UA-1 checker.
accessible() {
    /usr/bin/python3 "$LIB/pdfua_check.py" "$1" >"$WORK/ua.txt" 2>&1 || vt_fail "$(basename "$1") is not PDF/UA-1: $(cat "$WORK/ua.txt")"
}
# Writes each page's text of PDF $1 into $1.N.txt (layout kept) and prints the page count.
split_pages() {
    local pages page
    pages=$(pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p')
    for ((page = 1; page <= ${pages:-0}; page++)); do
        pdftotext -layout -f "$page" -l "$page" "$1" "$1.$page.txt"
    done
    echo "${pages:-0}"
}
# The number of the page of PDF $1 (split by split_pages, $2 pages) whose text matches pattern $3.
page_of() {
    local page
    for ((page = 1; page <= $2; page++)); do
        grep -Eq "$3" "$1.$page.txt" && { echo "$page"; return 0; }
    done
    echo 0
}
# The first line of a page's text that is not empty and not the page header $2.
first_line() {
    grep -v -e '^\s*$' -e "$2" "$1" | head -1
}

# --- The invoice ---
INVOICE=$WORK/invoice.pdf
headless invoice "$EX/invoice" "$INVOICE" 90 || vt_fail "the invoice failed: $(cat "$WORK/invoice.err")"
PAGES=$(split_pages "$INVOICE")
[ "$PAGES" -ge 2 ] || vt_fail "the invoice of 90 lines is not over several pages ($PAGES)"
HEADING='^\s*Ref\.\s+Descripción\s+Cant\.\s+Precio\s+Importe\s*$'
for ((page = 1; page <= PAGES; page++)); do
    grep -Fq "Página $page de $PAGES" "$INVOICE.$page.txt" || vt_fail "invoice page $page lacks \"Página $page de $PAGES\""
    # Each page that holds rows begins them with the heading row.
    if grep -Eq '^\s*R[0-9]{3}\s' "$INVOICE.$page.txt"; then
        row_line=$(grep -nE '^\s*R[0-9]{3}\s' "$INVOICE.$page.txt" | head -1 | cut -d: -f1)
        heading_line=$(grep -nE "$HEADING" "$INVOICE.$page.txt" | head -1 | cut -d: -f1)
        [ -n "$heading_line" ] && [ "$heading_line" -lt "$row_line" ] || vt_fail "invoice page $page's rows are not under the heading row"
    fi
done
cat "$INVOICE".*.txt >"$WORK/invoice.txt"
# Every line once; a wrapped description's last words on the page of its row.
for ((i = 1; i <= 90; i++)); do
    ref=$(printf 'R%03d' "$i")
    [ "$(grep -cE "^\s*$ref\s" "$WORK/invoice.txt")" = 1 ] || { vt_fail "line $ref is not there exactly once"; continue; }
    if ((i % 7 == 0)); then
        page=$(page_of "$INVOICE" "$PAGES" "^\s*$ref\s")
        grep -Eq "trabajo $((1000 + i))(\s|$)" "$INVOICE.$page.txt" || vt_fail "line $ref is split from its last words (page $page)"
    fi
done
# The totals add up: the amounts (last column) summed by awk, in cents.
SUM=$(grep -E '^\s*R[0-9]{3}\s' "$WORK/invoice.txt" | awk '{ a = $NF; gsub(/\./, "", a); sub(/,/, "", a); s += a } END { print s }')
total_of() { grep -E "^\s*$1\s" "$WORK/invoice.txt" | awk '{ a = $NF; gsub(/\./, "", a); sub(/,/, "", a); print a + 0 }'; }
BASE=$(total_of 'Base imponible')
TAX=$(total_of 'IVA 21 %')
TOTAL=$(total_of 'Total factura')
[ -n "$BASE" ] && [ "$BASE" = "$SUM" ] || vt_fail "the invoice's base ${BASE:-(missing)} is not the sum of its lines $SUM"
[ -n "$TAX" ] && [ "$TAX" = "$(((SUM * 21 + 50) / 100))" ] || vt_fail "the invoice's tax ${TAX:-(missing)} is not 21 % of $SUM"
[ -n "$TOTAL" ] && [ "$TOTAL" = "$((SUM + ${TAX:-0}))" ] || vt_fail "the invoice's total ${TOTAL:-(missing)} is not base plus tax"
accessible "$INVOICE"

# --- Pictures, links and bookmarks ---
LINKED=$WORK/linked.pdf
headless linked "$EX/linked_report" "$LINKED" || vt_fail "the linked report failed: $(cat "$WORK/linked.err")"
/usr/bin/python3 "$LIB/pdf_navigation.py" "$LINKED" >"$WORK/linked.nav" || vt_fail "qpdf could not read the linked report"
cat >"$WORK/linked.expected" <<'NAV'
link 1 https://example.com/informe/ventas
link 2 https://example.com/informe/compras
link 3 mailto:personal@example.com
outline 0 1 1. Ventas
outline 1 1 Evolución
outline 1 1 Más información
outline 0 2 2. Compras
outline 1 2 Evolución
outline 1 2 Más información
outline 0 3 3. Personal
outline 1 3 Evolución
outline 1 3 Más información
NAV
diff "$WORK/linked.expected" "$WORK/linked.nav" >"$WORK/linked.diff" || vt_fail "the linked report's links and outline differ: $(cat "$WORK/linked.diff")"
pdfimages -list "$LINKED" | awk 'NR > 2 { print $1, $3, $4, $5 }' >"$WORK/linked.images"
printf '1 image 400 150\n2 image 400 150\n3 image 400 150\n' | diff - "$WORK/linked.images" >/dev/null ||
    vt_fail "the linked report's pictures are not one a page: $(cat "$WORK/linked.images")"
# Each chapter's title and link text are on the page its bookmark and link are on.
split_pages "$LINKED" >/dev/null
for page in 1 2 3; do
    title=$(sed -n "s/^outline 0 $page //p" "$WORK/linked.nav")
    uri=$(sed -n "s/^link $page //p" "$WORK/linked.nav")
    grep -Fq "$title" "$LINKED.$page.txt" || vt_fail "page $page lacks its chapter \"$title\""
    grep -Fq "$uri" "$LINKED.$page.txt" || vt_fail "page $page lacks the link text $uri"
done
accessible "$LINKED"

# --- A PDF for each row of a CSV file ---
cat >"$WORK/receipts.csv" <<'CSV'
importe,cliente,vencimiento
120.50,"Ruiz, Ana",31/01/2027
abc,Berta Gómez,28/02/2027

9876.5,"Talleres ""El Pino""",31/03/2027
CSV
headless batch "$EX/csv_batch" "$WORK/receipts.csv" "$WORK/receipts"
rc=$?
[ "$rc" = 1 ] || vt_fail "the batch with a bad row exited $rc, not 1"
grep -q 'line 3: the amount is not a number; receipt 2 not written' "$WORK/batch.err" ||
    vt_fail "the bad row is not reported by its line: $(cat "$WORK/batch.err")"
[ "$(find "$WORK/receipts" -name '*.pdf' | sort | xargs -n1 basename | tr '\n' ' ')" = "recibo-1.pdf recibo-3.pdf " ] ||
    vt_fail "the batch wrote $(ls "$WORK/receipts"), not recibo-1.pdf and recibo-3.pdf"
while IFS='|' read -r number customer amount due; do
    pdf=$WORK/receipts/recibo-$number.pdf
    [ -s "$pdf" ] || continue
    pdftotext "$pdf" "$pdf.txt"
    for text in "Recibo n.º $number" "$customer" "$amount EUR" "$due"; do
        grep -Fq "$text" "$pdf.txt" || vt_fail "recibo-$number.pdf lacks \"$text\""
    done
    accessible "$pdf"
done <<'ROWS'
1|Ruiz, Ana|120,50|31/01/2027
3|Talleres "El Pino"|9876,50|31/03/2027
ROWS

# --- The smallest example and the tutorial's program, installed ---
headless simple "$EX/simple_report" "$WORK/simple.pdf" || vt_fail "the simple report failed: $(cat "$WORK/simple.err")"
grep -Fq "Quarterly stock report" <(pdftotext "$WORK/simple.pdf" - 2>/dev/null) || vt_fail "the simple report lacks its title"
accessible "$WORK/simple.pdf"

headless tutorial "$EX/tutorial" "$WORK/tutorial.pdf" || vt_fail "the tutorial program failed: $(cat "$WORK/tutorial.err")"
grep -Fq "Página 1 de 3" <(pdftotext "$WORK/tutorial.pdf" - 2>/dev/null) || vt_fail "the tutorial's report lacks \"Página 1 de 3\""
accessible "$WORK/tutorial.pdf"

# --- The outside program: a 200-row table over pages ---
LOANS=$WORK/loans.pdf
headless loans "$USER_PROGRAM" pdf "$LOANS" || vt_fail "the outside program failed: $(cat "$WORK/loans.err")"
printf 'quit: true\nlast error: \n' | diff - "$WORK/loans.out" >/dev/null || vt_fail "the run did not succeed: $(cat "$WORK/loans.out")"
PAGES=$(split_pages "$LOANS")
[ "$PAGES" = 3 ] || vt_fail "the 200-row report has $PAGES pages, not 3"
LOAN_HEADING='^\s*Préstamo\s+Titular\s+Plazo\s+Capital\s*$'
for ((page = 1; page <= PAGES; page++)); do
    grep -Fq "Página $page de 3" "$LOANS.$page.txt" || vt_fail "page $page lacks \"Página $page de 3\""
    [ "$(grep -cE "$LOAN_HEADING" "$LOANS.$page.txt")" = 1 ] || vt_fail "page $page lacks the table's heading row"
done
for page in 2 3; do
    [[ $(first_line "$LOANS.$page.txt" 'Listado de préstamos') =~ ^[[:space:]]*Préstamo[[:space:]]+Titular ]] ||
        vt_fail "page $page does not begin with the table's heading row"
done
cat "$LOANS".*.txt >"$WORK/loans.txt"
for ((row = 1; row <= 200; row++)); do
    id=$(printf 'P-%04d' "$row")
    [ "$(grep -cE "^\s*$id\s+Titular $row(\s|$)" "$WORK/loans.txt")" = 1 ] || { vt_fail "row $id is not there exactly once"; continue; }
    page=$(page_of "$LOANS" 3 "^\s*$id\s")
    if ((row % 40 == 0)); then
        grep -Eq "de la fila $row(\s|$)" "$LOANS.$page.txt" || vt_fail "row $id's second line is not on its page $page"
    fi
    # A row's cells on one line: the term and the amount beside the holder.
    grep -Eq "^\s*$id\s+Titular $row\b.*\s[0-9]+ meses\s+${row}000,00\s*$" "$LOANS.$page.txt" || vt_fail "row $id's cells are not on one line"
done
/usr/bin/python3 "$LIB/pdf_navigation.py" "$LOANS" >"$WORK/loans.nav" || vt_fail "qpdf could not read the 200-row report"
{
    echo "link 1 https://example.com/condiciones"
    echo "link $(page_of "$LOANS" 3 'Ayuda: mailto:') mailto:ayuda@example.com"
    echo "outline 0 1 Resumen"
    for first in 1 51 101 151; do
        echo "outline 1 $(page_of "$LOANS" 3 "^\s*$(printf 'P-%04d' "$first")\s") Filas $first a $((first + 49))"
    done
    echo "outline 0 $(page_of "$LOANS" 3 '^\s*Préstamos\s+Capital total') Totales"
} >"$WORK/loans.expected"
diff "$WORK/loans.expected" "$WORK/loans.nav" >"$WORK/loans.diff" || vt_fail "the 200-row report's links and outline differ: $(cat "$WORK/loans.diff")"
[ "$(pdfimages -list "$LOANS" | awk 'NR > 2 && $1 == 1' | wc -l)" = 1 ] || vt_fail "the 200-row report's picture is not on page 1"
accessible "$LOANS"

# Failing runs: Quit() false, LastError() with the file and the system's reason, the handler told.
mkdir -p "$WORK/readonly"
touch "$WORK/plain-file"
while IFS='|' read -r path reason; do
    headless failing "$USER_PROGRAM" pdf "$path"
    grep -qx 'quit: false' "$WORK/failing.out" || vt_fail "a run into $path did not fail"
    grep '^last error: ' "$WORK/failing.out" | grep -F "$path" | grep -Fq "($reason)" ||
        vt_fail "the failure into $path does not name the file and \"$reason\": $(cat "$WORK/failing.out")"
    [ "$(sed -n 's/^handler: //p' "$WORK/failing.out")" = "$(sed -n 's/^last error: //p' "$WORK/failing.out")" ] ||
        vt_fail "the error handler did not receive the failure into $path"
    [ -e "$path" ] && vt_fail "$path was made"
done <<PATHS
$WORK/missing/loans.pdf|No such file or directory
$WORK/plain-file/loans.pdf|Not a directory
PATHS

# Misuses reach the handler; the run reports its failure.
headless misuse "$USER_PROGRAM" misuse "$WORK/misuse.pdf"
grep -qx 'handler: Column value must be between 1 and 20.' "$WORK/misuse.out" || vt_fail "the handler did not receive the column misuse: $(cat "$WORK/misuse.out")"
grep -qx 'handler: Error in page number formatting.' "$WORK/misuse.out" || vt_fail "the handler did not receive the page-number misuse"
grep -qx 'quit: false' "$WORK/misuse.out" || vt_fail "a run with misuses did not report a failure"

# --- Windows on a virtual display ---
vt_start_xvfb
# Waits up to $2 seconds for a line matching $1 in the program's output.
app_said() {
    local tenths=$(($2 * 10))
    until grep -Eq "$1" "$VT_APP_OUT"; do
        [ "$tenths" -gt 0 ] && vt_running "$VT_APP_PID" || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}
# Waits for the program's last line matching $2 to be $1 exactly.
last_said() {
    local tenths=$(($3 * 10))
    until [ "$(grep -E "$2" "$VT_APP_OUT" | tail -1)" = "$1" ]; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}
# Pages with Page Up and back with Page Down in window $1; $2 and $3 the status lines of pages 1 and 2
# ($4 a pattern for status lines); the screenshot of page 2 goes to $5.
turn_pages() {
    local page1 page2 back
    page1=$(vt_screenshot "$WORK/page1.png")
    xdotool windowfocus --sync "$1" key Page_Up
    last_said "$3" "$4" 10 || vt_fail "$(basename "$5" .png): Page Up did not show page 2"
    page2=$(vt_screen_change "$WORK/page2.png" "$page1" 10)
    [ "$page2" != "$page1" ] || vt_fail "$(basename "$5" .png): the window did not change with Page Up"
    cp "$WORK/page2.png" "$5"
    xdotool key Page_Down
    last_said "$2" "$4" 10 || vt_fail "$(basename "$5" .png): Page Down did not go back to page 1"
    back=$(vt_screen_change "$WORK/back.png" "$page2" 10)
    [ "$back" = "$page1" ] || vt_fail "$(basename "$5" .png): Page Down did not bring back the picture of page 1"
}
# The windows the program shows, one id a line.
shown_windows() {
    xdotool search --onlyvisible --pid "$VT_APP_PID" 2>/dev/null | sort -u
}
# Closes the program's window $1 and expects it to end well.
close_program() {
    vt_close_window "$1"
    vt_wait_exit "$VT_APP_PID" 30
    local rc=$?
    [ "$rc" = 0 ] || vt_fail "$2 exited $rc: $(cat "$VT_APP_ERR")"
}

vt_start_app "$EX/report_browser"
WINDOW=$(vt_find_window '^Report browser$' 60) || { vt_fail "the report browser's window did not appear: $(cat "$VT_APP_ERR")"; exit 1; }
app_said '^Ventas por tienda: página 1 de 3$' 20 || vt_fail "the report browser does not show page 1 of 3: $(cat "$VT_APP_OUT")"
turn_pages "$WINDOW" "Ventas por tienda: página 1 de 3" "Ventas por tienda: página 2 de 3" 'página' "$SHOTS/report_browser.png"
[ "$(shown_windows)" = "$WINDOW" ] || vt_fail "the report browser shows other windows: $(shown_windows)"
close_program "$WINDOW" "the report browser"

vt_start_app "$USER_PROGRAM" window
WINDOW=$(vt_find_window '^Library user$' 60) || { vt_fail "the outside program's window did not appear: $(cat "$VT_APP_ERR")"; exit 1; }
# A message box would hold Quit() back: no "quit:" line, and a window of its own.
app_said '^quit: ' 20 || vt_fail "the run in the window did not end: $(cat "$VT_APP_OUT")"
grep -qx 'handler: Column value must be between 1 and 20.' "$VT_APP_OUT" || vt_fail "the window's handler did not receive the column misuse"
grep -qx 'quit: false' "$VT_APP_OUT" || vt_fail "the window's run did not report its misuses"
app_said '^status page=1 count=3$' 10 || vt_fail "the outside program's window does not show page 1 of 3: $(cat "$VT_APP_OUT")"
sleep 1
[ "$(shown_windows)" = "$WINDOW" ] || vt_fail "a window besides the main one came up: $(shown_windows)"
turn_pages "$WINDOW" "status page=1 count=3" "status page=2 count=3" '^status ' "$SHOTS/library_user.png"
close_program "$WINDOW" "the outside program"

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the examples and the outside program built against the installed package, and their outputs read right"
exit "$VT_FAILED"
