#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Valgrind memcheck of one schedule printed into a PDF file by the application: passes when memcheck
# finds no error and no definitely lost block. Too slow for the test suite (about ten seconds here).
# Usage: bash scripts/valgrind_check.sh [path-to-vantrel-preview]   (default: build/vantrel-preview)
set -uo pipefail
cd "$(dirname "$0")/.."
APP=$(realpath "${1:-build/vantrel-preview}" 2>/dev/null)

command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 0; }
[ -x "$APP" ] || { echo "FAIL: ${1:-build/vantrel-preview} is not built (cmake --build build)"; exit 1; }
source scripts/env.sh
export QT_QPA_PLATFORM=offscreen
# Qt's regular expressions run PCRE2's generated machine code, whose reads memcheck cannot follow and
# reports as uses of uninitialised values; the interpreter gives the same results without them.
export QT_ENABLE_REGEXP_JIT=0

WORK=$(mktemp -d /tmp/vantrel-valgrind.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

start=$SECONDS
(cd "$WORK" && valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=40 --log-file="$WORK/memcheck.log" \
    "$APP" --amount 10000 --interest 2 --period Mensual --term 12 --pdf out.pdf >"$WORK/out.txt" 2>"$WORK/err.txt")
rc=$?
elapsed=$((SECONDS - start))

if [ "$rc" -eq 99 ]; then
    cat "$WORK/memcheck.log"
    echo "FAIL: memcheck found errors or definitely lost memory (${elapsed} s)"
    exit 1
fi
if [ "$rc" -ne 0 ] || [ ! -s "$WORK/out.pdf" ]; then
    cat "$WORK/err.txt"
    echo "FAIL: the run itself failed with exit code $rc (${elapsed} s)"
    exit 1
fi
grep -E 'ERROR SUMMARY|definitely lost' "$WORK/memcheck.log" | sed 's/^==[0-9]*== *//'
echo "PASS: no memcheck error and no definite leak in one --pdf run (${elapsed} s)"
