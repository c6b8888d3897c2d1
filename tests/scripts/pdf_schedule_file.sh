#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The schedule's PDF file as a reader sees it: at most 20 KB for the one-page schedule, sound by qpdf,
# every face embedded and cut down with a map back to text, every text copied out.
# Usage: bash pdf_schedule_file.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
vt_begin pdf-schedule-file
WORK=$VT_WORK

for tool in pdftotext pdffonts qpdf; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done

cd "$WORK" || exit 1
"$APP" --amount 10000 --interest 2 --period Mensual --term 12 --pdf out.pdf >stdout.txt 2>stderr.txt
rc=$?
[ "$rc" -eq 0 ] && [ -s out.pdf ] || { echo "FAIL: --pdf exited $rc: $(cat stderr.txt)"; exit 1; }
size=$(stat -c %s out.pdf 2>/dev/null || echo 0)
# Its faces were about 81 % of 42.5 KB when the writer cut them itself; HarfBuzz's subsetter cuts them to
# a fraction of that.
[ "$size" -gt 0 ] && [ "$size" -le 20480 ] || vt_fail "the one-page schedule is $size bytes, more than 20 KB"
qpdf --check out.pdf >qpdf.txt 2>&1 || vt_fail "qpdf --check: $(cat qpdf.txt)"
pdffonts out.pdf >fonts.txt 2>&1 || vt_fail "pdffonts cannot read the file"
faces=$(tail -n +3 fonts.txt | wc -l)
[ "$faces" -ge 2 ] || vt_fail "expected the schedule's faces, found: $(cat fonts.txt)"
# name, type, encoding, then embedded / subset / unicode map
if tail -n +3 fonts.txt | grep -Ev '^[A-Z]{6}\+\S+ .* yes +yes +yes +[0-9]+ +[0-9]+$' >bad.txt; then
    vt_fail "a face is not embedded, cut down and mapped to text: $(cat bad.txt)"
fi
pdftotext -layout out.pdf text.txt || vt_fail "pdftotext failed"
for text in "Tabla de Amortizaci" "Sistema Frances" "Fecha" "Cuota" "Saldo" "Importe del Prestamo: 10000"; do
    grep -Fq "$text" text.txt || vt_fail "\"$text\" does not copy out"
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the one-page schedule is $size bytes, sound, its faces embedded and cut down"
exit "$VT_FAILED"
