#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tutorial: its code blocks are the tutorial program's marked regions, and the program, built with
# the project, writes the three-page report the page describes: the heading row of its table at the top
# of each page the table runs on, "Página N de 3" on each page, the link and the nested bookmarks on the
# pages they lead to, the chart as a picture, an accessible PDF; a PDF path in a missing folder ends it
# with exit code 1 and the system's reason.
# Usage: bash tutorial.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

REPO=$(cd "$(dirname "$0")/../.." && pwd)
LIB=$(dirname "$0")/lib
PROGRAM=$2/examples/tutorial
vt_begin tutorial
WORK=$VT_WORK

/usr/bin/python3 "$LIB/tutorial_blocks.py" "$REPO/docs/tutorial.md" "$REPO/examples/tutorial/tutorial.cpp" >"$WORK/blocks.txt" ||
    vt_fail "the tutorial's code is not the program's: $(cat "$WORK/blocks.txt")"
grep -Fq '(docs/tutorial.md)' "$REPO/README.md" || vt_fail "README.md does not link the tutorial"
grep -Fq '(tutorial.md)' "$REPO/docs/library.md" || vt_fail "docs/library.md does not link the tutorial"

[ -x "$PROGRAM" ] || { echo "SKIP: the examples were not built"; exit 0; }
vt_need pdftotext pdfinfo pdfimages qpdf
env -u DISPLAY -u QT_QPA_PLATFORM "$PROGRAM" "$WORK/sales.pdf" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
    vt_fail "the tutorial program failed: $(cat "$WORK/err.txt")"
[ -s "$WORK/sales.pdf" ] || { vt_fail "no PDF was written"; exit 1; }
PAGES=$(pdfinfo "$WORK/sales.pdf" | sed -n 's/^Pages:[[:space:]]*//p')
[ "$PAGES" = 3 ] || vt_fail "the report has ${PAGES:-no} pages, not 3"
for page in 1 2 3; do
    pdftotext -layout -f "$page" -l "$page" "$WORK/sales.pdf" "$WORK/page$page.txt"
    grep -Fq "Página $page de 3" "$WORK/page$page.txt" || vt_fail "page $page lacks \"Página $page de 3\""
    grep -Fq "Informe de ventas 2026" "$WORK/page$page.txt" || vt_fail "page $page lacks its header"
    grep -Fq "Comercial Brezo" "$WORK/page$page.txt" || vt_fail "page $page lacks its footer"
    grep -Eq '^\s*Día\s+Tienda\s+Importe\s*$' "$WORK/page$page.txt" || vt_fail "page $page lacks the table's heading row"
done
# Pages 2 and 3 go on with the table: its heading row is their first line after the header.
for page in 2 3; do
    FIRST=$(grep -v -e '^\s*$' -e 'Informe de ventas 2026' "$WORK/page$page.txt" | head -1)
    [[ $FIRST =~ ^[[:space:]]*Día[[:space:]]+Tienda[[:space:]]+Importe ]] || vt_fail "page $page begins with \"$FIRST\", not the heading row"
done
# Every day's row once, whole on one line, the last one too.
cat "$WORK"/page[123].txt >"$WORK/all.txt"
for day in 1/1 30/1 1/2 30/4; do
    [ "$(grep -Ec "^\s*${day}\s+Tienda [A-E]\s+[0-9]+,00\s*$" "$WORK/all.txt")" = 1 ] || vt_fail "the row of $day is not one whole line"
done
grep -Fq "Ventas del primer semestre" "$WORK/page1.txt" || vt_fail "the title is missing"
grep -Eq 'Primer trimestre\s+412 300\s+\+4 %' "$WORK/page1.txt" || vt_fail "the columns are not on one line"

/usr/bin/python3 "$LIB/pdf_navigation.py" "$WORK/sales.pdf" >"$WORK/nav.txt" || vt_fail "qpdf could not read the PDF"
cat >"$WORK/nav.expected" <<'NAV'
link 1 https://example.com/ventas
outline 0 1 Ventas por día
outline 1 1 Mes 1
outline 1 2 Mes 2
outline 1 2 Mes 3
outline 1 3 Mes 4
NAV
diff "$WORK/nav.expected" "$WORK/nav.txt" >"$WORK/nav.diff" || vt_fail "links and outline differ: $(cat "$WORK/nav.diff")"
# Each month's bookmark leads to the page its first row is on.
for month in 2 3 4; do
    page=$(grep -l "^\s*1/$month\s" "$WORK"/page[123].txt | sed 's/.*page\([0-9]\).txt/\1/')
    grep -q "^outline 1 $page Mes $month$" "$WORK/nav.txt" || vt_fail "Mes $month's bookmark does not lead to page $page"
done
[ "$(pdfimages -list "$WORK/sales.pdf" | awk 'NR > 2 && $1 == 1 && $4 == 240 && $5 == 120' | wc -l)" = 1 ] ||
    vt_fail "page 1 does not hold the 240x120 chart: $(pdfimages -list "$WORK/sales.pdf")"
if /usr/bin/python3 -c 'import pikepdf' 2>/dev/null; then
    /usr/bin/python3 "$LIB/pdfua_check.py" "$WORK/sales.pdf" >"$WORK/ua.txt" 2>&1 || vt_fail "PDF/UA-1: $(cat "$WORK/ua.txt")"
fi

# A PDF in a folder that does not exist: exit 1, the file and the system's reason on stderr, no file.
env -u DISPLAY -u QT_QPA_PLATFORM "$PROGRAM" "$WORK/missing/sales.pdf" >"$WORK/out2.txt" 2>"$WORK/err2.txt"
rc=$?
[ "$rc" = 1 ] || vt_fail "a PDF in a missing folder exited $rc, not 1"
grep -F "not written:" "$WORK/err2.txt" | grep -F "$WORK/missing/sales.pdf" | grep -Fq "No such file or directory" ||
    vt_fail "the failure does not name the file and the reason: $(cat "$WORK/err2.txt")"
[ -e "$WORK/missing" ] && vt_fail "the missing folder was made"

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the tutorial's code is the program's, and its report is the one described"
exit "$VT_FAILED"
