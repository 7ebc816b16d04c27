#!/usr/bin/env bash
# Opening the largest volume of the full demo library in the reader until its text is shown,
# against QPlainTextEdit::setPlainText of the same text alone (goal: 1.5 or less).
#
# usage: bench/openbook_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tool=$build/tools/palora-lib/palora-lib
library=build/bench-data/demo-full

if [[ ! -f $library/bible/DIC.SDB ]]; then
  echo "openbook_bench: making the full demo library in $library"
  rm -rf "$library"
  "$tool" demo "$library" --scale full --level 1 >/dev/null
fi
# Files changed in the last two seconds are never served from the reader's caches.
sleep 2
QT_QPA_PLATFORM=offscreen "$build/bench/openbook_bench" "$library" --benchmark_min_time=2
