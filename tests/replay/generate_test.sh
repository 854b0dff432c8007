#!/usr/bin/env bash
# --generate gives the same bytes on every run and from every compiler:
# its output is compared with the files checked in beside this script.
# shellcheck source=SCRIPTDIR/../support/clitest.sh
source "$(dirname "$0")/../support/clitest.sh"
check() {
  local expected=$1
  shift
  first=$("$tool" "$@" | od -An -tx1) || fail "--generate $*"
  second=$("$tool" "$@" | od -An -tx1) || fail "--generate $*"
  [ "$first" = "$second" ] || fail "two runs of --generate $* differ"
  "$tool" "$@" | cmp - "$here/$expected" || fail "--generate $* differs from $expected"
}
check generated-12-2027-events.scenario --generate 12 --seed 2027 --events
check generated-6-7.scenario --generate 6 --seed 7
echo "scheduler-replay --generate: ok"
