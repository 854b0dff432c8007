#!/usr/bin/env bash
# Installs the Debian 12 packages that a group of the project's work needs
# and the machine lacks. Groups (any number; default: program):
#   program  build and run the window program and the replay tool
#   package  make the Debian package and check it (scripts/check-package.sh)
#   tests    build and run every test: sanitizers, fuzzing briefly, the package
#            checks and the tests from outside the program
#   bench    benchmarks and their plot
# With every package present it needs no root. Without root it prints the
# apt-get line to run and stops.
set -euo pipefail

program=(g++ cmake make pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev libcli11-dev
  fonts-liberation qt6-translations-l10n)
# cpack -G DEB runs dpkg-shlibdeps (dpkg-dev) and file; the check validates
# the launcher entry, the metainfo and the MIME type, runs lintian and
# starts the unpacked program on a private X server.
package=(dpkg-dev file desktop-file-utils appstream lintian libxml2-utils shared-mime-info
  xvfb xauth x11-utils)
tests=(libgtest-dev clang-format valgrind xvfb xauth x11-utils
  at-spi2-core dbus python3 python3-pyatspi orca speech-dispatcher openbox xclip xdotool libxml2-utils clang libclang-rt-14-dev)
bench=(libbenchmark-dev python3 python3-matplotlib clang libclang-rt-14-dev librsvg2-bin time)

[ $# -gt 0 ] || set -- program
wanted=()
for group in "$@"; do
  case $group in
    program) wanted+=("${program[@]}") ;;
    package) wanted+=("${program[@]}" "${package[@]}") ;;
    tests) wanted+=("${program[@]}" "${tests[@]}" "${package[@]}") ;;
    bench) wanted+=("${program[@]}" "${bench[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group' (program, package, tests, bench)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  sudo apt-get update && sudo ${install[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${install[@]}" -qq
