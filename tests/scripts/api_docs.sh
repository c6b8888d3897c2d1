#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The API reference builds without a single warning: every public class, function, member and macro
# carries its comment, and every link in them resolves. Runs the docs target's Doxygen configuration
# into a scratch folder, so the build's own docs folder is left alone, and checks that the pages name
# the headers as an installed program includes them.
# Usage: bash api_docs.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

BUILD=$(cd "$2" && pwd)
vt_need doxygen
CONFIG=$BUILD/Doxyfile.docs
[ -f "$CONFIG" ] || vt_skip "the build was configured without Doxygen (no $CONFIG); configure it again"
vt_begin api-docs

cat >"$VT_WORK/Doxyfile" <<EOF
@INCLUDE = $CONFIG
OUTPUT_DIRECTORY = $VT_WORK/out
WARN_LOGFILE = $VT_WORK/warnings.log
EOF
doxygen "$VT_WORK/Doxyfile" >"$VT_WORK/doxygen.log" 2>&1
rc=$?
if [ -s "$VT_WORK/warnings.log" ]; then
    vt_fail "doxygen warns ($(wc -l <"$VT_WORK/warnings.log") lines):"
    # Doxygen reads the headers through links named as installed; the lines name the files behind them.
    while IFS= read -r line; do
        file=${line%%:*}
        if [ -L "$file" ]; then
            echo "$(readlink -f "$file")${line#"$file"}"
        else
            echo "$line"
        fi
    done <"$VT_WORK/warnings.log"
fi
log=$(tail -5 "$VT_WORK/doxygen.log")
[ "$rc" -eq 0 ] || vt_fail "doxygen exited with $rc${log:+: $log}"

HTML=$VT_WORK/out/html
[ -f "$HTML/index.html" ] || vt_fail "no index.html under $HTML"
# The reference shows the include line a program writes, not the path inside the source tree.
page=$HTML/classvantrel_1_1TKpPrintObject.html
if [ ! -f "$page" ]; then
    vt_fail "no page for TKpPrintObject"
elif ! grep -q 'vantrel/print/print_object.h</a>&gt;' "$page"; then
    vt_fail "TKpPrintObject's page does not say #include <vantrel/print/print_object.h>"
fi

[ "$VT_FAILED" -eq 0 ] && echo "PASS: the API reference builds without a warning"
exit "$VT_FAILED"
