#!/usr/bin/env bash
# Makes the screenshots in docs/views: the station started on the bundled maps
# (data/MAPLIST.tko and data/MAPS) at each view of the table below, as the
# operator sees the map screen two seconds after start-up. Each view gets a
# data directory of its own whose configuration is data/CFIG313.TKO with only
# the centre and the range changed, so nothing in data/ is touched.
#
#   bash docs/make-screenshots.sh            # builds teko if needed
#   TEKO=/path/to/teko bash docs/make-screenshots.sh
#
# Writes docs/views/NAME.png and NAME.txt (the 25 text rows of the screen).
set -euo pipefail
cd "$(dirname "$0")/.."

teko="${TEKO:-build/teko}"
if [[ ! -x "$teko" ]]; then
    cmake -S . -B build
    cmake --build build -j"$(nproc)" --target teko
    teko=build/teko
fi

# name, latitude (north positive), longitude (west positive), range in miles
views=(
    "39N076W-R8192   39     76.5   8192"
    "39N076W-R2048   39     76.5   2048"
    "39N076W-R512    39     76.5   512"
    "39N076W-R128    39     76.5   128"
    "39N076W-R32     39     76.5   32"
    "39N076W-R8      39     76.5   8"
    "51N010E-R512    51    -10     512"
    "51N010E-R64     51    -10     64"
    "35N139E-R256    35.7  -139.7  256"
    "33S151E-R128   -33.9  -151.2  128"
    "64N021W-R64     64     21     64"
    "61N150W-R256    61     150    256"
)

# A number as the program prints it into the configuration file: a blank or
# "-" before the digits, one blank after them (.5 for a half, no leading 0).
printed() {
    local n="$1" sign=" "
    if [[ "$n" == -* ]]; then sign="-"; n="${n#-}"; fi
    n="${n#0}"
    printf '%s%s ' "$sign" "${n:-0}"
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p docs/views

for v in "${views[@]}"; do
    read -r name lat lon range <<<"$v"
    dir="$work/$name"
    mkdir -p "$dir"
    ln -s "$PWD/data/MAPS" "$dir/MAPS"
    ln -s "$PWD/data/MAPLIST.tko" "$dir/MAPLIST.tko"
    # Lines 8, 9 and 10 hold MapCenterLat, MapCenterLon and MapRange; the
    # file's own CR LF line ends are kept.
    awk -v lat="$(printed "$lat")" -v lon="$(printed "$lon")" -v rng="$(printed "$range")" '
        NR == 8 { print lat "\r"; next }
        NR == 9 { print lon "\r"; next }
        NR == 10 { print rng "\r"; next }
        { print }' data/CFIG313.TKO >"$dir/CFIG313.TKO"
    "$teko" --data "$dir" --headless --screenshot "docs/views/$name.png" --after 2
done
