#!/usr/bin/env bash
# Checks the station as an operator installs it: installs the build into a
# staging folder, runs the installed program from an unrelated folder with no
# --data and a new home, builds the Debian package and checks its contents,
# installs and removes it, and renders the manual pages without warnings.
# Run after scripts/test.sh (it uses its build/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build"
work=$(mktemp -d)
left=()  # files this script put into the checkout, taken away again at the end
trap 'rm -rf "$work"; rm -f "${left[@]}"' EXIT
fail() { echo "install-test: $*" >&2; exit 1; }

echo "== manual pages"
for page in docs/man/*.1; do
  out=$(groff -man -ww -z "$page" 2>&1) || fail "$page does not render"
  [ -z "$out" ] || fail "$page: $out"
  MANWIDTH=80 man -l "$page" >/dev/null 2>"$work/man.err" || fail "man -l $page"
  [ ! -s "$work/man.err" ] || fail "man -l $page: $(cat "$work/man.err")"
done

echo "== install into a staging folder"
# A station run on the checkout's demonstration leaves its files there; they
# are the operator's (the web token a secret) and are not installed.
run_files=(data/demo/WEBTOKEN data/demo/PORTS data/demo/BAKS/BACKUP.BK data/demo/HSTS/TK031200.HST
           data/demo/LOGS/BL031200.LOG data/demo/teko-20270103-120000.png data/demo/teko-20270103-120000.txt)
for f in "${run_files[@]}"; do [ -e "$f" ] || { : >"$f"; left+=("$f"); }; done
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
rm -f "${left[@]}"
for f in "${run_files[@]}"; do
  [ ! -e "$work/stage/usr/share/teko/${f#data/}" ] || fail "a run's file is installed: ${f#data/}"
done
for f in usr/bin/teko usr/bin/teko-mapmake usr/bin/teko-tnc-sim usr/bin/teko-traffic \
         usr/share/teko/MAPLIST.tko usr/share/teko/demo/CFIG313.TKO \
         usr/share/teko/demo/traffic.cap usr/share/man/man1/teko.1.gz \
         usr/share/applications/teko.desktop usr/share/icons/hicolor/scalable/apps/teko.svg; do
  [ -e "$work/stage/$f" ] || fail "not installed: /$f"
done
[ -n "$(ls "$work/stage/usr/share/teko/MAPS")" ] || fail "no maps installed"
# The service units start the program where the install put it, under any prefix.
DESTDIR="$work/stage-local" cmake --install "$build" --prefix /usr/local >/dev/null
for prefix in /usr /usr/local; do
  stage="$work/stage"; [ "$prefix" = /usr ] || stage="$work/stage-local"
  for kind in system user; do
    unit="$prefix/lib/systemd/$kind/teko.service"
    [ -e "$stage$unit" ] || fail "not installed: $unit"
    grep -q "^ExecStart=$prefix/bin/teko " "$stage$unit" ||
      fail "$unit does not start $prefix/bin/teko: $(grep ExecStart "$stage$unit")"
  done
done

echo "== the installed demo, from an unrelated folder, without --data"
mkdir -p "$work/elsewhere" "$work/home"
(cd "$work/elsewhere" && HOME="$work/home" XDG_DATA_HOME= XDG_STATE_HOME= \
  timeout 120 "$work/stage/usr/bin/teko" --headless --demo \
  --screenshot "$work/elsewhere/demo.png" --after 5 >"$work/demo.out" 2>&1) ||
  fail "the installed demo did not run: $(cat "$work/demo.out")"
# The bundled map around the demo station names these places.
for place in Baltimore Washington; do
  grep -q "$place" "$work/elsewhere/demo.txt" || fail "no map drawn: $(cat "$work/elsewhere/demo.txt")"
done
ls "$work"/home/.local/state/teko/demo/*/CFIG313.TKO >/dev/null 2>&1 ||
  fail "the demo did not run on its own copy"
"$work/stage/usr/bin/teko" --version | grep -q '^teko ' || fail "--version"

echo "== the README's commands on the installed copy"
bin="$work/stage/usr/bin"
share="$work/stage/usr/share/teko"
"$bin/teko" --help >"$work/help" || fail "--help"
grep -q "$share" "$work/help" || fail "--help does not say where the shipped data is: $(tail -3 "$work/help")"
# Today's stations, from the capture shipped with the demonstration.
(cd "$work/elsewhere" && HOME="$work/home" XDG_DATA_HOME= XDG_STATE_HOME= timeout 120 "$bin/teko" \
  --headless --demo --com1 "sim:$share/demo/todays.cap" --screenshot "$work/todays.png" --after 5 \
  >"$work/todays.out" 2>&1) || fail "the demo on today's capture: $(cat "$work/todays.out")"
