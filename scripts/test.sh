#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a plain
# build (with the model tests also under valgrind memcheck), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets
# briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== source format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== plain build"
scripts/build.sh build -DSCHEDULER_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== model tests under valgrind memcheck"
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=definite,indirect build/tests/model/model_tests --gtest_brief=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
scripts/build.sh build-sanitize -DSCHEDULER_WERROR=ON -DSCHEDULER_SANITIZE=ON -DSCHEDULER_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets, briefly"
scripts/fuzz.sh 10
