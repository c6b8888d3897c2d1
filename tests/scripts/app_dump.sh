#!/usr/bin/env bash
# The command line as a report writer uses it to look inside a report: --dump prints the recorded
# commands page by page without a display, writing no file; --version tells the build's one version.
# Usage: bash app_dump.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
BUILD=$2
vt_begin dump
W=$VT_WORK
cd "$W" || exit 1

# --- The three-page paging demonstration: three page lines, each followed by its commands. ---
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP" --report auto-paging --dump >"$W/demo.txt" 2>"$W/err.txt"
rc=$?
[ "$rc" -eq 0 ] || vt_fail "--report auto-paging --dump exited $rc: $(cat "$W/err.txt")"
[ "$(grep -c '^page [0-9]*: [0-9]* commands$' "$W/demo.txt")" -eq 3 ] ||
    vt_fail "not three pages: $(grep '^page' "$W/demo.txt")"
# Every page line's count is the number of indented command lines below it.
awk '/^page /{ if (n != "" && n != c) bad = 1; n = $3; c = 0; next } /^  comm/{ c++; next } { bad = 1 }
     END { if (n != c) bad = 1; exit bad }' "$W/demo.txt" || vt_fail "a page's count does not match its command lines"
grep -q '^  commText .*text="Text printed without a tab set\.\.\."' "$W/demo.txt" ||
    vt_fail "the demonstration's first text is not among its commands"
[ -z "$(ls -A "$W" | grep -v '^demo.txt$\|^err.txt$\|^home$\|^runtime$')" ] || vt_fail "--dump wrote files: $(ls "$W")"

# --- The schedule with the loan's values: its title and the last row's date are recorded texts. ---
"$APP" --amount 10000 --interest 2 --period Mensual --term 12 --date 2023-01-31 --dump >"$W/loan.txt" 2>"$W/err.txt"
rc=$?
[ "$rc" -eq 0 ] || vt_fail "the schedule's --dump exited $rc: $(cat "$W/err.txt")"
grep -q '^  commText .*text="Tabla de Amortización"' "$W/loan.txt" || vt_fail "the schedule's title is not recorded"
# Without its loan values the schedule cannot run: a usage error, nothing printed.
"$APP" --dump >"$W/none.txt" 2>"$W/err.txt"
rc=$?
[ "$rc" -eq 2 ] || vt_fail "--dump without the loan's values exited $rc, not 2"
[ ! -s "$W/none.txt" ] || vt_fail "--dump without the loan's values printed commands"
"$APP" --report millimetre --dump --pdf "$W/x.pdf" >/dev/null 2>"$W/err.txt"
rc=$?
[ "$rc" -eq 2 ] && [ ! -e "$W/x.pdf" ] || vt_fail "--dump with --pdf exited $rc or wrote the PDF"

# --- --version: the version the build was configured with. ---
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[ "$("$APP" --version)" = "vantrel-preview $version" ] || vt_fail "--version said \"$("$APP" --version)\", not $version"

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
