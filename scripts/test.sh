#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds and runs the whole test suite headless; checks one printed schedule
# under valgrind memcheck; runs the suite again under AddressSanitizer + UndefinedBehaviorSanitizer +
# LeakSanitizer; runs two print runs at once under ThreadSanitizer; and gives each fuzz target a short
# run. Skip passes with VANTREL_VALGRIND=0, VANTREL_SANITIZE=0, VANTREL_TSAN=0 or VANTREL_FUZZ=0.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
export QT_QPA_PLATFORM=offscreen

# The tree keeps the committed .clang-format; a file that drifts fails here, before the long build.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
else
    find include src tests bench fuzz examples \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

# Every source file names its licence in its first lines (after a #! line).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    unlicensed=$(git ls-files -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' '*.in' .ci/run |
        while read -r f; do head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)
    if [ -n "$unlicensed" ]; then
        echo "These files lack an SPDX-License-Identifier line at the top:" >&2
        echo "$unlicensed" >&2
        exit 1
    fi
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS" --timeout 600)

if [ "${VANTREL_VALGRIND:-1}" != 0 ]; then
    bash scripts/valgrind_check.sh build/vantrel-preview
fi

if [ "${VANTREL_SANITIZE:-1}" != 0 ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DVANTREL_SANITIZE=ON \
        -DVANTREL_BUILD_BENCH=OFF >/dev/null
    cmake --build build-asan -j"$JOBS" --target vantrel_tests
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ./build-asan/vantrel_tests --gtest_brief=1
fi

# Two print runs at once on two threads, pages read while they are recorded, and reports printed
# while they are recorded, under
# ThreadSanitizer: only those programs and the libraries they need are built. Skipped where the compiler has no ThreadSanitizer.
if [ "${VANTREL_TSAN:-1}" != 0 ]; then
    probe=$(mktemp -d)
    if echo 'int main() { return 0; }' | c++ -fsanitize=thread -x c++ - -o "$probe/probe" 2>/dev/null &&
        "$probe/probe" 2>/dev/null; then
        cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DVANTREL_TSAN=ON \
            -DVANTREL_BUILD_BENCH=OFF >/dev/null
        cmake --build build-tsan -j"$JOBS" --target two_runs page_reader print_while_recording
        for program in two_runs page_reader print_while_recording; do
            env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS \
                TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build-tsan/$program
        done
    else
        echo "ThreadSanitizer is not available with this compiler: the two-runs check under it is skipped"
    fi
    rm -rf "$probe"
fi

if [ "${VANTREL_FUZZ:-1}" != 0 ]; then
    env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS bash fuzz/run.sh --smoke
fi
