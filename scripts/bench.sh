#!/usr/bin/env bash
# Installs what is missing (Debian's python3 with matplotlib among it), builds, runs every benchmark (the window ones
# under Xvfb with the xcb platform) and prints each figure next to its goal.
# Writes docs/performance-series.csv and docs/performance.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
scripts/build.sh build-bench -DSCHEDULER_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" /usr/bin/python3 scripts/bench_report.py build-bench
