#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the source format
# check, a plain build and its tests (in random order; the GoogleTest
# programs also shuffled under several seeds, and the model tests under
# valgrind memcheck), the two packages and their checks, the statically
# linked replay tool and its tests (one in an empty root), an AddressSanitizer and
# UndefinedBehaviorSanitizer build and its tests, and the fuzz targets
# briefly. A step that fails does not stop the others; the last line counts
# the steps passed and failed, and the status is 1 when any failed.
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

plain_build_and_tests() {
  echo "== plain build"
  scripts/build.sh build -DSCHEDULER_WERROR=ON
  ctest --test-dir build --output-on-failure -j "$jobs" --schedule-random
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
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE not-sanitized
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
  step model_tests_under_valgrind
  step package_checks
  step static_tool_build_and_tests
  step sanitized_build_and_tests
  step fuzz_briefly
fi
[ "$failed" -eq 0 ] || echo "failed: ${failures[*]}"
echo "steps: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
