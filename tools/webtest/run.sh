#!/usr/bin/env bash
# The web page's browser test, as ctest runs it: installs the pinned
# puppeteer-core (package-lock.json) from the npm registry, then drives
# Debian's chromium against the station built in BUILD_DIR.
#   tools/webtest/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?BUILD_DIR}" && pwd)
cd "$here"
# Once per lock: a second run finds the same packages in place.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.lock-copy; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.lock-copy
fi
exec node webtest.mjs "$build" "$build"
