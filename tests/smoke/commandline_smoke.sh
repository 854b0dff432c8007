#!/usr/bin/env bash
# The command line from outside, with no display at all: --help and
# --version print and end with 0; an unknown option or a second file is one
# line on standard error and status 2, with nothing on standard output.
set -uo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/out" 2>"$work/err"; }

run --help || fail "--help: status $?"
grep -q "^Использование: scheduler" "$work/out" && grep -q -- "--version" "$work/out" || fail "--help printed: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
run --version || fail "--version: status $?"
[ "$(cat "$work/out")" = "scheduler $version" ] || fail "--version printed: $(cat "$work/out")"

for arguments in "--no-such-option" "a.scenario b.scenario"; do
  # shellcheck disable=SC2086
  run $arguments
  status=$?
  [ "$status" -eq 2 ] || fail "'$arguments': status $status, expected 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^scheduler: " "$work/err" || fail "'$arguments': $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "'$arguments' wrote to standard output"
done
echo "command line without a display: ok"
