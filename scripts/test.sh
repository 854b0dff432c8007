#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the source format
# check, a plain build and its tests (in random order; the GoogleTest
# programs also shuffled under several seeds, and the model tests under
# valgrind memcheck), the two packages and their checks, the statically
# linked replay tool and its tests (one in an empty root), an AddressSanitizer and
# UndefinedBehaviorSanitizer build and its tests, and the fuzz targets
# briefly, and every benchmark once, briefly, so that one that crashes
# fails. A step that fails does not stop the others; the last line counts
# the steps passed and failed, and the status is 1 when any failed. In CI
# (CI set) a run that would test less fails with one line saying why: a part
# of the tests or the benchmarks left off for want of a package, or a test
# that skipped itself.
#   scripts/test.sh          everything
#   scripts/test.sh --quick  the plain build and its tests only
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

check_format() {
  echo "== source format"
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

# The parts asked for that CMake left off, from the build folder's cache:
# in CI one line saying which and why, and a failure.
required_parts() {
  local dir=$1 off
  off=$(sed -n 's/^SCHEDULER_PARTS_OFF:INTERNAL=//p' "$dir/CMakeCache.txt" | sed 's/;/; /g')
  [ -n "$off" ] || return 0
  if [ -n "${CI:-}" ]; then
    echo "CI: $dir: $off"
    return 1
  fi
  echo "note: $dir: $off"
}

# CTest, which fails when no test is registered; in CI a test that skipped
# itself fails the run too, with one line naming it.
run_ctest() {
  local dir=$1 status=0 skipped
  shift
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@" 2>&1 | tee "$dir/ctest.log" || status=$?
  skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$dir/ctest.log" | paste -sd, - | sed 's/,/, /g')
  if [ -n "$skipped" ] && [ -n "${CI:-}" ]; then
    echo "CI: $dir: tests skipped, which CI does not accept: $skipped (their output above says why)"
    return 1
  fi
  return "$status"
}

plain_build_and_tests() {
  echo "== plain build"
  scripts/build.sh build -DSCHEDULER_WERROR=ON
  required_parts build
  run_ctest build --schedule-random
}

# Each benchmark once, with the fewest iterations it allows: a crash or an
# error fails, the figures are not judged (scripts/bench.sh measures). A
# program in build/bench that this table does not name fails too, so that a
# new benchmark cannot be left out.
benchmarks_briefly() {
  echo "== benchmarks, each once briefly"
  local dir=build/bench name status
  local -A runs=(
    [model_bench]="--benchmark_min_time=0.001"
    [replay_bench]="--benchmark_min_time=0.001"
    [fresh_tick_bench]="tick"
    [startup_bench]=""
    [floor_window_bench]=""
    [stream_floor_bench]="README.md $dir/stream_floor.out"
    [window_bench]=""
  )
  [ -d "$dir" ] || { echo "no benchmarks were built in $dir"; return 1; }
  for name in $(find "$dir" -maxdepth 1 -type f -executable -printf '%f\n' | sort); do
    [ -n "${runs[$name]+set}" ] || { echo "$dir/$name is not in the table of benchmarks to run"; return 1; }
  done
  for name in "${!runs[@]}"; do
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    SCHEDULER_BENCH_BRIEF=1 "$dir/$name" ${runs[$name]} >"$dir/$name.brief.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      tail -20 "$dir/$name.brief.log"
      echo "$dir/$name failed (status $status)"
      return 1
    fi
  done
  "$dir/fresh_tick_bench" floor >/dev/null
  "$dir/fresh_tick_bench" empty 1000 >/dev/null
}

# CTest runs each GoogleTest case in a process of its own; shuffled within
# one process, the cases show whether any depends on another's leftovers.
shuffled_gtest_programs() {
  echo "== GoogleTest programs, shuffled"
  local program seed
  for program in build/tests/model/model_tests build/tests/model/outofmemory_tests build/tests/replay/replay_tests; do
    for seed in 1 2 3 4 5; do
      "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >/dev/null \
        || { echo "$program fails with --gtest_random_seed=$seed"; return 1; }
    done
  done
}

model_tests_under_valgrind() {
  echo "== model tests under valgrind memcheck"
  valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --show-leak-kinds=definite,indirect build/tests/model/model_tests --gtest_brief=1
}

package_checks() {
  echo "== package"
  scripts/check-package.sh build
}

# The tool linked statically, as it is copied onto an LMS server: its tests,
# and a run in an empty root without libraries, /proc, /tmp or /dev.
static_tool_build_and_tests() {
  echo "== static scheduler-replay build and tests"
  scripts/build.sh build-static -DSCHEDULER_WERROR=ON -DSCHEDULER_STATIC_TOOL=ON -DSCHEDULER_BUILD_UI=OFF \
    -DSCHEDULER_BUILD_BENCH=OFF
  ctest --test-dir build-static --output-on-failure -j "$jobs" --no-tests=error
}

sanitized_build_and_tests() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
  scripts/build.sh build-sanitize -DSCHEDULER_WERROR=ON -DSCHEDULER_SANITIZE=ON -DSCHEDULER_BUILD_BENCH=OFF
  required_parts build-sanitize
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0 \
    run_ctest build-sanitize -LE not-sanitized
}

fuzz_briefly() {
  echo "== fuzz targets, briefly"
  scripts/fuzz.sh 10
}

passed=0
failed=0
failures=()
# Each step runs in a subshell of its own with errexit in force there.
step() {
  local status=0
  set +e
  (set -e; "$@")
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$1")
    echo "-- $1 failed (status $status)"
  fi
}

if [ "${1:-}" = "--quick" ]; then
  step scripts/install-deps.sh tests
  step plain_build_and_tests
else
  step scripts/install-deps.sh tests bench package
  step check_format
  step plain_build_and_tests
  step shuffled_gtest_programs
  step benchmarks_briefly
  step model_tests_under_valgrind
  step package_checks
  step static_tool_build_and_tests
  step sanitized_build_and_tests
  step fuzz_briefly
fi
[ "$failed" -eq 0 ] || echo "failed: ${failures[*]}"
echo "steps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
