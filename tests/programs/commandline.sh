#!/usr/bin/env bash
# Every program answers --help and --version without a display, and refuses an unknown option
# with a clear message and status 2, touching nothing.
#   commandline.sh PROGRAM_DIR PROGRAM...
set -uo pipefail
programs=$(realpath "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failures=0
expect() { # PROGRAM ARGUMENT STATUS STREAM TEXT
  local program=$1 argument=$2 status=$3 stream=$4 text=$5 got
  "$programs/$program" "$argument" >"$work/out" 2>"$work/err"
  got=$?
  if ((got != status)) || ! grep -qF -- "$text" "$work/$stream"; then
    echo "FAILED: $program $argument: status $got (expected $status), $stream without \"$text\""
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failures=$((failures + 1))
  fi
}

for program in "$@"; do
  expect "$program" --help 0 out "usage:"
  expect "$program" --version 0 out "$program "
  expect "$program" --no-such-option 2 err "unknown option --no-such-option"
done
if [[ -n $(ls -A "$work" | grep -v -x -e out -e err) ]]; then
  echo "FAILED: the programs made files: $(ls -A "$work")"
  failures=$((failures + 1))
fi
((failures == 0)) && echo "every program answered --help and --version and refused a bad option"
exit $((failures > 0))
