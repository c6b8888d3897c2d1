#!/usr/bin/env bash
# The program in odd surroundings: locales whose digits are not ASCII.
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

[ "$VT_FAILED" -eq 0 ] && echo "PASS"
exit "$VT_FAILED"
