#!/usr/bin/env bash
# Builds the Debian package from a configured build folder (default build/),
# unpacks it into a scratch root, validates its desktop entry, metainfo, the
# scenario MIME type and the package itself, checks that apt could install
# it, and starts the unpacked program as its launcher entry does, with a
# scenario file, under Xvfb, from another folder.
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
# The MIME type: well-formed, and read by update-mime-database (which warns
# on what it cannot use) into a scratch database that maps *.scenario to it.
mime=("$root"/usr/share/mime/packages/*.xml)
xmllint --noout "${mime[@]}"
mkdir "$root/mime" && cp -r "$root/usr/share/mime/packages" "$root/mime/"
warnings=$(XDG_DATA_HOME="$root" update-mime-database "$root/mime" 2>&1)
[ -z "$warnings" ] || { echo "update-mime-database: $warnings"; exit 1; }
grep -qx 'application/x-scheduler-scenario:\*\.scenario' "$root/mime/globs" \
  || { echo "*.scenario is not application/x-scheduler-scenario"; exit 1; }
grep -q '^MimeType=application/x-scheduler-scenario;$' "$root"/usr/share/applications/*.desktop \
  || { echo "the launcher entry does not open application/x-scheduler-scenario"; exit 1; }
lintian --fail-on error "$package"
# apt must find every dependency in Debian 12 (a dry run installs nothing).
apt-get install --simulate --no-install-recommends "$(realpath "$package")" >/dev/null \
  || { echo "apt cannot install $package"; exit 1; }
"$root/usr/bin/scheduler-replay" --version
# As the launcher starts it: the entry's Exec line, found on the PATH, from another folder.
# Its actions (the projector's) start the same program.
entry=("$root"/usr/share/applications/*.desktop)
command=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=\([^ ]*\).*/\1/p' "${entry[@]}")
launched=$(PATH="$root/usr/bin:$PATH" command -v "$command") || { echo "the launcher's '$command' is not installed"; exit 1; }
for action in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "${entry[@]}" | sort -u); do
  [ "$action" = "$command" ] || { echo "the launcher's action starts '$action', not '$command'"; exit 1; }
done
(cd / && QT_QPA_PLATFORM=xcb "$OLDPWD/tests/smoke/startup_smoke.sh" "$launched" "${entry[0]}")
