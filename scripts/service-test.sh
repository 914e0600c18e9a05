#!/usr/bin/env bash
# Starts the packaged station as its system service under a real systemd: a
# minimal Debian system (debootstrap, kept in /var/tmp between runs) booted
# in a container (systemd-nspawn) with the package installed. The station
# runs headless on the demonstration configuration with COM1: on the
# simulated TNC over TCP; a SIGUSR1 sent through systemctl must leave a
# screenshot of its map, and systemctl stop must leave BAKS/BACKUP.BK and
# the TNC's own settings played back to it (the simulated TNC's log).
# Needs root. Usage: scripts/service-test.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
fail() { echo "service-test: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root"
export DEBIAN_FRONTEND=noninteractive
command -v debootstrap >/dev/null && command -v systemd-nspawn >/dev/null ||
  apt-get install -y --no-install-recommends debootstrap systemd-container >/dev/null
os=/var/tmp/teko-service-os
if [ ! -x "$os/lib/systemd/systemd" ]; then
  rm -rf "$os.new"
  debootstrap --variant=minbase \
    --include=systemd,systemd-sysv,dbus,libsdl2-2.0-0,libpng16-16,zlib1g,console-setup-linux,libmicrohttpd12 \
    bookworm "$os.new" http://deb.debian.org/debian >/tmp/teko-debootstrap.log 2>&1 ||
    fail "debootstrap: $(tail -5 /tmp/teko-debootstrap.log)"
  mv "$os.new" "$os"
fi
nspawn=(systemd-nspawn --register=no --keep-unit -q -D "$os")
cp "$deb" "$os/root/teko.deb"
# apt brings whatever the package depends on that the container lacks.
"${nspawn[@]}" --pipe /bin/sh -c 'export DEBIAN_FRONTEND=noninteractive;
  { dpkg --purge --force-all teko 2>/dev/null; apt-get update &&
    apt-get install -y --no-install-recommends /root/teko.deb; } >/root/dpkg.log 2>&1' ||
  fail "installing the package in the container: $(tail -20 "$os/root/dpkg.log")"

cat >"$os/root/check.sh" <<'EOF'
#!/bin/sh
# Inside the booted container. Waits for what it checks, with deadlines.
exec >/root/check.log 2>&1
set -x
wait_for() { n=0; while ! sh -c "$1"; do n=$((n + 1)); [ $n -lt 120 ] || return 1; sleep 1; done; }
result=FAILED
rm -rf /var/lib/teko /var/lib/private/teko /root/tnc.log
mkdir -p /var/lib/teko
cp /usr/share/teko/demo/CFIG313.TKO /usr/share/teko/demo/RESTORE.TNC /var/lib/teko/
echo "COM1: tcp:127.0.0.1:8001" >/var/lib/teko/PORTS
teko-tnc-sim --capture /usr/share/teko/demo/traffic.cap --tcp 8001 --log /root/tnc.log &
wait_for 'ss -ltn 2>/dev/null | grep -q :8001 || [ -e /root/tnc.log ]'
systemctl start teko
# The station is up when it has set the TNC up.
if wait_for 'grep -q MYCALL /root/tnc.log' &&
   systemctl kill -s USR1 teko &&
   wait_for 'ls /var/lib/teko/*.txt >/dev/null 2>&1' &&
   systemctl stop teko &&
   wait_for '[ -s /var/lib/teko/BAKS/BACKUP.BK ]'; then
  result=PASSED
fi
systemctl status teko --no-pager
journalctl -u teko --no-pager | tail -20
ls -la /var/lib/teko/ /var/lib/teko/BAKS/
cat /var/lib/teko/*.txt
cat /root/tnc.log
echo "CHECK $result"
systemctl poweroff
EOF
chmod +x "$os/root/check.sh"
cat >"$os/etc/systemd/system/teko-check.service" <<'EOF'
[Unit]
Description=Checks the teko service
After=multi-user.target
[Service]
Type=oneshot
ExecStart=/root/check.sh
[Install]
WantedBy=multi-user.target
EOF
mkdir -p "$os/etc/systemd/system/multi-user.target.wants"
ln -sf /etc/systemd/system/teko-check.service "$os/etc/systemd/system/multi-user.target.wants/"
rm -f "$os/root/check.log"
timeout 600 "${nspawn[@]}" --boot </dev/null >/tmp/teko-nspawn.log 2>&1 || true
log="$os/root/check.log"
[ -f "$log" ] || fail "the container did not run the check: $(tail -20 /tmp/teko-nspawn.log)"
grep -q "^CHECK PASSED" "$log" || fail "$(cat "$log")"
# The screenshot shows the map round the demonstration station, and the TNC
# got its settings back from RESTORE.TNC at the stop.
grep -q "Baltimore" "$os"/var/lib/private/teko/*.txt || fail "no map in the screenshot: $(cat "$log")"
restore=$(grep -v '^[[:space:]]*$' "$os/usr/share/teko/demo/RESTORE.TNC" | tail -n 1 | tr -d '\r')
grep -qF "$restore" "$os/root/tnc.log" || fail "the TNC was not handed back ($restore): $(cat "$os/root/tnc.log")"
echo "service-test: the system unit ran the station under systemd; screenshot and backup made, TNC handed back"
