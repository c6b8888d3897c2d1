#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite headless; then the same suite again
# under AddressSanitizer + UndefinedBehaviorSanitizer (skip that pass with VANTREL_SANITIZE=0).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS" --timeout 600)

if [ "${VANTREL_SANITIZE:-1}" != 0 ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DVANTREL_SANITIZE=ON \
        -DVANTREL_BUILD_BENCH=OFF >/dev/null
    cmake --build build-asan -j"$JOBS" --target vantrel_tests
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ./build-asan/vantrel_tests --gtest_brief=1
fi
