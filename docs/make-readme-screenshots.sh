#!/bin/bash
# Makes the README's screenshots with the program itself: the demonstration
# station, headless, its simulated TNC replaying the demonstration traffic ten
# times faster than real time, so that a minute's run has heard ten minutes of
# the channel. Run from anywhere; writes docs/screens/{map,posits,latest}.png
# and the text rows of each screen beside it (.txt).
#
#   bash docs/make-readme-screenshots.sh          (TEKO=path/to/teko to choose the binary)
set -euo pipefail
cd "$(dirname "$0")/.."

teko=${TEKO:-build/teko}
if [ ! -x "$teko" ]; then
    cmake -S . -B build >/dev/null
    cmake --build build -j"$(nproc)" --target teko
fi

after=60  # seconds each run takes before its picture
out=docs/screens
mkdir -p "$out"

# Each run on a fresh copy of the shipped data: no backup or history of an
# earlier run comes in, and nothing is written into data/.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {
    local name=$1
    shift
    cp -a data "$work/$name"
    "$teko" --demo --headless --data "$work/$name/demo" \
        --com1 "sim:$work/$name/demo/traffic.cap,speed=10" \
        --screenshot "$out/$name.png" --after "$after" "$@"
}

# The three at once, each screen called up a few seconds before its picture:
# the map zoomed in once (PgDn, 32 miles), where the demonstration's stations
# stand apart; the POSITS list; the LATEST list.
# the map after a tick has drawn the ToGo box over the redrawn view
shot map --keys "{PgDn}" --keys-at $((after - 9)) &
shot posits --keys P --keys-at $((after - 3)) &
shot latest --keys L --keys-at $((after - 3)) &
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
exit $status
