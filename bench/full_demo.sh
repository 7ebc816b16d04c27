# Sourced by the benchmark scripts: makes the full demo library in build/bench-data/demo-full
# when it is missing or older than the library tool of $build (whose word index may have
# changed), and sets $library to it.
library=build/bench-data/demo-full
if [[ ! -f $library/bible/DIC.SDB || $build/bin/palora-lib -nt $library/bible/DIC.SDB ]]; then
  echo "$(basename "$0"): making the full demo library in $library"
  rm -rf "$library"
  "$build/bin/palora-lib" demo "$library" --scale full --level 1 >/dev/null
fi
# Files changed in the last two seconds are never served from the reader's caches.
sleep 2
