#!/usr/bin/env bash
# The tool from outside: exit statuses, outputs written whole or not at all,
# a well-formed chart, --help and --version.
set -euo pipefail
tool=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" --version | grep -qx "scheduler-replay $version" || fail "--version"
"$tool" --help | grep -q -- "--chart" || fail "--help"

"$tool" "$here/ab.scenario" --log "$work/ab.tsv" --stats "$work/ab.stats" --chart "$work/ab.svg" >"$work/out" \
  || fail "the A/B scenario"
cmp -s "$work/ab.tsv" "$here/ab.log.tsv" || fail "the A/B log"
cmp -s "$work/ab.stats" "$here/ab.stats.tsv" || fail "the A/B statistics"
grep -q "Покинула список" "$work/out" || fail "the statistics table on standard output"
xmllint --noout "$work/ab.svg" || fail "the chart is not well-formed"
[ "$(ls "$work")" = "$(printf 'ab.stats\nab.svg\nab.tsv\nout')" ] || fail "temporary files left: $(ls "$work")"

printf 'add A 1 1\nstart\ntick 1\nfly\n' >"$work/bad.scenario"
set +e
"$tool" "$work/bad.scenario" --log "$work/bad.tsv" --chart "$work/bad.svg" 2>"$work/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a bad line gives status $status, not 2"
grep -qx "$work/bad.scenario:4: неизвестная команда: fly" "$work/err" || fail "the message of a bad line: $(cat "$work/err")"
[ ! -e "$work/bad.tsv" ] && [ ! -e "$work/bad.svg" ] || fail "output written for a scenario that cannot be read"

{ for i in $(seq 0 999); do echo "add T$i 1000000 $((1 + i % 1000))"; done; echo start; echo "tick 2000"; } \
  | { set +e; "$tool" --log "$work/full.tsv" >/dev/null 2>"$work/err"; echo $? >"$work/status"; }
[ "$(cat "$work/status")" -eq 3 ] || fail "a full log gives status $(cat "$work/status"), not 3"
grep -q "<stdin>:1002: Журнал заполнен" "$work/err" || fail "the full-log message: $(cat "$work/err")"
[ "$(wc -l <"$work/full.tsv")" -eq 1048001 ] || fail "the full log's rows"

printf 'add A 1 1\nstart\ntick 1\n' | "$tool" --log "$work/no-such-folder/x.tsv" 2>/dev/null && fail "an unwritable output"
echo "scheduler-replay from outside: ok"
