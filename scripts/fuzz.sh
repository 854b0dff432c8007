#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, the libraries under test
# instrumented too, and runs each for the given number of seconds (default
# 60), keeping the corpus in build-fuzz/corpus/. The scenario targets start
# from the worked examples of tests/replay, the answer target from each of
# them paired with its checked-in log and statistics.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh tests
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DSCHEDULER_BUILD_FUZZ=ON \
  -DSCHEDULER_BUILD_UI=OFF -DSCHEDULER_BUILD_TESTS=OFF -DSCHEDULER_BUILD_BENCH=OFF -DSCHEDULER_WERROR=ON

seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds/scenario" "$seeds/answer"
cp tests/replay/*.scenario "$seeds/scenario/"
for scenario in tests/replay/*.scenario; do
  name=$(basename "$scenario" .scenario)
  for answer in tests/replay/"$name".log.tsv tests/replay/"$name".stats.tsv; do
    [ -f "$answer" ] || continue
    { cat "$scenario"; printf '\0'; cat "$answer"; } >"$seeds/answer/$(basename "$answer")"
  done
done

seeds_of() {
  case $1 in
    replay_fuzz | open_fuzz) echo "$seeds/scenario" ;;
    answer_fuzz) echo "$seeds/answer" ;;
  esac
}

for target in decimal_fuzz model_fuzz replay_fuzz open_fuzz answer_fuzz; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target for $seconds s"
  log=build-fuzz/$target.log
  # shellcheck disable=SC2046 # no seed folder is no argument
  if ! build-fuzz/fuzz/$target -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    "$corpus" $(seeds_of "$target") >"$log" 2>&1; then
    tail -40 "$log"
    echo "$target found a failure; the input is saved as crash-* in $(pwd)"
    exit 1
  fi
  grep -E "DONE|number_of_executed_units" "$log"
done
