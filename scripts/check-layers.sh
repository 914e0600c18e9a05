#!/usr/bin/env bash
# Keeps the folders of src/ in their layers. A file may include from its own
# folder and from the folders below it:
#
#   base < platform < links < core < the subsystems < web < station < main.cpp
#
# The subsystems (packets stations transmit messaging tnc sensors map editing
# files screens gateway) stand side by side and may include each other's headers;
# web/ (the station's web page) reads them all and only station and main use it.
# sim/ uses base, platform and links (and the position decoding of packets/,
# by which the relay server stand-in filters what it sends by range), and
# only station and main.cpp use it. SDL is included only in platform/sdl, the operating system's own
# headers (termios, sockets, descriptors, signals, pseudo-terminals, ...)
# only in platform/posix. tests/ and tools/ may include anything.
#
# Prints every include that breaks a rule as FILE:LINE and fails when there
# is one. Run from anywhere; the tree checked is the one this script is in
# (or the one given).
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort | while read -r file; do
    grep -n -H '^[[:space:]]*#[[:space:]]*include' "$file" || true
done | awk '
function layer(folder) {
    if (folder == "base") return 0
    if (folder == "platform") return 1
    if (folder == "links") return 2
    if (folder == "core") return 3
    if (folder ~ /^(packets|stations|transmit|messaging|tnc|sensors|map|editing|files|screens|gateway)$/) return 4
    if (folder == "web") return 4.5
    if (folder == "station") return 5
    if (folder == "main.cpp") return 6
    if (folder == "sim") return -1
    return -2
}
function complain(why) {
    printf "%s:%s: %s\n", file, line, why
    bad = 1
}
{
    # FILE:LINE:#include ...
    first = index($0, ":"); file = substr($0, 1, first - 1)
    rest = substr($0, first + 1); second = index(rest, ":")
    line = substr(rest, 1, second - 1); text = substr(rest, second + 1)
    split(file, part, "/"); from = part[2]
    sub_folder = part[3]

    if (match(text, /<[^>]*>/)) {
        header = substr(text, RSTART + 1, RLENGTH - 2)
        if (header ~ /^SDL/ && !(from == "platform" && sub_folder == "sdl"))
            complain("SDL outside platform/sdl: <" header ">")
        if (header ~ /^(termios|unistd|fcntl|poll|signal|csignal|pty|utmp|netdb|dirent|dlfcn|pwd|grp|spawn|syslog|ifaddrs|sys\/.*|arpa\/.*|netinet\/.*|net\/.*|linux\/.*)(\.h)?$/ \
            && !(from == "platform" && sub_folder == "posix"))
            complain("a POSIX header outside platform/posix: <" header ">")
        next
    }
    if (!match(text, /"[^"]*"/)) next
    header = substr(text, RSTART + 1, RLENGTH - 2)
    slash = index(header, "/")
    if (slash == 0) next
    to = substr(header, 1, slash - 1)
    if (to == from) next
    if (layer(to) == -2) next
    if (from == "sim") {
        if (to != "base" && to != "platform" && to != "links" && to != "packets")
            complain("sim/ uses only base, platform, links and packets: \"" header "\"")
        next
    }
    if (to == "sim") {
        if (from != "station" && from != "main.cpp")
            complain("only station and main use sim/: \"" header "\"")
        next
    }
    if (layer(to) > layer(from))
        complain(from " may not include from " to ", a folder above it: \"" header "\"")
}
END { exit bad }
' || { echo "check-layers: the includes above break the layers (see scripts/check-layers.sh)"; exit 1; }
