#!/usr/bin/env bash
# Start-up of the reader until its main menu is on screen, against a Qt Widgets program that
# shows one full-screen window, in one run (goal: 2 or less). Both run in a virtual display.
#
# usage: bench/startup_bench.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
programs=$build/bin
library=build/bench-data/demo-small

scripts/setup bench
[[ -f $library/bible/tripi.lst ]] || "$build/bin/palora-lib" demo "$library" >/dev/null

# The greetings wait for the user: the reader starts as one who turned them off, in settings of
# its own.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
printf '[General]\nShow%%20Preface=0\nShow%%20Intro=0\n' >"$config/Velumora.ini"
export XDG_CONFIG_HOME=$config
export PALORA_EXIT_AT_MAIN_MENU=1
xvfb-run -a -s "-screen 0 1600x1000x24" \
  hyperfine --warmup 2 --runs 15 --export-json /tmp/palora-startup.json \
    -n reader "$programs/palora --library $library" \
    -n "one full-screen window" "$build/bench/minimal_window"
python3 - <<'PY'
import json
runs = {r["command"]: r for r in json.load(open("/tmp/palora-startup.json"))["results"]}
reader, window = runs["reader"]["median"], runs["one full-screen window"]["median"]
print(f"start-up to the main menu: {reader*1000:.0f} ms / one window {window*1000:.0f} ms = {reader/window:.2f} (goal <= 2)")
PY
