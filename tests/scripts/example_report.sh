#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The example program built with the project records a two-page report and prints it into a PDF.
# Usage: bash example_report.sh <path-to-vantrel-preview> <build-dir>
set -u

EXAMPLE=$2/examples/simple_report
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}

[ -x "$EXAMPLE" ] || { echo "SKIP: the examples were not built"; exit 0; }
command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null || { echo "SKIP: poppler-utils are not installed"; exit 0; }

env -u DISPLAY -u QT_QPA_PLATFORM "$EXAMPLE" "$WORK/report.pdf" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
    fail "the example failed: $(cat "$WORK/err.txt")"
grep -Fq "$WORK/report.pdf" "$WORK/out.txt" || fail "the example did not say where it wrote"
grep -Eq '^Pages:[[:space:]]+2$' <(pdfinfo "$WORK/report.pdf" 2>&1) || fail "the report is not two pages"
pdftotext "$WORK/report.pdf" "$WORK/text.txt" || fail "pdftotext failed"
for line in "Quarterly stock report" "Warehouse 1" "Warehouse 2" "Page 1 of 2" "Page 2 of 2" "Bolts, M6"; do
    grep -Fq "$line" "$WORK/text.txt" || fail "the report lacks \"$line\""
done

[ "$FAILED" -eq 0 ] && echo "PASS"
exit "$FAILED"
