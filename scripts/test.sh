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
# The end-to-end tests wait for what they check, so a failing test fails.
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DTEKO_WERROR=ON -DTEKO_SANITIZE=ON -DTEKO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")

# A short, fixed fuzzing run of packet intake, the configuration reader and the KISS receiver
# (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
bash fuzz/run.sh 20000
