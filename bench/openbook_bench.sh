#!/usr/bin/env bash
# Opening the largest volume of the full demo library in the reader until its text is shown,
# against QPlainTextEdit::setPlainText of the same text alone (goal: 1.5 or less).
#
# usage: bench/openbook_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
source bench/full_demo.sh
QT_QPA_PLATFORM=offscreen "$build/bench/openbook_bench" "$library" --benchmark_min_time=2
