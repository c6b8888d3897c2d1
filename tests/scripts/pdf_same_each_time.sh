#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same report gives the same PDF in every run: texts that Qt lays out (dates with bidirectional
# marks under an Arabic locale, Hebrew) came out with their glyphs in an order that changed from one
# process to the next. Page contents are compared, not the file's identifier and dates.
# Usage: bash pdf_same_each_time.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
vt_need qpdf
vt_begin pdf-same-each-time
cd "$VT_WORK" || exit 1

for locale in ar_EG.UTF-8 he_IL.UTF-8; do
    for run in 1 2 3 4 5 6 7 8; do
        LC_ALL=$locale "$APP" --amount 10000 --interest 2 --period Mensual --term 12 --date 2023-01-31 \
            --pdf "$run.pdf" >/dev/null 2>"$run.err" || { vt_fail "run $run under $locale: $(cat "$run.err")"; continue; }
        # Uncompressed, and without what differs by design: the identifier and the dates.
        qpdf --qdf --object-streams=disable "$run.pdf" "$run.qdf" 2>/dev/null
        grep -avE '^ */(ID|CreationDate|ModDate) |xmp:(Create|Modify|MetadataDate)|xmpMM:' "$run.qdf" >"$run.txt"
        if [ "$run" -gt 1 ] && ! cmp -s 1.txt "$run.txt"; then
            vt_fail "under $locale run $run's PDF differs from run 1's: $(diff -a 1.txt "$run.txt" | head -5)"
            break
        fi
    done
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS: eight runs under each locale give the same pages"
exit "$VT_FAILED"
