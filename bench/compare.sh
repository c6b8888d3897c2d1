#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks in Release and runs the tabular report of the library against its peers in one
# run, alternating the implementations round by round; checks every PDF; prints wall time, CPU time, peak
# memory and the ratios ours / peer, then the page-flip figures against the raw Qt floor.
#
# Environment (all optional):
#   BENCH_PEERS         the peers' folder (default: ../shared/bench-peers beside the repository)
#   BENCH_N             page counts (default: "100 1000 10000"; add 100000 for the long curve)
#   BENCH_ROUNDS        rounds per page count up to 1000 pages (default: 3)
#   BENCH_ROUNDS_LARGE  rounds per page count above 1000 pages (default: 1)
#   BENCH_RENDERS       page flips per flip measurement (default: 1000)
#   BENCH_FLIP_ROUNDS   rounds of flip measurements (default: 3)
#   BUILD_DIR           the build folder (default: build-bench in the repository)
#   BENCH_OURS          an already built bench-tabular to run instead of building one
#   BENCH_IMPLS         which of ours, ours-after, rl-std, rl-ttf, qt-raw, cairo, hpdf to run (default: all);
#                       ours-after is ours printing after recording instead of while it records
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PEERS=${BENCH_PEERS:-$REPO/../shared/bench-peers}
NS=${BENCH_N:-100 1000 10000}
ROUNDS=${BENCH_ROUNDS:-3}
ROUNDS_LARGE=${BENCH_ROUNDS_LARGE:-1}
RENDERS=${BENCH_RENDERS:-1000}
FLIP_ROUNDS=${BENCH_FLIP_ROUNDS:-3}
BUILD=${BUILD_DIR:-$REPO/build-bench}
IMPLS=" ${BENCH_IMPLS:-ours ours-after rl-std rl-ttf qt-raw cairo hpdf} "
PY=/usr/bin/python3
TIME=/usr/bin/time

for value in $NS $ROUNDS $ROUNDS_LARGE $RENDERS $FLIP_ROUNDS; do
    [[ $value =~ ^[1-9][0-9]*$ ]] || { echo "compare.sh: '$value' is not a positive whole number" >&2; exit 2; }
done
if [[ ! -f $PEERS/report_rl.py || ! -f $PEERS/perfqt.cpp || ! -f $PEERS/check.py ]]; then
    echo "compare.sh: no peers in '$PEERS' (set BENCH_PEERS to the bench-peers folder)" >&2
    exit 2
fi
PEERS=$(cd "$PEERS" && pwd)

# What the run needs beyond the build: ReportLab for its peers, cairo and libharu for the C peers,
# poppler for check.py, GNU time.
missing=""
$PY -c 'import reportlab' 2>/dev/null || missing="$missing python3-reportlab"
pkg-config --exists cairo 2>/dev/null || missing="$missing libcairo2-dev"
[[ -e /usr/include/hpdf.h ]] || missing="$missing libhpdf-dev"
command -v pdftotext >/dev/null 2>&1 || missing="$missing poppler-utils"
[[ -x $TIME ]] || missing="$missing time"
if [[ -n $missing ]]; then
    SUDO=""
    [[ $(id -u) -eq 0 ]] || SUDO=sudo
    for _ in 1 2 3 4 5; do $SUDO apt-get update >/dev/null && break || sleep 5; done
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y \
        --no-install-recommends $missing >/dev/null
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

GENERATOR=()
command -v ninja >/dev/null 2>&1 && GENERATOR=(-G Ninja)
if [[ -n ${BENCH_OURS:-} ]]; then
    [[ -x $BENCH_OURS ]] || { echo "compare.sh: BENCH_OURS '$BENCH_OURS' is not a program" >&2; exit 2; }
    OURS=$(realpath "$BENCH_OURS")
else
    echo "== building (Release) in $BUILD" >&2
    cmake -S "$REPO" -B "$BUILD" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF \
        -DVANTREL_BUILD_BENCH=ON >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log" >&2; exit 1; }
    cmake --build "$BUILD" --target bench-tabular -j"$(nproc)" >"$WORK/build.log" 2>&1 ||
        { cat "$WORK/build.log" >&2; exit 1; }
    OURS=$BUILD/bench/bench-tabular
fi
echo "== building the peers (perfqt, report_cairo, report_hpdf)" >&2
cmake -S "$PEERS" -B "$WORK/peers" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release >"$WORK/peers.log" 2>&1 &&
    cmake --build "$WORK/peers" -j"$(nproc)" >>"$WORK/peers.log" 2>&1 || { cat "$WORK/peers.log" >&2; exit 1; }
PERFQT=$WORK/peers/perfqt
CAIRO=$WORK/peers/report_cairo
HPDF=$WORK/peers/report_hpdf
for peer in "$CAIRO" "$HPDF"; do
    [[ -x $peer ]] || { echo "compare.sh: $(basename "$peer") was not built (see $WORK/peers.log)" >&2; exit 1; }
done

RESULTS=$WORK/results.tsv
FAILED=0

