#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: vantrel-preview writes the schedule as a PDF, page images and CSV without a display, and
# refuses bad options with exit code 2 and nothing written.
# Usage: bash app_pdf.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
vt_begin app-pdf
WORK=$VT_WORK

for tool in pdftotext pdfinfo convert identify; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

LOAN=(--amount 10000 --interest 2 --period Mensual --term 12 --date 2023-01-31)

# The PDF: one landscape Letter page holding the whole schedule.
cd "$WORK" || exit 1
"$APP" "${LOAN[@]}" --pdf out.pdf >stdout.txt 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] || vt_fail "--pdf exited $rc: $(cat stderr.txt)"
[ -s out.pdf ] || vt_fail "out.pdf was not written"
pdfinfo out.pdf >info.txt 2>&1 || vt_fail "pdfinfo cannot read out.pdf"
grep -Eq '^Pages:[[:space:]]+1$' info.txt || vt_fail "not one page: $(grep Pages info.txt)"
grep -Eq '^Page size:[[:space:]]+792 x 612 pts' info.txt || vt_fail "not landscape Letter: $(grep 'Page size' info.txt)"
pdftotext -layout out.pdf text.txt || vt_fail "pdftotext failed"

for line in "Tabla de Amortización" "Sistema Frances" "Cuota Fija, Amortización Creciente, Interes Decreciente" \
    "Fecha del Prestamo: " "Importe del Prestamo: 10000" "Interes: 2%" "Periodo: Mensual" "Plazo: 12" \
    "Brennix" "Tolvane" "Page 1 of 1"; do
    grep -Fq -- "$line" text.txt || vt_fail "the page lacks \"$line\""
done
grep -Eq 'Fecha +Cuota +Capital +Interes +Saldo' text.txt || vt_fail "the five headings are not on one line in order"
grep -Eq '^ *:: ' text.txt || vt_fail "the footer motto does not start with two colons"

# The rows: the CSV of the same loan gives the amounts (under LC_ALL=C the page writes them as the CSV
# does; its dates are ISO 8601, the page's the locale's); each row stands on one line of the page, in
# order.
"$APP" "${LOAN[@]}" --csv rows.csv 2>stderr.txt || vt_fail "--csv failed: $(cat stderr.txt)"
[ "$(wc -l <rows.csv)" -eq 13 ] || vt_fail "rows.csv does not hold a heading and twelve rows"
head -1 rows.csv | grep -q $'^Fecha,Cuota,Capital,Interes,Saldo\r$' || vt_fail "rows.csv heading or CRLF line end wrong"
[ "$(sed -n '2p;13p' rows.csv | cut -d, -f1 | tr '\n' ' ')" = "2023-02-28 2024-01-31 " ] ||
    vt_fail "the CSV's first and last dates are not 2023-02-28 and 2024-01-31: $(cut -d, -f1 rows.csv | tr '\r\n' '  ')"
tail -n +2 rows.csv | tr -d '\r' >rows.txt
awk -F, 'NR == FNR { rows[NR] = $0; n = NR; next }
    {
        if (found >= n) next
        split(rows[found + 1], f, ",")
        pos = 1; ok = 1
        for (i = 2; i <= 5; i++) {
            at = index(substr($0, pos), f[i])
            if (f[i] == "" || at == 0) { ok = 0; break }
            pos += at + length(f[i]) - 1
        }
        if (ok) found++
    }
    END { if (found != n) { print "rows found on the page: " found " of " n; exit 1 } }' rows.txt text.txt ||
    vt_fail "the twelve rows are not all on the page"
[ "$(grep -c 'Feb 2023\|Mar 2023\|Apr 2023\|May 2023\|Jun 2023\|Jul 2023\|Aug 2023\|Sep 2023\|Oct 2023\|Nov 2023\|Dec 2023\|Jan 2024' text.txt)" -eq 12 ] ||
    vt_fail "the page does not hold twelve dated rows"

# The page image: drawn as the preview draws it at 60 %, with the boxes and headings in their colours.
"$APP" "${LOAN[@]}" --png pages 2>stderr.txt || vt_fail "--png failed: $(cat stderr.txt)"
[ -s pages/page-1.png ] || vt_fail "pages/page-1.png was not written"
[ ! -e pages/page-2.png ] || vt_fail "a second page image was written"
[ "$(identify -format '%wx%h' pages/page-1.png)" = "549x424" ] ||
    vt_fail "the 60 % image of landscape Letter at 96 ppi is not 549x424"
convert pages/page-1.png -format %c histogram:info:- >histogram.txt
count() { awk -v c="$1" 'index($0, c) { gsub(":", "", $1); s += $1 } END { print s + 0 }' histogram.txt; }
[ "$(count '(255,255,230)')" -gt 1000 ] || vt_fail "no light-yellow header box"
[ "$(count '(240,185,155)')" -gt 1000 ] || vt_fail "no salmon footer box"
[ "$(count '(235,235,235)')" -gt 500 ] || vt_fail "no grey headings"
"$APP" "${LOAN[@]}" --png full --zoom 100 2>stderr.txt || vt_fail "--zoom 100 failed: $(cat stderr.txt)"
[ "$(identify -format '%wx%h' full/page-1.png)" = "1056x816" ] || vt_fail "the 100 % image is not 1056x816"

# Bad options: exit code 2, a message naming the option, nothing written.
mkdir bad && cd bad || exit 1
check_bad() {
    local expect=$1
    shift
    "$@" >out.txt 2>err.txt
    local rc=$?
    [ "$rc" -eq 2 ] || vt_fail "\"${*:2}\" exited $rc, not 2"
    grep -Fq -- "$expect" err.txt || vt_fail "\"${*:2}\" did not say \"$expect\": $(cat err.txt)"
    rm -f out.txt err.txt
    [ -z "$(ls -A)" ] || vt_fail "\"${*:2}\" wrote $(ls -A)"
}
check_bad "--term" "$APP" "${LOAN[@]:0:6}" --term 31 --pdf bad.pdf
check_bad "--period" "$APP" --amount 1 --interest 1 --period weekly --pdf bad.pdf
check_bad "--amount" "$APP" --amount 12.5 --interest 1 --period 0 --png bad
check_bad "--zoom" "$APP" "${LOAN[@]}" --png bad --zoom 75
check_bad "unknown option" "$APP" --colour red
check_bad "--interest" "$APP" --amount 100 --pdf bad.pdf
check_bad "--pdf" "$APP" "${LOAN[@]}" --pdf missing-folder/bad.pdf
cd "$WORK" || exit 1

# No display and no output option: a sample schedule PDF, and where it went.
mkdir sample && cd sample || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP" >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 0 ] || vt_fail "the sample run exited $rc: $(cat err.txt)"
grep -Fq "$PWD/vantrel-preview-sample.pdf" out.txt || vt_fail "the sample run did not say where: $(cat out.txt)"
[ -s vantrel-preview-sample.pdf ] || vt_fail "no sample PDF"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP" --preview >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 3 ] || vt_fail "--preview without a display exited $rc, not 3"
grep -Fq "display" err.txt || vt_fail "--preview without a display did not say why"

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
