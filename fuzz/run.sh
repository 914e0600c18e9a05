#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz/ (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each one for N inputs.
#   fuzz/run.sh 1000000          every fuzzer, a million inputs each
#   fuzz/run.sh 20000 intake     only fuzz/intake_fuzz.cpp
# New inputs go to build-fuzz/corpus/NAME; the small seed corpus in
# fuzz/corpus/NAME is read, never written.
set -euo pipefail
runs="${1:-100000}"
only="${2:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
flags="$flags -fsanitize-coverage-ignorelist=$root/fuzz/coverage_ignore.txt"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DTEKO_FUZZ=ON -DTEKO_BENCH=OFF -DTEKO_WERROR=OFF >/dev/null

names=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  if [ -z "$only" ] || [ "$name" = "${only}_fuzz" ] || [ "$name" = "$only" ]; then
    names+=("$name")
  fi
done
[ ${#names[@]} -gt 0 ] || { echo "fuzz/run.sh: no fuzzer named $only" >&2; exit 2; }

cmake --build "$build" -j6 --target "${names[@]}"
for name in "${names[@]}"; do
  mkdir -p "$build/corpus/$name" "$root/fuzz/corpus/$name"
  echo "== $name: $runs inputs"
  "$build/fuzz/$name" -runs="$runs" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$build/corpus/$name" "$root/fuzz/corpus/$name"
done
