#!/bin/sh
# The real program's polling loop under load: teko headless on the
# demonstration's configuration and bundled maps, its COM1: on teko-tnc-sim
# over a pseudo-terminal, which replays generated traffic (the
# demonstration's 24 stations, fixed seed) at about RATE lines a second.
# Prints teko's CPU time per line over the traffic; the lines the simulator
# sent, dropped because teko did not read them in time, and left unread
# (none of either when no line was lost); and the acknowledgements teko sent
# against the messages to this station in the traffic that it must answer
# (every one, duplicates too, with an ack or, once its table is full, a
# rejection; not acks and rejections themselves, nor lines longer than 128
# characters, which it does not read).
#
#   bench/loop_cpu.sh [build dir] [lines per second] [seconds of traffic]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rate=${2:-20000}
seconds=${3:-10}
teko=$build/teko
sim=$build/tools/tncsim/teko-tnc-sim
traffic=$build/tools/traffic/teko-traffic
for b in "$teko" "$sim" "$traffic"; do
    [ -x "$b" ] || { echo "loop_cpu: no $b (build first)" >&2; exit 2; }
done

work=$(mktemp -d)
simpid=
tekopid=
cleanup() {
    [ -n "$tekopid" ] && kill "$tekopid" 2>/dev/null || true
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null || true
    [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data/BAKS" "$work/data/HSTS" "$work/data/LOGS"
cp "$here/data/demo/CFIG313.TKO" "$here/data/demo/RESTORE.TNC" "$work/data/"
ln -s "$here/data/MAPLIST.tko" "$work/data/MAPLIST.tko"
ln -s "$here/data/MAPS" "$work/data/MAPS"

# The traffic: 1667 generated packets a second of traffic time, played
# `speed` times faster; it starts after `lead` seconds, when start-up is done.
lead=8
speed=$(awk -v r="$rate" 'BEGIN { printf "%.3f", r / 1666.67 }')
traffic_seconds=$(awk -v s="$seconds" -v k="$speed" 'BEGIN { printf "%.1f", s * k }')
"$traffic" --seed 2026 --stations 24 --rate 100000 --duration "$traffic_seconds" \
    --call N0CALL -o "$work/gen.cap"
awk -F '\t' -v lead="$lead" -v k="$speed" '
    /^#/ { print; next }
    { printf "%.1f\t%s\n", $1 + lead * k, $2 }' "$work/gen.cap" >"$work/traffic.cap"
lines=$(grep -vc '^#' "$work/traffic.cap")
messages=$(awk -F '\t' '
    /^#/ || length($2) > 128 || $2 ~ /^N0CALL[>*]/ { next }
    {
        c = index(substr($2, 7), ":"); if (c == 0) next
        info = substr($2, c + 7)
        if (substr(info, 1, 1) == ":" && substr(info, 11, 1) == ":") info = substr(info, 2)
        if (substr(info, 10, 1) != ":" || substr(info, 1, 9) != "N0CALL   ") next
        if (toupper(substr(info, 11, 3)) ~ /^(ACK|REJ)$/) next
        n++
    }
    END { print n + 0 }' "$work/traffic.cap")

"$sim" --capture "$work/traffic.cap" --once --speed "$speed" --log "$work/tnc.log" \
    --duration $((lead + seconds + 5)) >"$work/sim.out" &
simpid=$!
for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
done
pty=$(head -1 "$work/sim.out")
case "$pty" in /dev/*) ;; *) echo "loop_cpu: the simulator named no terminal" >&2; exit 2 ;; esac

"$teko" --headless --data "$work/data" --com1 "$pty" >"$work/teko.out" 2>&1 &
tekopid=$!
ticks() { awk '{print $14 + $15}' "/proc/$tekopid/stat"; }
sleep $((lead - 1))
before=$(ticks)
sleep $((seconds + 2))
kill -0 "$tekopid" 2>/dev/null || { echo "loop_cpu: teko ended early:" >&2; cat "$work/teko.out" >&2; exit 2; }
after=$(ticks)
[ -n "${KEEP:-}" ] && kill -USR1 "$tekopid" && sleep 1
acks=$(grep -Eo ":(ack|rej)[0-9A-Za-z]*" "$work/tnc.log" | wc -l)
# The simulator says what became of the lines while the station still runs.
kill -USR1 "$simpid"
for _ in $(seq 50); do
    grep -q '^teko-tnc-sim:' "$work/sim.out" && break
    sleep 0.1
done
delivery=$(grep -m1 '^teko-tnc-sim:' "$work/sim.out" | sed 's/^teko-tnc-sim: /loop_cpu: simulator: /')

hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v n="$lines" -v s="$seconds" -v acks="$acks" -v msgs="$messages" 'BEGIN {
    cpu = t / hz
    printf "loop_cpu: %d lines in %d s (%.0f lines/s): %.2f s of CPU = %.2f us per line\n", n, s, n / s, cpu, 1e6 * cpu / n
    printf "loop_cpu: %d acknowledgements (or rejections) sent for %d messages to N0CALL\n", acks, msgs
}'
echo "${delivery:-loop_cpu: the simulator said nothing of its lines}"
