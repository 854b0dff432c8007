#!/usr/bin/env bash
# Configures and builds into the folder given (default build/), passing any
# further arguments to CMake's configure step. The configure output is kept
# in the folder (configure.log) and shown when configuring fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
mkdir -p "$dir"
if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"
  echo "configuring $dir failed (its output above)"
  exit 1
fi
cmake --build "$dir" -j "$(nproc)"
