#!/usr/bin/env bash
# Started where no display can be opened, the program says so in one line
# and ends with status 1 instead of aborting.
set -uo pipefail
program=$1
for display in "" ":97"; do
  output=$(env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || { echo "DISPLAY='$display': status $status, expected 1"; exit 1; }
  [ "$output" = "Планировщику заданий нужен графический дисплей, а его не удалось открыть" ] \
    || { echo "DISPLAY='$display': unexpected output: $output"; exit 1; }
done
echo "no display: one line, status 1"
