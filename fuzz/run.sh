#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs each.
#
#   fuzz/run.sh [SECONDS | --smoke] [TARGET ...]
#
# SECONDS is the time per target (default 60); --smoke runs every target for about 15 s in all, for CI.
# Without TARGETs all of them run. The exit status is non-zero when any target crashed, leaked, tripped a
# sanitizer or hung; the input that did it is kept as <build>/artifacts/<target>-crash-... and replays
# with <build>/fuzz/<target> <that file>. New inputs found go to <build>/corpus/<target>; the small seed
# corpora in fuzz/corpus/ are only read.
#
# Environment: VANTREL_FUZZ_BUILD (build directory, default build-fuzz), VANTREL_FUZZ_FLAGS (more
# libFuzzer flags, e.g. "-jobs=1 -workers=1"), JOBS (build parallelism).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh

ALL_TARGETS=(fuzz_print_run fuzz_page_number_format fuzz_number_text fuzz_picture_load fuzz_pdf_canvas fuzz_batch_list)
BUILD="${VANTREL_FUZZ_BUILD:-build-fuzz}"

seconds=60
smoke=0
if [ "${1:-}" = "--smoke" ]; then
    smoke=1
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")
if [ "$smoke" = 1 ]; then
    seconds=$((15 / ${#targets[@]}))
    [ "$seconds" -ge 1 ] || seconds=1
fi

if ! command -v clang++ >/dev/null; then
    echo "fuzz/run.sh: clang++ is not installed (scripts/setup.sh installs it)" >&2
    exit 2
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTREL_FUZZ=ON -DVANTREL_SANITIZE=ON -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target "${targets[@]}"

# A smaller quarantine than the default keeps long runs within the memory limit on a shared machine.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$BUILD/artifacts"

failed=()
for target in "${targets[@]}"; do
    if [ ! -d "fuzz/corpus/$target" ]; then
        echo "fuzz/run.sh: unknown target $target" >&2
        exit 2
    fi
    mkdir -p "$BUILD/corpus/$target"
    echo "== $target: ${seconds}s"
    # Counted too, since with -fork and -ignore_crashes libFuzzer goes on after a crash and exits 0.
    before=$(find "$BUILD/artifacts" -name "$target-*" | wc -l)
    status=0
    # shellcheck disable=SC2086
    "$BUILD/fuzz/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$BUILD/artifacts/$target-" ${VANTREL_FUZZ_FLAGS:-} \
        "$BUILD/corpus/$target" "fuzz/corpus/$target" 2>"$BUILD/$target.log" || status=$?
    after=$(find "$BUILD/artifacts" -name "$target-*" | wc -l)
    if [ "$status" != 0 ] || [ "$after" != "$before" ]; then
        tail -n 60 "$BUILD/$target.log" >&2
        failed+=("$target")
    else
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$BUILD/$target.log" | tail -n 2 || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz/run.sh: failed: ${failed[*]} (logs in $BUILD/<target>.log, inputs in $BUILD/artifacts/)" >&2
    exit 1
fi
echo "fuzz/run.sh: all targets ran clean"
