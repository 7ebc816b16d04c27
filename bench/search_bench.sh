#!/usr/bin/env bash
# Search speed on the full demo library (53 Tipitaka volumes of about 1.5 MB), in one run:
#   full scan, first run      vs decompressing the 53 texts          goal <= 1.3
#   full scan, run again      vs ripgrep over the same plain texts   goal <= 1.0
#   word index, 50,000+ hits  vs the full scan (first run)           goal <= 0.05
#   adjacent / same-place     vs the full scan (first run and again) goal <= 1.5
# and the same on the real commentary corpus when ../shared/corpus holds it. Each measurement
# runs in its own process and prints its peak memory.
#
# usage: bench/search_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tool=$build/bin/palora-lib
bench=$build/bench/search_bench
export_texts=$build/bench/library_texts
library=build/bench-data/demo-full
texts=build/bench-data/demo-full-texts

scripts/setup bench
if [[ ! -f $library/bible/DIC.SDB ]]; then
  echo "search_bench: making the full demo library in $library"
  rm -rf "$library" "$texts"
  "$tool" demo "$library" --scale full --level 1 >/dev/null
fi
# Files changed in the last two seconds are never served from the reader's caches.
sleep 2
if [[ ! -d $texts ]]; then
  "$export_texts" "$library" "$texts.all" >/dev/null
  mkdir -p "$texts"
  mv "$texts.all"/tipitaka-* "$texts/" && rm -rf "$texts.all"
fi

# measure LIBRARY TEXTS COLLECTION RESULTS: every measurement, one process each.
measure() {
  for measurement in decompress scan-cold scan-warm ripgrep index adjacent-cold adjacent-warm \
                     same-place-cold same-place-warm; do
    "$bench" "$1" "$measurement" "$2" "$3" | tee -a "$4"
  done
}

report() {
python3 - "$1" "$2" <<'PY'
import json, sys
rows = {r["measurement"]: r for r in map(json.loads, open(sys.argv[1]))}
print()
print(sys.argv[2])
def ratio(label, a, b, goal):
    x = rows[a]["median_ms"] / rows[b]["median_ms"]
    print(f"{label}: {a} / {b} = {x:.3f} (goal {goal})")
print()
print(f"commonest word: {rows['index']['hits_of_commonest_word']} hits")
ratio("full scan, first run vs decompressing alone", "scan-cold", "decompress", "<= 1.3")
ratio("full scan, run again vs ripgrep", "scan-warm", "ripgrep", "<= 1.0")
ratio("word index vs full scan", "index", "scan-cold", "<= 0.05")
ratio("adjacent vs full scan, first run", "adjacent-cold", "scan-cold", "<= 1.5")
ratio("adjacent vs full scan, again", "adjacent-warm", "scan-warm", "<= 1.5")
ratio("same-place vs full scan, first run", "same-place-cold", "scan-cold", "<= 1.5")
ratio("same-place vs full scan, again", "same-place-warm", "scan-warm", "<= 1.5")
for r in rows.values():
    print(f"peak memory {r['measurement']}: {r['peak_MiB']} MiB")
PY
}

results=$(mktemp)
trap 'rm -f "$results" "$results.corpus"' EXIT
measure "$library" "$texts" tipitaka "$results"
report "$results" "full demo library, Tipitaka (53 volumes)"

# The real commentary corpus, when present: imported and built once, searched the same way.
corpus=${PALORA_CORPUS:-../shared/corpus/dhp-atthakatha-th}
if [[ -d $corpus ]]; then
  corpusLibrary=build/bench-data/corpus
  if [[ ! -f $corpusLibrary/bible/DIC.SDB ]]; then
    rm -rf build/bench-data/corpus-source "$corpusLibrary"
    "$tool" import "$corpus" build/bench-data/corpus-source --collection atthakatha >/dev/null
    "$tool" build build/bench-data/corpus-source "$corpusLibrary" --level 1 >/dev/null
    "$export_texts" "$corpusLibrary" build/bench-data/corpus-texts >/dev/null
    sleep 2
  fi
  measure "$corpusLibrary" build/bench-data/corpus-texts atthakatha "$results.corpus"
  report "$results.corpus" "real corpus $(basename "$corpus"), Atthakatha (6 volumes)"
else
  echo "the real corpus is absent: skipped"
fi
