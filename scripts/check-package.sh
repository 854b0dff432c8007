#!/usr/bin/env bash
# Builds the Debian package from a configured build folder (default build/),
# unpacks it into a scratch root, validates its desktop entry, metainfo and
# the package itself, and starts the unpacked program under Xvfb from
# another folder.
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
[ -x "$root/usr/bin/scheduler" ] || { echo "the package holds no /usr/bin/scheduler"; exit 1; }
(cd / && QT_QPA_PLATFORM=xcb "$OLDPWD/tests/smoke/startup_smoke.sh" "$root/usr/bin/scheduler")
