#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60), keeping the corpus in build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh tests
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSCHEDULER_BUILD_FUZZ=ON \
  -DSCHEDULER_BUILD_UI=OFF -DSCHEDULER_BUILD_TESTS=OFF -DSCHEDULER_BUILD_BENCH=OFF -DSCHEDULER_WERROR=ON
for target in decimal_fuzz model_fuzz replay_fuzz; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target for $seconds s"
  log=build-fuzz/$target.log
  if ! build-fuzz/fuzz/$target -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    tail -40 "$log"
    echo "$target found a failure; the input is saved as crash-* in $(pwd)"
    exit 1
  fi
  grep -E "DONE|number_of_executed_units" "$log"
done
