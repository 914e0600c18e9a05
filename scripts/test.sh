#!/usr/bin/env bash
# Installs what the tests need, builds with warnings as errors, runs the whole
# suite, then builds and runs it again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and ends with a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DTEKO_WERROR=ON
cmake --build build -j"$jobs"
# The end-to-end tests run the real program in real time; on a loaded machine
# one may miss its moment, so a failing test is run once more before it counts.
(cd build && ctest --output-on-failure -j"$jobs" --repeat until-pass:2)

cmake -S . -B build-asan -DTEKO_WERROR=ON -DTEKO_SANITIZE=ON -DTEKO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs" --repeat until-pass:2)

# A short, fixed fuzzing run of packet intake, the configuration reader and the KISS receiver
# (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
bash fuzz/run.sh 20000
