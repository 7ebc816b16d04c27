#!/usr/bin/env bash
# Searches from a fresh process, timed whole as a user meets them, on the full demo library
# (53 Tipitaka volumes), in one run:
#
#   full scan    palora-lib search --json of a phrase the word list lacks, so that every volume
#                text is unpacked and scanned, against bench/unpack_floor, a plain C program
#                that only unpacks the same 53 members with the LZO library     goal <= 1.5
#   word index   palora-lib search --json ธรรม against palora-lib --help       goal <= 3
#   reader       the same two searches as the reader's first search after it starts
#                (bench/first_search: the volume texts stay cached for the next search)
#   canon        when the Pali canon library is there (CANON_LIBRARY, default build/canon/library,
#                made by ../shared/tools/canon-library.sh): palora-lib search --json ภิกฺขเว, the
#                suttas' most common word, mostly written with a comma after it     goal <= 3
#
# The two sides alternate run by run, after a run of each that warms the caches; a ratio is the
# median of the per-run ratios, of wall-clock time (what a user waits for) and of CPU time (all
# threads). Peak memory is printed beside the size of the texts the scans unpack.
#
# usage: bench/cold_search_bench.sh [BUILD_DIR] [RUNS]     (defaults: build/release, 11)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-11}
canon=${CANON_LIBRARY:-build/canon/library}
tool=$build/bin/palora-lib
for program in "$tool" "$build/bench/unpack_floor" "$build/bench/first_search" \
               "$build/bench/search_bench"; do
  if [[ ! -x $program ]]; then
    echo "cold_search_bench: build first: cmake --build $build --target palora-lib" \
         "unpack_floor first_search search_bench" >&2
    exit 2
  fi
done

source bench/full_demo.sh
source bench/timing.sh

archive=$library/bible/TPDAT.PAK
scan=$("$build/bench/search_bench" "$library" queries |
       python3 -c 'import json, sys; print(json.load(sys.stdin)["scan"])')
word=ธรรม
text_bytes=$("$build/bench/unpack_floor" "$archive" | awk '{ print $3 }')

floor=("$build/bench/unpack_floor" "$archive")
usage=("$tool" --help)
scan_tool=("$tool" search "$library" --collection tipitaka --json "$scan")
word_tool=("$tool" search "$library" --collection tipitaka --json "$word")
scan_reader=("$build/bench/first_search" "$library" tipitaka "$scan")
word_reader=("$build/bench/first_search" "$library" tipitaka "$word")

# compare LABEL GOAL OURS THEIRS: OURS and THEIRS name arrays holding the two commands.
compare() {
  local label=$1 goal=$2
  local -n ours=$3 theirs=$4
  local -a our_wall=() our_cpu=() their_wall=() wall_ratio=() cpu_ratio=() a b
  local our_peak their_peak
  our_peak=$(peak_kib "${ours[@]}")
  their_peak=$(peak_kib "${theirs[@]}")
  for ((run = 1; run <= runs; ++run)); do
    read -r -a a < <(measure "${ours[@]}")
    read -r -a b < <(measure "${theirs[@]}")
    our_wall+=("${a[0]}") our_cpu+=("${a[1]}") their_wall+=("${b[0]}")
    wall_ratio+=("$(ratio "${a[0]}" "${b[0]}")")
    cpu_ratio+=("$(ratio "${a[1]}" "${b[1]}")")
  done
  printf '%s\n' "$label"
  printf '  %.1f ms (CPU %.1f ms) against %.1f ms: %.2f wall-clock (goal %s), %.2f CPU\n' \
    "$(printf '%s\n' "${our_wall[@]}" | median | awk '{ print $1 * 1000 }')" \
    "$(printf '%s\n' "${our_cpu[@]}" | median | awk '{ print $1 * 1000 }')" \
    "$(printf '%s\n' "${their_wall[@]}" | median | awk '{ print $1 * 1000 }')" \
    "$(printf '%s\n' "${wall_ratio[@]}" | median)" "$goal" \
    "$(printf '%s\n' "${cpu_ratio[@]}" | median)"
  printf '  peak memory %.1f MiB against %.1f MiB\n' "$(awk -v k="$our_peak" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$their_peak" 'BEGIN { print k / 1024 }')"
}

printf 'full demo library: 53 Tipitaka volumes, %.1f MiB of text; %d runs each, medians\n' \
  "$(awk -v b="$text_bytes" 'BEGIN { print b / 1048576 }')" "$runs"
compare "full scan of \"$scan\", palora-lib search ÷ unpacking alone" "<= 1.5" scan_tool floor
compare "word index \"$word\", palora-lib search ÷ palora-lib --help" "<= 3" word_tool usage
compare "the reader's first search, full scan ÷ unpacking alone" "<= 1.5" scan_reader floor
compare "the reader's first search, word index ÷ palora-lib --help" "<= 3" word_reader usage
if [[ -d $canon/bible ]]; then
  canon_tool=("$tool" search "$canon" --collection tipitaka --json ภิกฺขเว)
  compare "canon: word index \"ภิกฺขเว\", palora-lib search ÷ palora-lib --help" "<= 3" canon_tool usage
fi
