#!/usr/bin/env bash
# The CST import's speed, and the whole Pali canon's import and build beside the full demo:
#
#   import ÷ parse   palora-lib import-cst of the whole archive against expat alone parsing the
#                    same files (bench/cst_parse, no handlers), both on every core and both timed
#                    the same way, as whole commands, each after the disk has caught up with the
#                    run before; the ratio is of the medians (goal: 2.0 or less). The ratio
#                    against expat on one thread is printed too.
#   canon            import-cst + build --level 9 of the whole archive: seconds and the
#                    library's size, beside demo --scale full --level 9.
#
# usage: bench/cst_bench.sh [BUILD_DIR] [RUNS] [CST_DIR]     (defaults: build/release, 3, the
#        archive in /work/shared/corpus/cst unpacked into a temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-3}
cst=${3:-}
tool=$build/bin/palora-lib
parse=$build/bench/cst_parse
archive=/work/shared/corpus/cst/cst-mula-atthakatha.tar.xz

if [[ ! -x $tool || ! -x $parse ]]; then
  echo "cst_bench: build first: cmake --build $build --target palora-lib cst_parse" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/palora-cst-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [[ -z $cst ]]; then
  if [[ ! -f $archive ]]; then
    echo "cst_bench: $archive is absent: nothing to measure" >&2
    exit 0
  fi
  tar -xJf "$archive" -C "$work"
  cst=$work/cscd
fi

source bench/timing.sh
size_mb() { du -sb "$1" | awk '{ printf "%.1f MB", $1 / 1e6 }'; }

# Each timed command starts on a quiet disk: the last run's output removed and written back.
quiet() { rm -rf "$@"; sync; }
import_cst() { "$tool" import-cst "$cst" "$work/src"; }
build_canon() { "$tool" build "$work/src" "$work/lib" --level 9; }
demo_full() { "$tool" demo "$work/demo" --scale full --level 9; }
parse_all() { "$parse" "$cst" 1 --threads all; }
parse_one() { "$parse" "$cst" 1 --threads 1; }

echo "palora-lib $(nproc) core(s); $runs run(s) each; $(du -sb "$cst" | awk '{ printf "%.1f MB", $1 / 1e6 }') of XML"
# Each command's runs follow one another after a run that is not counted, as a benchmark tool
# would time them: on a virtual machine whose host takes back freed memory after a few seconds,
# a run that starts on memory the host has taken back pays for it again (the first import
# after a pause; its time is printed apart).
# runs_of NAME CMD: the uncounted run's seconds in NAME_first, the runs' in NAME.
runs_of() {
  local i times=()
  quiet "$work/src"
  printf -v "$1_first" '%s' "$(seconds "$2")"
  for ((i = 1; i <= runs; ++i)); do
    quiet "$work/src"
    times+=("$(seconds "$2")")
  done
  printf -v "$1" '%s' "${times[*]}"
}
sleep 5
runs_of imports import_cst
runs_of parses parse_all
runs_of singles parse_one
cold=$imports_first
import_median=$(printf '%s\n' $imports | median)
parse_median=$(printf '%s\n' $parses | median)
single_median=$(printf '%s\n' $singles | median)
printf 'import-cst          %8.3f s   (median of %d: %s; the first, after a pause: %s)\n' \
  "$import_median" "$runs" "$imports" "$cold"
printf 'expat alone, all    %8.3f s   (%s)\n' "$parse_median" "$parses"
printf 'expat alone, 1 core %8.3f s   (%s)\n' "$single_median" "$singles"
printf 'import ÷ parse      %8.3f     (medians; goal <= 2.0)\n' "$(ratio "$import_median" "$parse_median")"
printf 'import ÷ parse on one core %.3f\n' "$(ratio "$import_median" "$single_median")"

quiet "$work/src"
import_seconds=$(seconds import_cst)
quiet "$work/lib"
build_seconds=$(seconds build_canon)
printf 'canon: import %s s + build --level 9 %s s = %s s; source %s, library %s\n' \
  "$import_seconds" "$build_seconds" \
  "$(awk -v a="$import_seconds" -v b="$build_seconds" 'BEGIN { printf "%.3f", a + b }')" \
  "$(size_mb "$work/src")" "$(size_mb "$work/lib")"
quiet "$work/src" "$work/lib" "$work/demo"
demo_seconds=$(seconds demo_full)
printf 'demo --scale full --level 9: %s s; library %s\n' "$demo_seconds" "$(size_mb "$work/demo")"
