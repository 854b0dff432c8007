#!/usr/bin/env bash
# Starts the real program under Xvfb with the xcb platform, checks that its
# window opens at the designed place and size, and closes it.
set -euo pipefail
program=$1
title="Планировщик заданий"

source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1024x768

"$program" &
app=$!
trap 'kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT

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

kill "$app"
wait "$app" 2>/dev/null || true
echo "closed"
