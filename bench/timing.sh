# Timing helpers the benchmark scripts source.

# seconds CMD...: runs CMD with its output discarded and prints its wall-clock seconds.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
# measure CMD...: runs CMD with its output discarded and prints its wall-clock and CPU seconds
# (user + system, all its threads).
measure() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
start = time.perf_counter()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.perf_counter() - start
print(f"{wall:.4f} {usage.ru_utime + usage.ru_stime:.4f}")
PY
}
# peak_kib CMD...: runs CMD with its output discarded and prints its peak memory in KiB, as GNU
# time reports it (a child forked from a larger process would count that memory as its own).
peak_kib() {
  local file
  file=$(mktemp)
  /usr/bin/time -f %M -o "$file" "$@" >/dev/null 2>&1
  tail -1 "$file"
  rm -f "$file"
}
