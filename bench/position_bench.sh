#!/usr/bin/env bash
# The canon view's position update on the full demo library, with its tables cached and
# read afresh, and the bytes read from files per cached update (none).
#
# usage: bench/position_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tool=$build/tools/palora-lib/palora-lib
library=build/bench-data/demo-full

if [[ ! -f $library/bible/DIC.SDB ]]; then
  echo "position_bench: making the full demo library in $library"
  rm -rf "$library"
  "$tool" demo "$library" --scale full --level 1 >/dev/null
fi
# Files changed in the last two seconds are never served from the reader's caches.
sleep 2
QT_QPA_PLATFORM=offscreen "$build/bench/position_bench" "$library" --benchmark_min_time=2
