#!/usr/bin/env bash
# The slowest searches over every Tipitaka volume of the full demo library, and the longest
# stretch between two progress reports (the time the window goes without showing progress).
#
# usage: bench/searchprogress_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tool=$build/tools/palora-lib/palora-lib
library=build/bench-data/demo-full

if [[ ! -f $library/bible/DIC.SDB ]]; then
  echo "searchprogress_bench: making the full demo library in $library"
  rm -rf "$library"
  "$tool" demo "$library" --scale full --level 1 >/dev/null
fi
# Files changed in the last two seconds are never served from the reader's caches.
sleep 2
"$build/bench/searchprogress_bench" "$library"
