#!/usr/bin/env bash
# Installs what the station needs, builds it and starts it on the demo
# configuration in data/demo, its TNC the simulated one replaying recorded
# traffic. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target teko
exec ./build/teko --demo "$@"
