#!/usr/bin/env bash
# Start-up of the reader with three remembered books, opened again at their lines with two of
# them split, against the same start-up opening the same three books by request (goal: 1.2 or
# less). Full demo library, in a virtual display; the two are timed in turns.
#
# usage: bench/reopen_bench.sh [BUILD_DIR] [RUNS]     (default build/release, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
if [[ ${REOPEN_BENCH_INSIDE:-} != 1 ]]; then
  scripts/setup bench
  source bench/full_demo.sh
  REOPEN_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$runs"
fi
source bench/timing.sh
library=build/bench-data/demo-full
program=$build/bench/reader_startup

# The reader starts as one who turned the greetings off, in folders of its own.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/palora" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings() { printf '[General]\nShow%%20Preface=0\nShow%%20Intro=0\nReopen%%20Books=%s\n' "$1" \
  >"$XDG_CONFIG_HOME/Velumora.ini"; }
# Tipitaka volume 9, commentary volume 12 and Tipitaka volume 25, deep inside each; the first two
# split, the third in front.
state='{"format":"palora-reader-state","books":[
  {"collection":0,"volume":9,"line":4000,"selection":[4001,0,4003,12]},
  {"collection":1,"volume":12,"line":3000},
  {"collection":0,"volume":25,"line":2500}],"front":2,"split":[0,1]}'
books=(0:9 1:12 0:25)

remembered=()
requested=()
for ((run = 0; run < runs + 2; run++)); do
  settings 1
  printf '%s\n' "$state" >"$XDG_DATA_HOME/palora/readerstate.json"
  a=$(seconds "$program" "$library")
  settings 0
  b=$(seconds "$program" "$library" "${books[@]}")
  # The first two runs of each warm the caches.
  if ((run >= 2)); then
    remembered+=("$a")
    requested+=("$b")
  fi
done
a=$(printf '%s\n' "${remembered[@]}" | median)
b=$(printf '%s\n' "${requested[@]}" | median)
awk -v a="$a" -v b="$b" -v r="$(ratio "$a" "$b")" 'BEGIN {
  printf "start-up with three remembered books: %.0f ms / opening them by request %.0f ms = %.2f (goal <= 1.2)\n",
         a * 1000, b * 1000, r }'
