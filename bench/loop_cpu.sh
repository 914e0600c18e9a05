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
#
# STEP=SECONDS also prints the CPU time per line of every STEP seconds of
# the run (each step's lines counted from the traffic's rate), so that a long
# run shows whether a line costs more late in the run than early in it.
# GEN=1 has the simulator generate the traffic as it goes instead of
# replaying a capture made first (a capture holds only a few seconds at
# 100,000 lines a second): lines, drops and the per-step figures then come
# from the simulator's own counts at the start and at the end of the
# measured time, and the acknowledgements are not counted.
# WINDOW=1 runs teko with its window on a private Xvfb server (SDL's dummy
# audio driver standing in for a sound card) instead of headless; the
# server's screen is SCREEN pixels (default 1920x1080, where the window is
# 1280x960), and the window takes the largest whole multiple of 640x480
# that fits in nine tenths of it.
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
xpid=
cleanup() {
    [ -n "$tekopid" ] && kill "$tekopid" 2>/dev/null || true
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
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
if [ -n "${GEN:-}" ]; then
    "$sim" --generator --seed 2026 --stations 24 --rate 100000 --call N0CALL --speed "$speed" \
        --log "$work/tnc.log" --duration $((lead + seconds + 5)) >"$work/sim.out" &
    simpid=$!
    lines=0
    messages=0
else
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
fi
for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
done
pty=$(head -1 "$work/sim.out")
case "$pty" in /dev/*) ;; *) echo "loop_cpu: the simulator named no terminal" >&2; exit 2 ;; esac

how=--headless
if [ -n "${WINDOW:-}" ]; then
    command -v Xvfb >/dev/null 2>&1 || { echo "loop_cpu: WINDOW=1 needs Xvfb" >&2; exit 2; }
    Xvfb -displayfd 3 -screen 0 "${SCREEN:-1920x1080}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xpid=$!
    for _ in $(seq 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "loop_cpu: Xvfb did not start" >&2; exit 2; }
    DISPLAY=:$(head -1 "$work/display")
    SDL_AUDIODRIVER=dummy
    export DISPLAY SDL_AUDIODRIVER
    how=
fi
# shellcheck disable=SC2086
"$teko" $how --data "$work/data" --com1 "$pty" >"$work/teko.out" 2>&1 &
tekopid=$!
ticks() { awk '{print $14 + $15}' "/proc/$tekopid/stat"; }
# The main thread alone (the sound system runs a thread of its own while
# tones play).
main_ticks() { awk '{print $14 + $15}' "/proc/$tekopid/task/$tekopid/stat"; }
# The simulator's counts so far, its Nth report: "SENT DROPPED" (lines
# sent, lines dropped).
sim_counts() {
    kill -USR1 "$simpid"
    for _ in $(seq 50); do
        [ "$(grep -c '^teko-tnc-sim:' "$work/sim.out")" -ge "$1" ] && break
        sleep 0.1
    done
    grep '^teko-tnc-sim:' "$work/sim.out" | sed -n "${1}p" |
        awk '{ print $2 + 0, $6 + 0 }'
}
sleep $((lead - 1))
before=$(ticks)
report=0
if [ -n "${GEN:-}" ]; then
    report=1
    counts_before=$(sim_counts $report)
fi
hz=$(getconf CLK_TCK)
if [ -n "${STEP:-}" ]; then
    # The first second of the measured time has no traffic yet, the last
    # two none any more: the steps run over the traffic's own seconds.
    sleep 1
    left=$seconds
    at=0
    last=$(ticks)
    sent_last=
    [ -n "${GEN:-}" ] && sent_last=$(echo "$counts_before" | awk '{ print $1 }')
    while [ "$left" -gt 0 ]; do
        step=$STEP
        [ "$step" -gt "$left" ] && step=$left
        sleep "$step"
        now=$(ticks)
        # The step's lines: the simulator's count, else the traffic's rate.
        n=$((rate * step))
        dropped=
        if [ -n "${GEN:-}" ]; then
            report=$((report + 1))
            set -- $(sim_counts $report)
            n=$(($1 - sent_last))
            sent_last=$1
            dropped=", $2 dropped so far"
        fi
        awk -v t=$((now - last)) -v hz="$hz" -v n="$n" -v a="$at" -v b=$((at + step)) -v d="$dropped" 'BEGIN {
            printf "loop_cpu: seconds %4d-%-4d %d lines, %.2f s of CPU = %.2f us per line%s\n", a, b, n, t / hz, 1e6 * t / hz / (n > 0 ? n : 1), d
        }'
        last=$now
        at=$((at + step))
        left=$((left - step))
    done
    sleep 1
else
    sleep $((seconds + 2))
fi
kill -0 "$tekopid" 2>/dev/null || { echo "loop_cpu: teko ended early:" >&2; cat "$work/teko.out" >&2; exit 2; }
after=$(ticks)
main_after=$(main_ticks)
[ -n "${KEEP:-}" ] && kill -USR1 "$tekopid" && sleep 1
acks=$(grep -Eo ":(ack|rej)[0-9A-Za-z]*" "$work/tnc.log" | wc -l)
# The simulator says what became of the lines while the station still runs.
if [ -n "${GEN:-}" ]; then
    counts_after=$(sim_counts $((report + 1)))
    set -- $counts_before $counts_after
    lines=$(($3 - $1))
    delivery="loop_cpu: simulator: $lines monitored lines sent in the measured time, $(($4 - $2)) dropped"
else
    kill -USR1 "$simpid"
    for _ in $(seq 50); do
        grep -q '^teko-tnc-sim:' "$work/sim.out" && break
        sleep 0.1
    done
    delivery=$(grep -m1 '^teko-tnc-sim:' "$work/sim.out" | sed 's/^teko-tnc-sim: /loop_cpu: simulator: /')
fi

awk -v t=$((after - before)) -v m=$((main_after - main_before)) -v hz="$hz" -v n="$lines" -v s="$seconds" -v acks="$acks" -v msgs="$messages" 'BEGIN {
    cpu = t / hz
    printf "loop_cpu: %d lines in %d s (%.0f lines/s): %.2f s of CPU = %.2f us per line\n", n, s, n / s, cpu, 1e6 * cpu / n
    printf "loop_cpu: of which the main thread %.2f s = %.2f us per line\n", m / hz, 1e6 * m / hz / n
    if (msgs > 0) printf "loop_cpu: %d acknowledgements (or rejections) sent for %d messages to N0CALL\n", acks, msgs
}'
echo "${delivery:-loop_cpu: the simulator said nothing of its lines}"
