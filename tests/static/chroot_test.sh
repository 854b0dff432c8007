#!/usr/bin/env bash
# The statically linked scheduler-replay, copied alone into an empty root
# (no libraries, no /proc, no /tmp, no /dev), writes an exercise to standard
# output and replays it there: from a pipe (spooled, with no temporary
# folder to spool in) and with its outputs on standard output.
#   chroot_test.sh TOOL CASES_DIR     (as root; status 77 = skipped otherwise)
set -uo pipefail
tool=$1
cases=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "skipped: chroot needs root"; exit 77; }
headers=$(readelf -lW "$tool") || fail "readelf cannot read $tool"
if grep -q INTERP <<<"$headers"; then
  fail "$tool asks for a dynamic loader: it is not linked statically"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir "$root"
cp "$tool" "$root/scheduler-replay"
[ "$(ls -A "$root")" = scheduler-replay ] || fail "the root holds more than the tool"
inside() { chroot "$root" /scheduler-replay "$@"; }
# Runs "$@", failing with its standard error when it fails or says anything there.
quiet() {
  local what=$1
  shift
  "$@" 2>"$work/stderr" || fail "$what: status $?: $(cat "$work/stderr")"
  [ ! -s "$work/stderr" ] || fail "$what wrote to standard error: $(cat "$work/stderr")"
}

quiet "--generate in the empty root" inside --generate 6 --seed 7 >"$work/exercise.scenario"
cmp -s "$work/exercise.scenario" "$cases/generated-6-7.scenario" \
  || fail "--generate 6 --seed 7 in the empty root differs from generated-6-7.scenario"

quiet "an exercise piped into a replay in the empty root" \
  bash -c 'chroot "$1" /scheduler-replay --generate 6 --seed 7 | chroot "$1" /scheduler-replay --log -' _ "$root" \
  >"$work/inside.tsv"
quiet "the replay outside" "$tool" "$cases/generated-6-7.scenario" --log "$work/outside.tsv" >/dev/null
[ -s "$work/outside.tsv" ] || fail "the replay outside wrote no log"
cmp -s "$work/inside.tsv" "$work/outside.tsv" || fail "the log in the empty root differs from the log outside"

quiet "the A/B example in the empty root" inside --log - <"$cases/ab.scenario" >"$work/ab.tsv"
cmp -s "$work/ab.tsv" "$cases/ab.log.tsv" || fail "the A/B log in the empty root differs from ab.log.tsv"
quiet "the statistics table in the empty root" inside <"$cases/ab.scenario" >"$work/ab.txt"
grep -q '^B  *0  *1  *3  *0  *0  *3  *0' "$work/ab.txt" || fail "the statistics table lacks B's row: $(cat "$work/ab.txt")"

quiet "--help in the empty root" inside --help >"$work/help.txt"
grep -q 'Коды выхода' "$work/help.txt" || fail "--help in the empty root lacks the exit statuses"
echo "the static scheduler-replay in an empty root: ok"
