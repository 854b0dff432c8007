#!/usr/bin/env bash
# Started where no display can be opened, the program says so in one line
# and ends with status 1 instead of aborting: with no display named, with a
# name no server can have, and with a private server that refuses it.
set -uo pipefail
program=$1
line="Планировщику заданий нужен графический дисплей, а его не удалось открыть"
work=$(mktemp -d)
xvfb=""
trap 'status=$?; [ "$status" -eq 0 ] || [ ! -s "$work/xvfb.log" ] || { echo "Xvfb said:"; cat "$work/xvfb.log"; }
      [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

run_without_display() { # DISPLAY, what the output must be (or end with, for "tail")
  local output status
  output=$(env -u WAYLAND_DISPLAY DISPLAY="$1" XAUTHORITY="$work/no-cookies" QT_QPA_PLATFORM=xcb "$program" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || { echo "DISPLAY='$1': status $status, expected 1"; exit 1; }
  if [ "$2" = tail ]; then output=$(tail -n 1 <<<"$output"); fi
  [ "$output" = "$line" ] || { echo "DISPLAY='$1': unexpected output: $output"; exit 1; }
}

run_without_display "" whole
run_without_display "$work/no-such-server:0" whole

# A server of its own (a free display found by Xvfb) that admits only the
# holders of a cookie the program is not given; the server's own refusal
# may come first.
xauth -q -f "$work/cookies" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
mkfifo "$work/fifo"
Xvfb -displayfd 3 -auth "$work/cookies" -nolisten tcp 3>"$work/fifo" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$work/fifo" || { echo "Xvfb could not start"; exit 1; }
touch "$work/no-cookies"
run_without_display ":$display" tail
echo "no display: one line, status 1"
