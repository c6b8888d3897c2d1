#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The reports' outputs against kept golden copies: for every demonstration report and a table of loan
# schedules (each period, several terms, disbursements at month ends), the recorded commands (--dump),
# the page images (--png, compared as decoded pixels, never as PNG bytes) and the text of the PDF file
# as pdftotext lays it out must be what they were when the goldens were made. A change to the library's
# inside must change none of them; a change that means to change an output regenerates the goldens
# (VT_GOLDEN_UPDATE=1) and says why in its commit.
# The page images depend on the fonts and the rasteriser: the goldens are of the platform scripts/setup.sh
# installs (Debian 12, Qt 6.4, fonts-liberation2, fonts-dejavu-core).
# Usage: bash golden_outputs.sh <path-to-vantrel-preview> <build-dir>
#        VT_GOLDEN_UPDATE=1 bash golden_outputs.sh ...   writes the goldens instead of comparing
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$(realpath "$1")
GOLDEN=$(cd "$(dirname "$0")/../data" && pwd)/golden
UPDATE=${VT_GOLDEN_UPDATE:-0}
vt_need pdftotext identify
vt_begin golden
W=$VT_WORK
cd "$W" || exit 1
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen

# name, zoom of the page images, then the program's report options.
CASES=(
    "demo-auto-paging|60|--report auto-paging"
    "demo-auto-paging-100|100|--report auto-paging"
    "demo-millimetre|60|--report millimetre"
    "demo-millimetre-90|90|--report millimetre"
    "demo-amortization|70|--report amortization --amount 10000 --interest 2 --period Mensual --term 12"
    "loan-diario-30-2023-01-31|60|--amount 10000 --interest 1 --period Diario --term 30 --date 2023-01-31"
    "loan-diario-3-2023-02-28|80|--amount 500 --interest 3 --period Diario --term 3 --date 2023-02-28"
    "loan-semanal-20-2024-02-29|60|--amount 5000 --interest 1 --period Semanal --term 20 --date 2024-02-29"
    "loan-quincenal-24-2023-01-31|100|--amount 120000 --interest 2 --period Quincenal --term 24 --date 2023-01-31"
    "loan-quincenal-7-2024-01-30|60|--amount 777 --interest 5 --period Quincenal --term 7 --date 2024-01-30"
    "loan-mensual-12-2023-01-31|60|--amount 10000 --interest 2 --period Mensual --term 12 --date 2023-01-31"
    "loan-mensual-30-2024-02-29|100|--amount 10000 --interest 2 --period Mensual --term 30 --date 2024-02-29"
    "loan-mensual-1-2023-05-31|90|--amount 999999 --interest 9 --period Mensual --term 1 --date 2023-05-31"
    "loan-anual-5-2024-02-29|60|--amount 25000 --interest 12 --period Anual --term 5 --date 2024-02-29"
    "loan-anual-1-2023-12-31|70|--amount 1 --interest 1 --period Anual --term 1 --date 2023-12-31"
)

# Runs the program; a failure is the test's failure, named with the case.
run() {
    local name=$1
    shift
    "$APP" "$@" >"$W/out.txt" 2>"$W/err.txt"
    local rc=$?
    [ "$rc" -eq 0 ] || vt_fail "$name: $* exited $rc: $(head -c 400 "$W/err.txt")"
    return "$rc"
}

# The decoded pixels of every page image of a folder, one line a page: its name, size and ImageMagick's
# signature (a SHA-256 of the pixel values).
pixel_hashes() {
    local dir=$1 page
    for page in $(cd "$dir" && ls page-*.png | sort -t- -k2 -n); do
        echo "$page $(identify -format '%wx%h %#' "$dir/$page")"
    done
}

mkdir -p "$W/now"
for row in "${CASES[@]}"; do
    IFS='|' read -r name zoom options <<<"$row"
    # shellcheck disable=SC2086
    set -- $options
    run "$name" "$@" --dump && cp "$W/out.txt" "$W/now/$name.dump.txt"
    if run "$name" "$@" --pdf "$W/$name.pdf"; then
        pdftotext -layout "$W/$name.pdf" "$W/now/$name.pdf.txt" || vt_fail "$name: pdftotext failed"
    fi
    rm -rf "$W/png"
    run "$name" "$@" --png "$W/png" --zoom "$zoom" && pixel_hashes "$W/png" >"$W/now/$name.png.txt"
done

if [ "$UPDATE" = 1 ]; then
    [ "$VT_FAILED" -eq 0 ] || exit 1
    mkdir -p "$GOLDEN"
    rm -f "$GOLDEN"/*.txt
    cp "$W/now/"*.txt "$GOLDEN/"
    echo "goldens written to $GOLDEN"
    exit 0
fi

[ -d "$GOLDEN" ] || vt_fail "no goldens in $GOLDEN"
for file in "$GOLDEN"/*.txt; do
    base=$(basename "$file")
    if [ ! -f "$W/now/$base" ]; then
        vt_fail "$base: not made by this build"
    elif ! cmp -s "$file" "$W/now/$base"; then
        vt_fail "$base differs from the golden copy:"
        diff "$file" "$W/now/$base" | head -20
    fi
done
for file in "$W/now/"*.txt; do
    [ -f "$GOLDEN/$(basename "$file")" ] || vt_fail "$(basename "$file"): no golden copy (VT_GOLDEN_UPDATE=1 makes one)"
done

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
