#!/usr/bin/env bash
# The CST import's speed, and the whole Pali canon's import and build beside the full demo:
#
#   import ÷ parse   palora-lib import-cst of the whole archive against expat alone parsing the
#                    same files (bench/cst_parse, no handlers), both on every core; the ratio is
#                    the median of the per-run ratios (goal: 2.0 or less). The ratio against
#                    expat on one thread is printed too.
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

import_cst() { rm -rf "$work/src"; "$tool" import-cst "$cst" "$work/src"; }
build_canon() { rm -rf "$work/lib"; "$tool" build "$work/src" "$work/lib" --level 9; }
demo_full() { rm -rf "$work/demo"; "$tool" demo "$work/demo" --scale full --level 9; }

echo "palora-lib $(nproc) core(s); $runs run(s) each; $(du -sb "$cst" | awk '{ printf "%.1f MB", $1 / 1e6 }') of XML"
imports=() parses=() singles=() ratios=() single_ratios=()
for ((run = 1; run <= runs; ++run)); do
  ours=$(seconds import_cst)
  theirs=$("$parse" "$cst" 1 --threads all)
  single=$("$parse" "$cst" 1 --threads 1)
  imports+=("$ours") parses+=("$theirs") singles+=("$single")
  ratios+=("$(ratio "$ours" "$theirs")") single_ratios+=("$(ratio "$ours" "$single")")
done
printf 'import-cst          %8.2f s   (median of %d: %s)\n' \
  "$(printf '%s\n' "${imports[@]}" | median)" "$runs" "${imports[*]}"
printf 'expat alone, all    %8.2f s   (%s)\n' "$(printf '%s\n' "${parses[@]}" | median)" "${parses[*]}"
printf 'expat alone, 1 core %8.2f s   (%s)\n' "$(printf '%s\n' "${singles[@]}" | median)" "${singles[*]}"
printf 'import ÷ parse      %8.3f     (per run %s; goal <= 2.0)\n' \
  "$(printf '%s\n' "${ratios[@]}" | median)" "${ratios[*]}"
printf 'import ÷ parse on one core %.3f (per run %s)\n' \
  "$(printf '%s\n' "${single_ratios[@]}" | median)" "${single_ratios[*]}"

import_seconds=$(seconds import_cst)
build_seconds=$(seconds build_canon)
printf 'canon: import %s s + build --level 9 %s s = %s s; source %s, library %s\n' \
  "$import_seconds" "$build_seconds" \
  "$(awk -v a="$import_seconds" -v b="$build_seconds" 'BEGIN { printf "%.3f", a + b }')" \
  "$(size_mb "$work/src")" "$(size_mb "$work/lib")"
rm -rf "$work/src" "$work/lib"
demo_seconds=$(seconds demo_full)
printf 'demo --scale full --level 9: %s s; library %s\n' "$demo_seconds" "$(size_mb "$work/demo")"
