#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the source format
# check, a plain build and its tests (with the model tests also under
# valgrind memcheck), the package and its checks, an AddressSanitizer and
# UndefinedBehaviorSanitizer build and its tests, and the fuzz targets
# briefly.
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
  ctest --test-dir build --output-on-failure -j "$jobs"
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

if [ "${1:-}" = "--quick" ]; then
  scripts/install-deps.sh tests
  plain_build_and_tests
  exit 0
fi
scripts/install-deps.sh tests bench
check_format
plain_build_and_tests
model_tests_under_valgrind
package_checks
sanitized_build_and_tests
fuzz_briefly
