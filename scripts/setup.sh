#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the station need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux
  socat xvfb xdotool libxml2-utils
  nlohmann-json3-dev libshp-dev
  lintian appstream systemd groff-base man-db
  libmicrohttpd-dev chromium
)
# The browser tests drive chromium from Node.js; a machine may already have
# Node.js (with its npm) from elsewhere, which Debian's npm would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
