#!/bin/sh
# Measures the CPU time an idle station uses: runs the real teko headless on
# a copy of the shipped data for a while (no TNC traffic, no keys) and reads
# its user and system time from /proc. The idle polling loop must stay under
# 1% of one core.
#
#   bench/idle_cpu.sh [path/to/teko] [seconds]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
teko=${1:-$here/build/teko}
seconds=${2:-10}
limit_percent=1

[ -x "$teko" ] || { echo "idle_cpu: no teko binary at $teko (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/data" "$work/data"

"$teko" --headless --data "$work/data" >"$work/out.txt" 2>&1 &
pid=$!
sleep 1  # start-up is not idle time
start_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep "$seconds"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_cpu: teko ended early:" >&2
    cat "$work/out.txt" >&2
    exit 2
fi
end_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
kill "$pid"
wait "$pid" 2>/dev/null || true

hz=$(getconf CLK_TCK)
awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v s="$seconds" -v limit="$limit_percent" 'BEGIN {
    cpu = t / hz
    pct = 100 * cpu / s
    printf "idle_cpu: %.2f s of CPU in %d s of running = %.2f%% of one core (limit %d%%)\n", cpu, s, pct, limit
    exit (pct < limit) ? 0 : 1
}'
