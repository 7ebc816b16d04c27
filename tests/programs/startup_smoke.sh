#!/usr/bin/env bash
# The real reader on a real X server, started as a new user starts it: default settings, the
# small demo library. The preface comes up, the reader is still alive after the preface's sound
# has started, and it quits through its keys: Esc past the preface and the introduction, F12 at
# the main menu, Return to confirm.
#   startup_smoke.sh PROGRAM_DIR
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
  programs=$(realpath "$1")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$programs/palora-lib" demo "$work/library" >/dev/null
  # Whatever the test command sets for the widget tests, this one is the real thing.
  unset QT_QPA_PLATFORM
  exec xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" "$0" --inside "$programs" "$work"
fi

programs=$2
work=$3
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"
log=$work/palora.log

"$programs/palora" --library "$work/library" >"$log" 2>&1 &
reader=$!

fail() {
  {
    echo "FAILED: $*"
    echo "--- the reader's output:"
    cat "$log"
  } >&2
  kill "$reader" 2>/dev/null || true
  exit 1
}

alive() { kill -0 "$reader" 2>/dev/null; }

# Waits for a visible window of this title (other than the one given) and prints its id.
find_window() {
  local title=$1 other=${2:-none} window=
  for _ in $(seq 100); do
    alive || fail "the reader ended while waiting for \"$title\""
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "$other" |
      head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.2
  done
  [[ -n $window ]] || fail "no window \"$title\" within 20 s"
  echo "$window"
}

# Waits for the window and gives it the keyboard.
focus_window() {
  local window
  window=$(find_window "$@")
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

main_window=$(find_window "พระไตรปิฎก ฉบับเวฬุโมรา")
focus_window "คำอนุโมทนา"
sleep 2.5 # the sound starts 1.8 s after the preface shows
alive || fail "the reader ended after the preface's sound started"
xdotool key Escape

focus_window "คำปรารภ"
xdotool key Escape

# The main menu, then the confirmation of F12.
focus_window "พระไตรปิฎก ฉบับเวฬุโมรา" "$main_window"
xdotool key F12
focus_window "คำยืนยัน"
xdotool key Return

for _ in $(seq 50); do
  alive || break
  sleep 0.2
done
alive && fail "the reader did not quit after F12 and Return"
status=0
wait "$reader" || status=$?
((status == 0)) || fail "the reader quit with status $status"
echo "the reader started, showed its preface and quit through its keys"
