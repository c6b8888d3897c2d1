#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Centred and right-aligned texts in PDF files, measured with pdftotext -bbox: the schedule's columns
# end flush although their widths were measured on the screen, and a twelve-page report's page numbers
# ("Page 1 of 12", recorded as "Page 1 of <pages so far>") end on one right edge inside the sheet, or
# share one centre.
# Usage: bash aligned_text_pdf.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$(realpath "$1")
BUILD=$(realpath "$2")
TOOL=$BUILD/print_report
[ -x "$APP" ] || { echo "FAIL: $APP is not built"; exit 1; }
[ -x "$TOOL" ] || { echo "FAIL: $TOOL is not built"; exit 1; }
vt_need pdftotext python3
vt_begin aligned-pdf
export QT_QPA_PLATFORM=offscreen
cd "$VT_WORK" || exit 1

# Reads `pdftotext -bbox` output on stdin and checks it; $1 names the check. Prints what is wrong.
CHECK=$(cat <<'EOF'
import re, sys

check = sys.argv[1]
pages = []
for part in re.split(r'<page ', sys.stdin.read())[1:]:
    width = float(re.search(r'width="([\d.]+)"', part).group(1))
    words = [(float(a), float(b), float(c), w) for a, b, c, w in
             re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>', part)]
    lines = {}
    for word in words:
        lines.setdefault(round(word[1], 1), []).append(word)
    pages.append((width, [sorted(line) for _, line in sorted(lines.items())]))

failures = []
# One printer pixel (1/1200 inch) in points: positions are whole device pixels.
PIXEL = 72 / 1200

if check == "schedule":
    # Five columns 1.5 inch wide whose right edges are at 2, 4, 6, 8 and 10 inches; every cell is
    # right-aligned. A row of the table has a word ending in each column, the amounts being numbers.
    rights = [144, 288, 432, 576, 720]
    ends = [[] for _ in rights]
    for width, lines in pages:
        for line in lines:
            cells = []
            for right in rights:
                inside = [w for w in line if right - 108 < w[2] <= right + 1]
                cells.append(max(inside, key=lambda w: w[2]) if inside else None)
            if all(cells) and all(re.fullmatch(r'[\d.,-]+', c[3]) for c in cells[1:]):
                for column, cell in enumerate(cells):
                    ends[column].append(cell[2])
    if len(ends[0]) < 30:
        failures.append("only %d rows of the schedule were found" % len(ends[0]))
    for column, column_ends in enumerate(ends):
        if column_ends and max(column_ends) - min(column_ends) > 0.3:
            failures.append("column %d ends between %.3f and %.3f pt" % (column + 1, min(column_ends), max(column_ends)))
else:
    # The page number is the line that begins with "Page".
    expected_pages = int(sys.argv[2])
    if len(pages) != expected_pages:
        failures.append("%d pages, not %d" % (len(pages), expected_pages))
    rights, centres = [], []
    for number, (width, lines) in enumerate(pages, 1):
        found = [line for line in lines if line[0][3] == "Page"]
        if not found:
            failures.append("page %d has no page number" % number)
            continue
        line = found[-1]
        text = " ".join(w[3] for w in line)
        if text != "Page %d of %d" % (number, expected_pages):
            failures.append("page %d reads \"%s\"" % (number, text))
        left, right = line[0][0], line[-1][2]
        if left < 0 or right > width + PIXEL:
            failures.append("page %d's number runs off the sheet (%.3f to %.3f pt of %.0f)" % (number, left, right, width))
        rights.append(right)
        centres.append((left + right) / 2)
        middle = width / 2
    if check == "right" and rights and max(rights) - min(rights) > 0.5:
        failures.append("the numbers end between %.3f and %.3f pt" % (min(rights), max(rights)))
    if check == "centre" and centres:
        # Start's margins are the printable area, the whole sheet of a PDF file.
        if max(abs(c - middle) for c in centres) > 1:
            failures.append("the numbers' centres lie between %.3f and %.3f pt, the sheet's middle at %.1f"
                            % (min(centres), max(centres), middle))

print("\n".join(failures))
EOF
)
check_bbox() {
    python3 -c "$CHECK" "$@"
}

# --- The schedule: thirty rows of right-aligned dates and amounts. ---
"$APP" --amount 1234567 --interest 2 --period Mensual --term 30 --date 2023-01-31 --pdf schedule.pdf \
    >app.out 2>&1 || vt_fail "the schedule was not written: $(cat app.out)"
if [ -s schedule.pdf ]; then
    problems=$(pdftotext -bbox schedule.pdf - | check_bbox schedule)
    [ -z "$problems" ] || vt_fail "the schedule's columns are ragged: $problems"
fi

# --- Twelve pages, the page number at the right margin and then centred. ---
for align in right centre; do
    code=2
    [ "$align" = centre ] && code=1
    "$TOOL" --pdf "numbers-$align.pdf" --pages 12 --page-number-align "$code" >tool.out 2>&1 ||
        vt_fail "the $align-aligned report was not printed: $(cat tool.out)"
    [ -s "numbers-$align.pdf" ] || continue
    problems=$(pdftotext -bbox "numbers-$align.pdf" - | check_bbox "$align" 12)
    [ -z "$problems" ] || vt_fail "$align-aligned page numbers: $problems"
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the schedule's columns end flush and page numbers of twelve pages line up"
exit "$VT_FAILED"
