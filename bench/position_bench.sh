#!/usr/bin/env bash
# The canon view's position update on the full demo library, with its tables cached and
# read afresh, and the bytes read from files per cached update (none).
#
# usage: bench/position_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
source bench/full_demo.sh
QT_QPA_PLATFORM=offscreen "$build/bench/position_bench" "$library" --benchmark_min_time=2
