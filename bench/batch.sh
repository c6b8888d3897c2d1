#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Batch mode against the way a user prints many schedules today, in one run: a shell loop over the
# single-loan command (`vantrel-preview ... --pdf F`, one process a loan) on a sample, its rate
# extrapolated, then `--batch` on 1000 and on 10 000 loans with every core. Prints loans a second, wall
# and CPU time and peak memory (max RSS, from /usr/bin/time -v) for each, and the batch's speed-up over
# the loop. Not a test: run it by hand, on a machine left alone meanwhile.
#
# Environment (all optional):
#   BENCH_APP     the program (default: build/vantrel-preview in the repository)
#   BENCH_LOANS   the large batch's size (default: 10000; the small one is a tenth of it)
#   BENCH_SAMPLE  loans of the shell loop (default: 200)
#   BENCH_JOBS    --jobs of the batch (default: the number of processors)
#   BENCH_DIR     where the lists and the files go (default: a temporary folder, removed at the end)
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
APP=${BENCH_APP:-$REPO/build/vantrel-preview}
LOANS=${BENCH_LOANS:-10000}
SAMPLE=${BENCH_SAMPLE:-200}
JOBS=${BENCH_JOBS:-$(nproc)}
TIME=/usr/bin/time

for value in $LOANS $SAMPLE $JOBS; do
    [[ $value =~ ^[1-9][0-9]*$ ]] || { echo "batch.sh: '$value' is not a positive whole number" >&2; exit 2; }
done
[[ -x $APP ]] || { echo "batch.sh: no program at '$APP' (build it, or set BENCH_APP)" >&2; exit 2; }
[[ -x $TIME ]] || { echo "batch.sh: $TIME is missing (apt-get install time)" >&2; exit 2; }

if [[ -n ${BENCH_DIR:-} ]]; then
    WORK=$BENCH_DIR
    mkdir -p "$WORK"
else
    WORK=$(mktemp -d /tmp/vantrel-bench-batch.XXXXXX)
    trap 'rm -rf "$WORK"' EXIT
fi
export QT_QPA_PLATFORM=offscreen LC_ALL=C
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# N loans with terms spread over the whole range the term takes (12 to 30 payments: the form's and
# --term's limit), five periods, amounts and rates varied; the same list each run.
make_list() {
    awk -v n="$1" 'BEGIN {
        split("Diario Semanal Quincenal Mensual Anual", period, " ")
        print "id,date,amount,interest,period,term"
        for (i = 0; i < n; i++)
            printf "loan-%05d,2023-%02d-%02d,%d,%d,%s,%d\n", i, i % 12 + 1, i % 28 + 1,
                1000 + (i * 7919) % 500000, 1 + i % 5, period[i % 5 + 1], 12 + i % 19
    }' >"$2"
}

# Wall seconds, CPU seconds and max RSS (KiB) of the command, from time -v.
measure() {
    local log=$1
    shift
    "$TIME" -v -o "$log" "$@"
}
field() { awk -F': ' -v k="$2" 'index($0, k) { print $2 }' "$1"; }
wall_seconds() {
    field "$1" 'Elapsed (wall clock) time' | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }'
}
cpu_seconds() { calc "$(field "$1" 'User time (seconds)') + $(field "$1" 'System time (seconds)')"; }
calc() { awk "BEGIN { print $1 }"; }

echo "machine: $(nproc) processors, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "program: $APP ($("$APP" --version))"

# 1. The loop a user writes today, one process a loan, on the first SAMPLE loans.
make_list "$SAMPLE" "$WORK/sample.csv"
mkdir -p "$WORK/loop"
cat >"$WORK/loop.sh" <<'EOF'
set -e
tail -n +2 "$1" | while IFS=, read -r id date amount interest period term; do
    "$2" --date "$date" --amount "$amount" --interest "$interest" --period "$period" --term "$term" \
        --pdf "$3/$id.pdf"
done
EOF
start=$(date +%s.%N)
measure "$WORK/loop.time" bash "$WORK/loop.sh" "$WORK/sample.csv" "$APP" "$WORK/loop"
loop_wall=$(calc "$(date +%s.%N) - $start")
loop_rate=$(calc "$SAMPLE / $loop_wall")
printf 'loop     %6d loans  %8.2f s wall  %8.2f s CPU  %8.1f loans/s  max RSS %6d KiB (one process)\n' \
    "$SAMPLE" "$loop_wall" "$(cpu_seconds "$WORK/loop.time")" "$loop_rate" "$(field "$WORK/loop.time" 'Maximum resident')"

# 2. The batch, a tenth of the loans and then all of them, every core.
small=$((LOANS / 10))
for n in $small $LOANS; do
    [[ $n -ge 1 ]] || continue
    make_list "$n" "$WORK/list-$n.csv"
    rm -rf "$WORK/batch-$n"
    start=$(date +%s.%N)
    measure "$WORK/batch-$n.time" "$APP" --batch "$WORK/list-$n.csv" --out "$WORK/batch-$n" --jobs "$JOBS" \
        >"$WORK/batch-$n.out" 2>/dev/null
    wall=$(calc "$(date +%s.%N) - $start")
    made=$(find "$WORK/batch-$n" -name '*.pdf' | wc -l)
    [[ $made -eq $n ]] || { echo "batch.sh: the batch of $n made $made files" >&2; exit 1; }
    rate=$(calc "$n / $wall")
    printf 'batch    %6d loans  %8.2f s wall  %8.2f s CPU  %8.1f loans/s  max RSS %6d KiB  %5.1fx the loop\n' \
        "$n" "$wall" "$(cpu_seconds "$WORK/batch-$n.time")" "$rate" "$(field "$WORK/batch-$n.time" 'Maximum resident')" \
        "$(calc "$rate / $loop_rate")"
    echo "         $(head -1 "$WORK/batch-$n.out")"
done
echo "loop for $LOANS loans, extrapolated: $(calc "$LOANS / $loop_rate" | xargs printf '%.0f') s"