# run NAME N ROUND COMMAND...: runs one PDF job under GNU time, checks its PDF and appends a result row.
run() {
    local name=$1 n=$2 round=$3
    shift 3
    [[ $IMPLS == *" $name "* ]] || return 0
    local pdf=$WORK/$name-$n.pdf stats=$WORK/time.txt
    rm -f "$pdf"
    local status=ok
    if ! (cd "$WORK" && "$TIME" -v -o "$stats" "${@/@PDF@/$pdf}" >"$WORK/run.log" 2>&1); then
        status=failed
        sed 's/^/    /' "$WORK/run.log" >&2
    elif ! $PY "$PEERS/check.py" "$pdf" "$n" >"$WORK/check.log" 2>&1; then
        status=invalid
        sed 's/^/    /' "$WORK/check.log" >&2
    fi
    [[ $status == ok ]] || FAILED=1
    local wall cpu rss size
    size=$(stat -c %s "$pdf" 2>/dev/null || echo 0)
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$stats")
    cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {print u + s}' "$stats")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$stats")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' pdf "$name" "$n" "$round" "$wall" "$cpu $rss $size" "$status" >>"$RESULTS"
    printf '  %-10s N=%-6s round %s: %6.2f s wall, %6.2f s CPU, %5.0f MiB, %7.2f MB  %s\n' "$name" "$n" "$round" \
        "$wall" "$cpu" "$(awk -v k="$rss" 'BEGIN {print k / 1024}')" "$(awk -v b="$size" 'BEGIN {print b / 1e6}')" \
        "$status" >&2
    rm -f "$pdf"
}

# flip NAME ZOOM ROUND COMMAND...: one in-process page-flip measurement (microseconds per page).
flip() {
    local name=$1 zoom=$2 round=$3
    shift 3
    [[ $IMPLS == *" $name "* ]] || return 0
    local us
    if ! us=$("$@" 2>"$WORK/flip.log" | sed -n 's/.*per_page_us=\([0-9.]*\).*/\1/p') || [[ -z $us ]]; then
        sed 's/^/    /' "$WORK/flip.log" >&2
        FAILED=1
        us=nan
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' flip "$name" "$zoom" "$round" "$us" "- -" ok >>"$RESULTS"
    printf '  flip %-7s zoom %s round %s: %8.1f us per page\n' "$name" "$zoom" "$round" "$us" >&2
}

echo "== record + PDF, N = $NS" >&2
for n in $NS; do
    rounds=$ROUNDS
    ((n <= 1000)) || rounds=$ROUNDS_LARGE
    for ((round = 1; round <= rounds; round++)); do
        run ours "$n" "$round" "$OURS" @PDF@ "$n"
        run ours-after "$n" "$round" env VANTREL_BENCH_PRINT_AFTER=1 "$OURS" @PDF@ "$n"
        run rl-std "$n" "$round" "$PY" "$PEERS/report_rl.py" @PDF@ "$n" std
        run rl-ttf "$n" "$round" "$PY" "$PEERS/report_rl.py" @PDF@ "$n" ttf
        run qt-raw "$n" "$round" "$PERFQT" pdf @PDF@ "$n" 1200 writer rect
        run cairo "$n" "$round" "$CAIRO" @PDF@ "$n"
        run hpdf "$n" "$round" "$HPDF" @PDF@ "$n"
    done
done

echo "== page flip, $RENDERS renders" >&2
for ((round = 1; round <= FLIP_ROUNDS; round++)); do
    for zoom in 1.0 0.52; do
        flip ours "$zoom" "$round" "$OURS" --flip "$zoom" "$RENDERS"
        flip qt-raw "$zoom" "$round" "$PERFQT" image "$RENDERS" "$zoom" rect reuse
    done
done

echo
echo "Tabular report, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
$PY - "$RESULTS" <<'PYEOF'
import statistics
import sys

rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
pdf, flips = {}, {}
for kind, name, n, _round, a, b, status in rows:
    if kind == "pdf":
        cpu, rss, size = b.split()
        pdf.setdefault((int(n), name), []).append((float(a), float(cpu), float(rss) / 1024, float(size) / 1e6,
                                                   status))
    else:
        flips.setdefault((float(n), name), []).append(float(a))

def med(values):
    return statistics.median(values) if values else float("nan")

peers = ["ours-after", "cairo", "hpdf", "rl-std", "rl-ttf", "qt-raw"]
print()
print("record + PDF (medians of the rounds)")
print("%-7s %-10s %9s %9s %9s %9s   %s" % ("N", "impl", "wall s", "CPU s", "peak MiB", "file MB",
                                         "ours/peer: wall  CPU  peak  file"))
for n in sorted({k[0] for k in pdf}):
    stats = {}
    for name in ["ours"] + peers:
        runs = pdf.get((n, name), [])
        if not runs:
            continue
        stats[name] = tuple(med([r[i] for r in runs]) for i in range(4))
        bad = [r[4] for r in runs if r[4] != "ok"]
        wall, cpu, peak, size = stats[name]
        ratio = ""
        if name != "ours" and "ours" in stats:
            o = stats["ours"]
            ratio = "%5.2f  %5.2f  %5.2f  %5.2f" % tuple(
                mine / theirs if theirs else float("nan") for mine, theirs in zip(o, stats[name]))
        print("%-7d %-10s %9.2f %9.2f %9.1f %9.2f   %s%s" % (n, name, wall, cpu, peak, size, ratio,
                                                          "  (" + ",".join(bad) + ")" if bad else ""))
print()
print("page flip, in-process, us per page (medians)")
print("%-6s %10s %10s %8s" % ("zoom", "ours", "qt-raw", "ratio"))
for zoom in sorted({k[0] for k in flips}, reverse=True):
    o, r = med(flips.get((zoom, "ours"), [])), med(flips.get((zoom, "qt-raw"), []))
    print("%-6.2f %10.1f %10.1f %8.2f" % (zoom, o, r, o / r if r else float("nan")))
PYEOF

if ((FAILED)); then
    echo "compare.sh: some runs failed or wrote an invalid PDF (see above)" >&2
    exit 1
fi
