#!/usr/bin/env bash
# Builds the Debian package from a configured build folder (default build/),
# unpacks it into a scratch root, validates its desktop entry, metainfo and
# the package itself, checks that apt could install it, and starts the
# unpacked program as its launcher entry does, under Xvfb, from another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package="$build/scheduler_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { echo "no package $package"; exit 1; }
echo "$package: $(du -k "$package" | cut -f1) KiB"
dpkg-deb --field "$package" Depends Recommends

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$package"
# apt must find every dependency in Debian 12 (a dry run installs nothing).
apt-get install --simulate --no-install-recommends "$(realpath "$package")" >/dev/null \
  || { echo "apt cannot install $package"; exit 1; }
"$root/usr/bin/scheduler-replay" --version
# As the launcher starts it: the entry's Exec line, found on the PATH, from another folder.
command=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/*.desktop)
launched=$(PATH="$root/usr/bin:$PATH" command -v "$command") || { echo "the launcher's '$command' is not installed"; exit 1; }
(cd / && QT_QPA_PLATFORM=xcb "$OLDPWD/tests/smoke/startup_smoke.sh" "$launched")
