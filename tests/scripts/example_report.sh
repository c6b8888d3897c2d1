#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The example program built with the project records a two-page report and prints it into a PDF.
# Usage: bash example_report.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

EXAMPLE=$2/examples/simple_report
vt_begin example-report
WORK=$VT_WORK

[ -x "$EXAMPLE" ] || { echo "SKIP: the examples were not built"; exit 0; }
command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null || { echo "SKIP: poppler-utils are not installed"; exit 0; }

env -u DISPLAY -u QT_QPA_PLATFORM "$EXAMPLE" "$WORK/report.pdf" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
    vt_fail "the example failed: $(cat "$WORK/err.txt")"
grep -Fq "$WORK/report.pdf" "$WORK/out.txt" || vt_fail "the example did not say where it wrote"
grep -Eq '^Pages:[[:space:]]+2$' <(pdfinfo "$WORK/report.pdf" 2>&1) || vt_fail "the report is not two pages"
pdftotext "$WORK/report.pdf" "$WORK/text.txt" || vt_fail "pdftotext failed"
for line in "Quarterly stock report" "Warehouse 1" "Warehouse 2" "Page 1 of 2" "Page 2 of 2" "Bolts, M6"; do
    grep -Fq "$line" "$WORK/text.txt" || vt_fail "the report lacks \"$line\""
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
