#!/usr/bin/env bash
# Installs what the program needs and the machine lacks, builds the program
# alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program
scripts/build.sh build-program -DSCHEDULER_BUILD_TESTS=OFF -DSCHEDULER_BUILD_BENCH=OFF
exec build-program/app/scheduler
