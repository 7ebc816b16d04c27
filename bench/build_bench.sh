#!/usr/bin/env bash
# Library build speed against lzop -9 compressing the same volume texts as plain files, in one
# run; prints each ratio we track (goal: 1.0 or less):
#
#   demo     palora-lib demo OUT --scale full --level 9
#   corpus   palora-lib build --level 9 of the real commentary corpus, imported once
#            beforehand (skipped when the corpus folder is absent)
#
# Both sides alternate run by run; the ratio quoted is the median of the per-run ratios. The
# small demo and the level 1 full demo are timed too, for reference.
#
# usage: bench/build_bench.sh [BUILD_DIR] [RUNS]       (defaults: build/release, 3)
#        PALORA_CORPUS=DIR overrides the corpus folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-3}
tool=$build/bin/palora-lib
export_texts=$build/bench/library_texts
corpus=${PALORA_CORPUS:-/work/shared/corpus/dhp-atthakatha-th}

if [[ ! -x $tool || ! -x $export_texts ]]; then
  echo "build_bench: build first: cmake --build $build --target palora-lib library_texts" >&2
  exit 2
fi
scripts/setup bench

work=$(mktemp -d "${TMPDIR:-/tmp}/palora-build-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

source bench/timing.sh

lzop_texts() { lzop -9 -c "$work/texts"/* >"$work/texts.lzo"; }

demo_full_9() { rm -rf "$work/lib"; "$tool" demo "$work/lib" --scale full --level 9; }
demo_full_1() { rm -rf "$work/lib1"; "$tool" demo "$work/lib1" --scale full --level 1; }
demo_small() { rm -rf "$work/small"; "$tool" demo "$work/small" --scale small; }
corpus_import() {
  rm -rf "$work/src"
  "$tool" import "$corpus" "$work/src" --collection atthakatha
}
corpus_build() {
  rm -rf "$work/lib"
  "$tool" build "$work/src" "$work/lib" --level 9
}

# compare LABEL FUNCTION: alternates FUNCTION and lzop -9 over the texts FUNCTION's library holds.
compare() {
  local label=$1 build_function=$2 ours theirs
  local -a our_times=() their_times=() ratios=()
  for ((run = 1; run <= runs; ++run)); do
    ours=$(seconds "$build_function")
    if ((run == 1)); then
      rm -rf "$work/texts"
      "$export_texts" "$work/lib" "$work/texts" >"$work/texts.info"
    fi
    theirs=$(seconds lzop_texts)
    our_times+=("$ours")
    their_times+=("$theirs")
    ratios+=("$(ratio "$ours" "$theirs")")
  done
  printf '%s\n' "$label"
  printf '  ours     %8.2f s   (median of %d: %s)\n' "$(printf '%s\n' "${our_times[@]}" | median)" \
    "$runs" "${our_times[*]}"
  printf '  lzop -9  %8.2f s   (%s, %s)\n' "$(printf '%s\n' "${their_times[@]}" | median)" \
    "$(cat "$work/texts.info")" "${their_times[*]}"
  printf '  ratio    %8.3f     (median of per-run ratios %s; goal <= 1.0)\n' \
    "$(printf '%s\n' "${ratios[@]}" | median)" "${ratios[*]}"
}

echo "palora-lib $(nproc) core(s); $runs run(s) each"
printf 'demo --scale small (level 1):     %s s\n' "$(seconds demo_small)"
printf 'demo --scale full --level 1:      %s s\n' "$(seconds demo_full_1)"
rm -rf "$work/small" "$work/lib1"
compare "demo --scale full --level 9 against lzop -9 on its 141 volume texts" demo_full_9
if [[ -d $corpus ]]; then
  # The import turns JSON into library source once; the build is what is compared.
  printf 'import of %s:    %s s\n' "$(basename "$corpus")" "$(seconds corpus_import)"
  compare "build --level 9 of $(basename "$corpus") against lzop -9 on its volume texts" \
    corpus_build
else
  echo "corpus $corpus is absent: skipped"
fi
