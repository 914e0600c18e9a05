#!/usr/bin/env bash
# Installs what the tests need, checks the layers of src/, builds with
# warnings as errors, runs the whole suite, then builds and runs it again
# under AddressSanitizer and UndefinedBehaviorSanitizer, builds the optimised
# benchmarks and runs them briefly, and ends with a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# No file includes from a folder above its own; SDL and the system's headers
# stay in the platform layer.
bash scripts/check-layers.sh

cmake -S . -B build -DTEKO_WERROR=ON
cmake --build build -j"$jobs"
# The end-to-end tests wait for what they check, so a failing test fails.
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DTEKO_WERROR=ON -DTEKO_SANITIZE=ON -DTEKO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")

# The optimised build the benchmarks are measured with, where the compiler
# looks deeper and warns of more, and a short run of its traffic benchmarks.
cmake -S . -B build-release -DTEKO_WERROR=ON -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j"$jobs"
TEKO_BENCH_ITERATIONS=20 build-release/teko_bench --benchmark_filter='Traffic|Todays'

# A short, fixed fuzzing run of packet intake, the configuration reader and the KISS receiver
# (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
bash fuzz/run.sh 20000
