#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The schedule with --pdf-ua, as a screen reader's reader of the structure sees it (poppler's
# pdfinfo -struct-text): a title heading, the loan's lines, then one table whose first row is the column
# headings and each further row one period's date, instalment, principal, interest and balance, as the
# page shows them; nothing of the header, footer or page number. The schedule and the demonstration
# reports pass the PDF/UA-1 checker; without --pdf-ua the file is as before (no structure).
# Usage: bash pdf_ua_schedule.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
LIB=$(cd "$(dirname "$0")/lib" && pwd)
vt_need pdfinfo pdftotext qpdf /usr/bin/python3
/usr/bin/python3 -c 'import pikepdf' 2>/dev/null || vt_skip "python3-pikepdf is not installed (scripts/setup.sh installs it)"
vt_begin pdf-ua-schedule
cd "$VT_WORK" || exit 1

TERM_ROWS=12
"$APP" --amount 10000 --interest 2 --period Mensual --term "$TERM_ROWS" --pdf ua.pdf --pdf-ua >out.txt 2>err.txt ||
    vt_fail "--pdf-ua exited $?: $(cat err.txt)"
"$APP" --amount 10000 --interest 2 --period Mensual --term "$TERM_ROWS" --pdf plain.pdf >>out.txt 2>>err.txt ||
    vt_fail "--pdf exited $?: $(cat err.txt)"
"$APP" --amount 10000 --pdf-ua >/dev/null 2>usage.txt && vt_fail "--pdf-ua without --pdf was taken"
grep -q -- '--pdf-ua' usage.txt || vt_fail "--pdf-ua without --pdf: no word of it in: $(cat usage.txt)"

pdfinfo ua.pdf | grep -q '^Tagged: *yes' || vt_fail "the --pdf-ua file is not tagged"
pdfinfo plain.pdf | grep -q '^Tagged: *no' || vt_fail "the file without --pdf-ua is tagged"
qpdf --check ua.pdf >qpdf.txt 2>&1 || vt_fail "qpdf --check: $(cat qpdf.txt)"
pdfinfo -struct-text ua.pdf >struct.txt 2>&1 || vt_fail "pdfinfo -struct-text failed: $(cat struct.txt)"
pdftotext -layout ua.pdf page.txt || vt_fail "pdftotext failed"

/usr/bin/python3 - struct.txt page.txt "$TERM_ROWS" <<'PY' || VT_FAILED=1
import re, sys

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
page = open(sys.argv[2], encoding="utf-8").read()
rows_expected = int(sys.argv[3])
failed = False

def fail(message):
    global failed
    print("FAIL: " + message)
    failed = True

# pdfinfo -struct-text: an element per line ("  TD", "  TH:" when attributes follow on lines of their
# own), its text below it in quotes.
elements = []  # (depth, role, [texts])
for line in lines:
    stripped = line.strip()
    if not stripped:
        continue
    depth = len(line) - len(line.lstrip(" "))
    if stripped.startswith('"'):
        if elements:
            elements[-1][2].append(stripped.strip('"'))
        continue
    if stripped.startswith("/"):  # an attribute of the element above ("/Scope /Column")
        continue
    role = stripped.split()[0].rstrip(":")
    elements.append((depth, role, []))

def text_under(index):
    depth = elements[index][0]
    texts = list(elements[index][2])
    for d, _, t in elements[index + 1:]:
        if d <= depth:
            break
        texts += t
    return " ".join(texts).strip()

roles = [role for _, role, _ in elements]
content = [(i, role) for i, (_, role, _) in enumerate(elements) if role in ("H1", "P", "Table")]
if not content or content[0][1] != "H1" or "Tabla de Amortizaci" not in text_under(content[0][0]):
    fail("the first element is not the title heading: %r" % roles[:6])
tables = [i for i, role in enumerate(roles) if role == "Table"]
if len(tables) != 1:
    fail("%d tables, one expected" % len(tables))
else:
    after = [role for i, role in content if i > tables[0]]
    if after:
        fail("the table is followed by %r" % after)
    paragraphs = [text_under(i) for i, role in content if role == "P" and i < tables[0]]
    for loan_line in ("Sistema Frances", "Fecha del Prestamo", "Importe del Prestamo: 10000", "Periodo: Mensual"):
        if not any(loan_line in p for p in paragraphs):
            fail("the loan's line %r is not a paragraph before the table: %r" % (loan_line, paragraphs))
    trs = [i for i, role in enumerate(roles) if role == "TR"]
    if len(trs) != rows_expected + 1:
        fail("%d rows in the table, %d expected (the schedule's rows and the heading)" % (len(trs), rows_expected + 1))
    for n, tr in enumerate(trs):
        depth = elements[tr][0]
        cells = []
        for j in range(tr + 1, len(elements)):
            d, role, _ = elements[j]
            if d <= depth:
                break
            if role in ("TH", "TD"):
                cells.append((role, text_under(j)))
        kinds = {role for role, _ in cells}
        if len(cells) != 5 or kinds != ({"TH"} if n == 0 else {"TD"}):
            fail("row %d holds %r, five %s expected" % (n, cells, "TH" if n == 0 else "TD"))
            continue
        # The row's values stand on one line of the page, in this order.
        pattern = r"\s+".join(re.escape(text) for _, text in cells)
        if n > 0 and not re.search(pattern, page):
            fail("row %d's cells %r are not a row of the page" % (n, [t for _, t in cells]))
everything = " ".join(" ".join(t) for _, _, t in elements)
for furniture in ("Page 1", " of 1", "Brennix", "Tolvane"):
    if furniture in everything:
        fail("page furniture %r is in the structure" % furniture)
sys.exit(1 if failed else 0)
PY

for report in amortization auto-paging millimetre; do
    "$APP" --report "$report" --amount 10000 --interest 2 --period Mensual --term 30 --pdf "$report.pdf" --pdf-ua \
        >/dev/null 2>"$report.err" || { vt_fail "--report $report --pdf-ua exited $?: $(cat "$report.err")"; continue; }
    /usr/bin/python3 "$LIB/pdfua_check.py" "$report.pdf" >"$report.check" 2>&1 ||
        vt_fail "--report $report: the PDF/UA-1 checker says: $(cat "$report.check")"
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the tagged schedule reads as its title, its lines and its table; every report passes PDF/UA-1"
exit "$VT_FAILED"
