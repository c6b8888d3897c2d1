#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in odd surroundings and with odd values from outside: locales whose digits are not ASCII,
# numbers longer than the form's fields, a display that is not there.
# Usage: bash app_environment.sh <path-to-vantrel-preview> <build-dir>
set -u
# shellcheck source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

APP=$1
vt_begin environment
W=$VT_WORK
LOAN=(--amount 10000 --interest 2 --period Mensual --term 30 --date 2023-01-31)

# --- Native digits: Qt takes the locale from the environment with its own data, installed or not. ---
# The term box writes 30 in the locale's digits; the schedule must still run, all 30 rows.
for locale in ar_EG fa_IR bn_BD mr_IN ne_NP my_MM; do
    LC_ALL=$locale.UTF-8 LANG=$locale.UTF-8 "$APP" "${LOAN[@]}" --csv "$W/rows.csv" 2>"$W/err.txt"
    rc=$?
    [ "$rc" -eq 0 ] || vt_fail "$locale: exited $rc: $(grep -v 'OpenType support missing' "$W/err.txt")"
    [ "$(wc -l <"$W/rows.csv")" -eq 31 ] || vt_fail "$locale: not a heading and 30 rows"
    rm -f "$W/rows.csv"
done

# --- A number longer than the form's field (32767 characters): never computed cut. ---
# 40000 zeros and a 2 per cent: each row's interest is 2 % of the balance, as with --interest 2.
zeros=$(head -c 40000 /dev/zero | tr '\0' 0)
"$APP" --amount 10000 --interest "${zeros}2" --period Mensual --term 3 --csv "$W/long.csv" 2>"$W/err.txt"
rc=$?
[ "$rc" -eq 0 ] || vt_fail "--interest of 40001 characters exited $rc: $(head -c 300 "$W/err.txt")"
"$APP" --amount 10000 --interest 2 --period Mensual --term 3 --csv "$W/short.csv" 2>"$W/err.txt"
cmp -s "$W/long.csv" "$W/short.csv" || vt_fail "--interest 000...02 did not compute as --interest 2"
"$APP" --amount "$(head -c 40000 /dev/zero | tr '\0' 9)" --interest 2 --period Mensual --csv "$W/huge.csv" 2>"$W/err.txt"
rc=$?
[ "$rc" -eq 2 ] || vt_fail "--amount of 40000 nines exited $rc, not 2"
[ ! -e "$W/huge.csv" ] || vt_fail "--amount of 40000 nines wrote the CSV"

# --- A stale DISPLAY (no server behind it) or an unknown platform: never an abort. ---
# With an output option the run needs no display and draws offscreen; without one it ends with exit 3
# and the message docs/command-line.md shows.
stale=:4999
while [ -e "/tmp/.X11-unix/X${stale#:}" ]; do stale=:$((${stale#:} + 1)); done
cd "$W" || exit 1
while IFS='|' read -r name env output expect; do
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $env "$APP" "${LOAN[@]}" $output \
        >"$W/out.txt" 2>"$W/err.txt"
    rc=$?
    [ "$rc" -eq "$expect" ] || vt_fail "$name: exited $rc, not $expect: $(cat "$W/err.txt")"
    if [ "$expect" -eq 3 ]; then
        grep -Fq "vantrel-preview: the display cannot be opened" "$W/err.txt" ||
            vt_fail "$name: not the message docs/command-line.md shows: $(cat "$W/err.txt")"
    else
        [ -s "$W/display.pdf" ] || vt_fail "$name: no PDF"
    fi
    rm -f "$W/display.pdf"
done <<CASES
stale DISPLAY with --pdf|DISPLAY=$stale|--pdf display.pdf|0
stale DISPLAY and xcb asked for, with --pdf|DISPLAY=$stale QT_QPA_PLATFORM=xcb|--pdf display.pdf|0
unknown platform with --pdf|QT_QPA_PLATFORM=no-such-platform|--pdf display.pdf|0
stale DISPLAY, the form|DISPLAY=$stale||3
stale DISPLAY, --preview|DISPLAY=$stale|--preview|3
unknown platform, the form|DISPLAY=$stale QT_QPA_PLATFORM=no-such-platform||3
CASES

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
