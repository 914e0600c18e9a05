#!/usr/bin/env bash
# Writes the OPTIONS section of docs/man/teko.1 from the program's option
# table (the one --help prints), keeping the rest of the page as it is. Run
# it after adding or changing an option; the test suite fails until the page
# in the repository matches the table.
#   scripts/update-man.sh [PATH/TO/teko]     (default: build/teko)
set -euo pipefail
cd "$(dirname "$0")/.."
teko=${1:-build/teko}
page=docs/man/teko.1
section=$(mktemp)
trap 'rm -f "$section" "$section.page"' EXIT
"$teko" --man-options >"$section"
awk -v section="$section" '
  /^\.SH OPTIONS$/ { while ((getline line < section) > 0) print line; skipping = 1; next }
  /^\.SH / { skipping = 0 }
  !skipping { print }
' "$page" >"$section.page"
grep -q '^\.SH OPTIONS$' "$section.page" || { echo "update-man: no .SH OPTIONS in $page" >&2; exit 1; }
cp "$section.page" "$page"
echo "update-man: $page written from $teko --man-options"
