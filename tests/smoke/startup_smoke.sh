#!/usr/bin/env bash
# Starts the real program under Xvfb with the xcb platform, checks that its
# window opens at the designed place and size, and closes it. Given the
# launcher entry too, it starts the program as the entry's Exec line does,
# with a scenario file, and checks that the window's WM_CLASS is the one
# the entry names (StartupWMClass), so that launchers tie the two together.
set -euo pipefail
program=$1
entry=${2:-}
title="Планировщик заданий"

source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work
if [ -n "$entry" ]; then
  printf 'add A 1 1\n' >"$work/lesson.scenario"
  "$program" "$work/lesson.scenario" &
else
  "$program" &
fi
app=$!
trap 'status=$?; kill "$app" 2>/dev/null || true; stop_xvfb "$status"; rm -rf "$work"' EXIT

info=""
for _ in $(seq 100); do
  if info=$(xwininfo -name "$title" 2>/dev/null) && grep -q "Map State: IsViewable" <<<"$info"; then
    break
  fi
  info=""
  sleep 0.1
done
[ -n "$info" ] || { echo "the window \"$title\" did not open"; exit 1; }

value() { awk -F: -v key="$1" '$1 ~ key { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
geometry="$(value 'Absolute upper-left X'),$(value 'Absolute upper-left Y') $(value '^  Width')x$(value '^  Height')"
echo "window at $geometry"
[ "$geometry" = "280,176 625x367" ] || { echo "expected 280,176 625x367"; exit 1; }

if [ -n "$entry" ]; then
  wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
  class=$(xprop -id "$(awk '/Window id:/ { print $4 }' <<<"$info")" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p')
  echo "WM_CLASS class \"$class\", the entry's StartupWMClass \"$wanted\""
  [ -n "$wanted" ] && [ "$class" = "$wanted" ] || { echo "the window's WM_CLASS does not match the entry"; exit 1; }
fi

kill "$app"
wait "$app" 2>/dev/null || true
echo "closed"
