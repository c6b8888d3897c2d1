#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages the build makes with help2man from --help: every option the program's help lists has
# its entry, in English and in Spanish; man renders them without a warning; the whatis line (which
# apropos and lintian read) names the program; the Spanish page has Spanish headings and synopsis.
# Usage: bash manual_page.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$(cd "$2" && pwd)
vt_need man lexgrog
if [ ! -f "$BUILD/man/vantrel-preview.1" ]; then
    command -v help2man >/dev/null && vt_fail "help2man is installed, yet the build made no manual page" && exit 1
    vt_skip "help2man is not installed, so the build made no manual page"
fi
vt_begin manual-page

# Checks one page against the help the program gives under locale $2.
check_page() {
    local page=$1 locale=$2 name
    [ -f "$page" ] || { vt_fail "$page was not made"; return; }
    LC_ALL=$locale "$APP" --help >"$VT_WORK/help.txt" 2>&1
    LC_ALL=C.UTF-8 MANWIDTH=200 man --nj --nh --warnings -E UTF-8 -l "$page" >"$VT_WORK/page.txt" 2>"$VT_WORK/warnings.txt" ||
        vt_fail "man -l $page failed"
    [ ! -s "$VT_WORK/warnings.txt" ] || vt_fail "man warns about $page: $(cat "$VT_WORK/warnings.txt")"
    local options
    options=$(sed -En 's/^  (-[a-z], )?--([a-z-]+).*/\2/p' "$VT_WORK/help.txt")
    [ "$(wc -w <<<"$options")" -ge 10 ] || vt_fail "the help under $locale lists too few options: $options"
    for name in $options; do
        grep -Eq -- "^ +(-[a-z], )?--$name( |$)" "$VT_WORK/page.txt" || vt_fail "$page has no entry for --$name"
    done
    # Each option's description, as the help words it under this locale (its first line); the page is
    # rendered unjustified and unhyphenated, so a long description reads as the help has it.
    while IFS= read -r description; do
        grep -Fq -- "$description" "$VT_WORK/page.txt" || vt_fail "$page lacks the help's \"$description\""
    done < <(sed -En 's/^  (-[a-z], )?--[a-z-]+( <[^>]*>)? {2,}(.*[^ ]) *$/\3/p' "$VT_WORK/help.txt" | sed -E 's/ [^ ]*$//')
    lexgrog "$page" >"$VT_WORK/whatis.txt" 2>&1
    grep -Eq ': "vantrel-preview - [^"]+"$' "$VT_WORK/whatis.txt" || vt_fail "bad whatis line: $(cat "$VT_WORK/whatis.txt")"
}

check_page "$BUILD/man/vantrel-preview.1" C
grep -Eq '^SYNOPSIS$' "$VT_WORK/page.txt" && grep -Eq '^ +vantrel-preview \[options\]$' "$VT_WORK/page.txt" ||
    vt_fail "the page's synopsis is not \"vantrel-preview [options]\""

check_page "$BUILD/man/es/vantrel-preview.1" es_ES.UTF-8
for heading in NOMBRE SINOPSIS DESCRIPCIÓN OPCIONES EJEMPLOS; do
    grep -Eq "^$heading$" "$VT_WORK/page.txt" || vt_fail "the Spanish page lacks the heading $heading"
done
grep -Eq '^ +vantrel-preview \[opciones\]$' "$VT_WORK/page.txt" ||
    vt_fail "the Spanish page's synopsis is not \"vantrel-preview [opciones]\": $(grep -A2 SINOPSIS "$VT_WORK/page.txt")"

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