# The simulated TNC as a program of its own, text mode on a pseudo-terminal and
# KISS over TCP, each with the demonstration station on it.
for way in pty kiss; do
  if [ "$way" = pty ]; then
    "$bin/teko-tnc-sim" --generator --speed 10 --link "$work/tnc" >"$work/sim.out" 2>&1 &
    com1="$work/tnc"
    for _ in $(seq 100); do [ -e "$work/tnc" ] && break; sleep 0.1; done
  else
    "$bin/teko-tnc-sim" --generator --speed 10 --kiss --tcp 0 >"$work/sim.out" 2>&1 &
    for _ in $(seq 100); do grep -q ':[0-9]' "$work/sim.out" && break; sleep 0.1; done
    com1="kiss-tcp:$(grep -o '127.0.0.1:[0-9]*' "$work/sim.out" | head -1 | sed 's/127.0.0.1/localhost/')"
  fi
  sim=$!
  (cd "$work/elsewhere" && HOME="$work/home" XDG_DATA_HOME= XDG_STATE_HOME= timeout 120 \
    "$bin/teko" --headless --demo --com1 "$com1" --screenshot "$work/$way.png" --after 8 >"$work/$way.out" 2>&1) ||
    { kill "$sim" 2>/dev/null; fail "the station on the simulated TNC ($way): $(cat "$work/$way.out")"; }
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  grep -q '[A-Z0-9]\{3,6\}-\?[0-9]*>' "$work/$way.txt" ||
    fail "no station heard through the simulated TNC ($way): $(cat "$work/$way.txt")"
done
"$bin/teko-traffic" --help >/dev/null || fail "teko-traffic --help"
"$bin/teko-mapmake" --check "$share" >"$work/mapcheck" 2>&1 || fail "teko-mapmake --check: $(tail -5 "$work/mapcheck")"

echo "== the Debian package"
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack"
deb=$(ls "$build"/teko_*.deb | head -1)
[ -n "$deb" ] || fail "no package"
dpkg-deb --info "$deb" >"$work/info"
for dep in libsdl2-2.0-0 libpng16-16 zlib1g console-setup-linux; do
  grep -q "Depends:.*$dep" "$work/info" || fail "the package does not depend on $dep"
done
dpkg-deb --contents "$deb" >"$work/contents"
for f in ./usr/bin/teko ./usr/share/teko/MAPLIST.tko ./usr/share/man/man1/teko.1.gz \
         ./usr/share/applications/teko.desktop; do
  grep -q " $f\$" "$work/contents" || fail "the package lacks $f"
done
grep -q " ./usr/share/doc/teko/copyright\$" "$work/contents" || fail "the package lacks its copyright file"
grep -q " ./usr/share/metainfo/org.example.teko.metainfo.xml\$" "$work/contents" || fail "the package lacks its metainfo"
echo "-- lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
echo "-- appstream metadata"
appstreamcli validate --no-net --pedantic packaging/org.example.teko.metainfo.xml >"$work/appstream" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream")"
grep -q "^E\|^W" "$work/appstream" && fail "appstreamcli: $(cat "$work/appstream")"

if [ "$(id -u)" -eq 0 ] && [ ! -e /usr/bin/teko ]; then
  echo "== apt install and remove"
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt install: $(tail -20 "$work/apt.log")"
  /usr/bin/teko --version | grep -q '^teko ' || fail "the packaged teko does not run"
  /usr/bin/teko --version | grep -q 'General Public License, version 2' || fail "--version names no licence"
  echo "-- the service units"
  systemd-analyze verify /usr/lib/systemd/system/teko.service >"$work/units" 2>&1 ||
    fail "the system unit: $(cat "$work/units")"
  mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
  XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user verify /usr/lib/systemd/user/teko.service \
    >"$work/units" 2>&1 || fail "the user unit: $(cat "$work/units")"
  (cd "$work/elsewhere" && HOME="$work/home2" XDG_DATA_HOME= XDG_STATE_HOME= \
    timeout 120 /usr/bin/teko --headless --demo --screenshot "$work/pkg.png" --after 3 >/dev/null 2>&1) ||
    fail "the packaged demo did not run"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y teko >"$work/apt.log" 2>&1 ||
    fail "apt remove: $(tail -20 "$work/apt.log")"
  [ ! -e /usr/bin/teko ] && [ ! -e /usr/share/teko ] || fail "files left after removal"
  echo "== the system unit under systemd, in a container"
  bash scripts/service-test.sh "$deb"
fi
echo "install-test: all checks passed"
