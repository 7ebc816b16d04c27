#!/usr/bin/env bash
# The slowest searches over every Tipitaka volume of the full demo library, and the longest
# stretch between two progress reports (the time the window goes without showing progress).
#
# usage: bench/searchprogress_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
source bench/full_demo.sh
"$build/bench/searchprogress_bench" "$library"
