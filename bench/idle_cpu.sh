#!/bin/sh
# What an idle station costs: runs the real teko on the demonstration (its
# simulated TNC replays the recorded traffic, a few packets a minute) for a
# while with no keys, once headless and once with its window on a private
# Xvfb server, and prints for each the CPU it used (user and system time from
# /proc), its wake-ups a second (voluntary context switches of all its
# threads) and its resident memory after start-up. With the window it also
# prints the time from start to the first map drawn (the window's first
# frame of the map screen, as the title screen is left at once here). The
# window runs with SDL's dummy audio driver unless SDL_AUDIODRIVER names
# another, so that it always has a sound device.
#
#   bench/idle_cpu.sh [path/to/teko] [seconds]
#
# Exits 1 when the headless station uses 1% of one core or more.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
teko=${1:-$here/build/teko}
seconds=${2:-10}
limit_percent=1

[ -x "$teko" ] || { echo "idle_cpu: no teko binary at $teko (build first)" >&2; exit 2; }

work=$(mktemp -d)
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$here/data" "$work/data"

# Sums user+system ticks and voluntary context switches over the threads.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

# measure NAME ARGS...: runs teko with ARGS and prints one line of figures;
# the headless CPU share is kept in $work/pct.
measure() {
    name=$1
    shift
    rm -rf "$work/run"
    cp -r "$work/data" "$work/run"
    "$teko" --demo --data "$work/run/demo" "$@" >"$work/out.txt" 2>&1 &
    pid=$!
    sleep 2  # start-up is not idle time
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "idle_cpu: teko ($name) ended early:" >&2
        cat "$work/out.txt" >&2
        exit 2
    fi
    rss=$(rss_kb "$pid")
    start_ticks=$(cpu_ticks "$pid")
    start_switches=$(switches "$pid")
    sleep "$seconds"
    end_ticks=$(cpu_ticks "$pid")
    end_switches=$(switches "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v t=$((end_ticks - start_ticks)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        -v w=$((end_switches - start_switches)) -v rss="$rss" -v name="$name" \
        -v out="$work/pct" 'BEGIN {
        cpu = t / hz
        pct = 100 * cpu / s
        printf "idle_cpu: %-8s %.2f s of CPU in %d s = %.2f%% of one core, %.1f wake-ups/s, %.1f MB resident\n", name, cpu, s, pct, w / s, rss / 1024
        if (name == "headless") print pct > out
    }'
}

measure headless --headless

if command -v Xvfb >/dev/null 2>&1; then
    # A private server on a display number of its own.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xpid=$!
    for _ in $(seq 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ -s "$work/display" ]; then
        # A sound device is always there: SDL's dummy audio driver where the
        # caller names none, so that a machine without a sound card measures
        # what the speaker costs too.
        SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
        export SDL_AUDIODRIVER
        DISPLAY=:$(head -1 "$work/display") measure window
        # Start-up to the first map: the station takes a screenshot of its
        # window's picture as soon as the map is up (--after 0 from the map).
        rm -rf "$work/run"
        cp -r "$work/data" "$work/run"
        t0=$(date +%s.%N)
        DISPLAY=:$(head -1 "$work/display") "$teko" --demo --data "$work/run/demo" \
            --screenshot "$work/first.png" --after 0 >"$work/out.txt" 2>&1 || true
        t1=$(date +%s.%N)
        shown=title; grep -q "Rng" "$work/first.txt" 2>/dev/null && shown=map
        awk -v a="$t0" -v b="$t1" -v shown="$shown" 'BEGIN { printf "idle_cpu: window   start-up to the first screenshot (of the %s): %.2f s\n", shown, b - a }'
    else
        echo "idle_cpu: Xvfb did not start; no window figures"
    fi
else
    echo "idle_cpu: no Xvfb; no window figures"
fi

awk -v limit="$limit_percent" -v f="$work/pct" 'BEGIN {
    getline pct < f
    exit (pct < limit) ? 0 : 1
}'
