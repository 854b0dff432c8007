#!/usr/bin/env bash
# Installs what is missing, builds a release, runs every benchmark (the window
# ones under Xvfb with the xcb platform, one of them again on a private
# accessibility bus) and prints each figure next to its goal. The series
# against log length and its plot go into build-bench/.
#   scripts/bench.sh                 measure
#   scripts/bench.sh --refresh-docs  measure, and write the series and plot over docs/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests bench
scripts/build.sh build-bench -DSCHEDULER_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" /usr/bin/python3 scripts/bench_report.py build-bench "$@"
