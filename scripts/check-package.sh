#!/usr/bin/env bash
# Builds the two Debian packages from a configured build folder (default
# build/): scheduler-replay (the tool alone) and scheduler (the window).
# Installs the tool's package into a scratch root and checks that it names
# no Qt, X or font package and that the tool finds its documentation there;
# unpacks the window's package, validates its desktop entry, metainfo, the
# release date its manual pages, metainfo and changelogs share, the
# scenario MIME type and both packages (lintian), checks that apt could
# install them, and starts the unpacked program as its launcher entry does,
# with a scenario file, under Xvfb, from another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
tool="$build/scheduler-replay_${version}_${arch}.deb"
package="$build/scheduler_${version}_${arch}.deb"
for deb in "$tool" "$package"; do
  [ -f "$deb" ] || { echo "no package $deb"; exit 1; }
  echo "$deb: $(du -k "$deb" | cut -f1) KiB"
  dpkg-deb --field "$deb" Depends Recommends
done

# The tool's package is what an LMS server installs: nothing of a desktop.
depends=$(dpkg-deb --field "$tool" Depends Recommends)
if grep -Eiq 'qt|libx|x11|xcb|wayland|libgl|font' <<<"$depends"; then
  echo "scheduler-replay depends on a desktop package: $depends"; exit 1
fi
grep -q "scheduler-replay (= $version)" <<<"$(dpkg-deb --field "$package" Depends)" \
  || { echo "scheduler does not depend on scheduler-replay $version"; exit 1; }
if dpkg-deb -c "$package" | grep -q 'bin/scheduler-replay$'; then
  echo "scheduler carries a second copy of scheduler-replay"; exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# Installed by dpkg into an empty root of its own (whose database knows no
# libc, hence --force-depends); the tool then runs from there and its --help
# names files that are there.
mkdir -p "$root/tool/var/lib/dpkg/info" "$root/tool/var/lib/dpkg/updates"
touch "$root/tool/var/lib/dpkg/status"
dpkg --root="$root/tool" --log=/dev/null --force-depends --force-not-root -i "$tool" >"$root/dpkg.txt" 2>&1 \
  || { cat "$root/dpkg.txt"; echo "dpkg cannot install $tool"; exit 1; }
dpkg --root="$root/tool" -s scheduler-replay | grep -qx 'Status: install ok installed' \
  || { echo "scheduler-replay is not installed in the scratch root"; exit 1; }
"$root/tool/usr/bin/scheduler-replay" --version
for file in $("$root/tool/usr/bin/scheduler-replay" --help | grep -o "$root/tool/[^ ,]*"); do
  [ -e "$file" ] || { echo "--help names $file, which the package did not install"; exit 1; }
done
for file in replay.md lms.md lms/vpl_evaluate.sh lms/coderunner_template.py lms/coderunner_question.xml \
    examples/ab.scenario copyright changelog.gz; do
  [ -f "$root/tool/usr/share/doc/scheduler-replay/$file" ] || { echo "scheduler-replay lacks $file"; exit 1; }
done
[ -f "$root/tool/usr/share/man/man1/scheduler-replay.1.gz" ] || { echo "scheduler-replay lacks its manual page"; exit 1; }

mkdir "$root/window"
dpkg-deb -x "$tool" "$root/window"
dpkg-deb -x "$package" "$root/window"
desktop-file-validate "$root/window"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$root/window"/usr/share/metainfo/*.metainfo.xml
# One release date in both packages: the manual pages' headers, the
# metainfo's release and the changelogs' trailers, each printed after its file.
release_dates() {
  local file
  for file in "$root/window"/usr/share/man/man1/*.1.gz; do
    echo "$file $(zcat "$file" | sed -n '1s/^\.TH [^ ]* [0-9]* "\([^"]*\)".*/\1/p')"
  done
  for file in "$root/window"/usr/share/metainfo/*.metainfo.xml; do
    echo "$file $(xmllint --xpath 'string(//release/@date)' "$file")"
  done
  for file in "$root/window"/usr/share/doc/*/changelog.gz; do
    echo "$file $(date -u -d "$(zcat "$file" | dpkg-parsechangelog -l- -SDate)" +%F)"
  done
}
dates=$(release_dates)
if [ "$(wc -l <<<"$dates")" -ne 5 ] || grep -Evq ' [0-9]{4}-[0-9]{2}-[0-9]{2}$' <<<"$dates" \
    || [ "$(cut -d' ' -f2 <<<"$dates" | sort -u | wc -l)" -ne 1 ]; then
  echo "two manual pages, the metainfo and two changelogs must give one release date:"; echo "$dates"; exit 1
fi
# The MIME type: well-formed, and read by update-mime-database (which warns
# on what it cannot use) into a scratch database that maps *.scenario to it.
mime=("$root/window"/usr/share/mime/packages/*.xml)
xmllint --noout "${mime[@]}"
mkdir "$root/window/mime" && cp -r "$root/window/usr/share/mime/packages" "$root/window/mime/"
warnings=$(XDG_DATA_HOME="$root/window" update-mime-database "$root/window/mime" 2>&1)
[ -z "$warnings" ] || { echo "update-mime-database: $warnings"; exit 1; }
grep -qx 'application/x-scheduler-scenario:\*\.scenario' "$root/window/mime/globs" \
  || { echo "*.scenario is not application/x-scheduler-scenario"; exit 1; }
grep -q '^MimeType=application/x-scheduler-scenario;$' "$root/window"/usr/share/applications/*.desktop \
  || { echo "the launcher entry does not open application/x-scheduler-scenario"; exit 1; }
lintian --fail-on error "$tool" "$package"
# apt must find every dependency in Debian 12 (a dry run installs nothing).
apt-get install --simulate --no-install-recommends "$(realpath "$tool")" "$(realpath "$package")" >/dev/null \
  || { echo "apt cannot install $tool and $package"; exit 1; }
# As the launcher starts it: the entry's Exec line, found on the PATH, from another folder.
# Its actions (the projector's) start the same program.
entry=("$root/window"/usr/share/applications/*.desktop)
command=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=\([^ ]*\).*/\1/p' "${entry[@]}")
launched=$(PATH="$root/window/usr/bin:$PATH" command -v "$command") || { echo "the launcher's '$command' is not installed"; exit 1; }
for action in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "${entry[@]}" | sort -u); do
  [ "$action" = "$command" ] || { echo "the launcher's action starts '$action', not '$command'"; exit 1; }
done
(cd / && QT_QPA_PLATFORM=xcb "$OLDPWD/tests/smoke/startup_smoke.sh" "$launched" "${entry[0]}")
