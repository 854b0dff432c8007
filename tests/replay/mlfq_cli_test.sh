#!/usr/bin/env bash
# The multi-level feedback queue from outside, on mlfq-levels.scenario with
# slices of 2 and a boost every 10 ticks, every figure worked out by hand:
# A and C move down, B blocks one tick before its slice ends and keeps its
# level, the boost after tick 10 lifts all three. Wrong settings are one
# Russian line naming the option, status 7, nothing written.
# shellcheck source=SCRIPTDIR/../support/clitest.sh
source "$(dirname "$0")/../support/clitest.sh"
scenario=$here/mlfq-levels.scenario
mlfq=(--policy mlfq --quantum 2 --boost 10)

run "$scenario" "${mlfq[@]}" --log mlfq.log --stats mlfq.stats --why mlfq.why --chart mlfq.svg >mlfq.out
[ "$status" -eq 0 ] || fail "--policy mlfq: status $status"
runners=$(awk -F'\t' '$4 == "Выполняется" { printf "%s", $2 }' mlfq.log)
[ "$runners" = "AABCCBAACCAACCBBAA" ] || fail "the running task by tick: $runners"
printf '%s\n' $'A\t0\t1\t18\t10\t0\t8\t3\t0\t18' $'B\t0\t3\t16\t10\t2\t4\t2\t2\t16' $'C\t0\t4\t14\t8\t0\t6\t2\t3\t14' \
  $'Среднее\t0.0\t2.7\t16.0\t9.3\t0.7\t6.0\t2.3\t1.7\t16.0' >expected.stats
tail -n +2 mlfq.stats | diff expected.stats - >diff.out || fail "the statistics: $(cat diff.out)"
[ "$(cut -f1,2 mlfq.why | tail -n +2 | tr '\t\n' ': ')" = "1:A 3:B 4:C 6:B 7:A 9:C 11:A 13:C 15:B 17:A " ] ||
  fail "the runs begun: $(cut -f1,2 mlfq.why)"
why() { awk -F'\t' -v tick="$1" '$1 == tick { print $3 }' mlfq.why; }
why 6 | grep -q "^уровень 1 из 3.*осталось 1 из 2 тактов кванта.*разблокирована" ||
  fail "B unblocked keeps its level and slice: $(why 6)"
why 7 | grep -q "^уровень 2 из 3.*израсходовала кванты уровня 1 и опустилась" || fail "A moved down: $(why 7)"
why 11 | grep -q "^уровень 1 из 3.*осталось 2 из 2 тактов.*поднята на верхний уровень после такта 10" ||
  fail "A boosted: $(why 11)"
xmllint --noout mlfq.svg || fail "the chart"
[ "$(grep -c 'class="running"' mlfq.svg)" -eq 18 ] || fail "the chart's running cells: $(grep -c 'class="running"' mlfq.svg)"
grep -q "Алгоритм: mlfq" mlfq.out || fail "the table names the algorithm: $(head -1 mlfq.out)"

run "$scenario" --quantum 2 --boost 10 --compare mlfq.compare >/dev/null
[ "$status" -eq 0 ] || fail "--compare: status $status"
grep -qx $'mlfq\t1.7\t16.0\t9.3\t100.0\t16.7\t10' mlfq.compare || fail "the mlfq row: $(grep ^mlfq mlfq.compare)"
run "$scenario" --compare defaults.compare >/dev/null
# Slices of 10: A runs 1-8; B, blocked in ticks 4-5, rejoins behind C: C runs 9-14, B 15-18.
grep -qx $'mlfq\t7.3\t13.3\t6.7\t100.0\t16.7\t3' defaults.compare || fail "the default row: $(grep ^mlfq defaults.compare)"

# One level with an unblocked task at the front: B runs at once after tick 5.
run "$scenario" --policy mlfq --levels 1 --quantum 2 --unblock-to-front --log front.log >/dev/null
front=$(awk -F'\t' '$4 == "Выполняется" { printf "%s", $2 }' front.log)
[ "$front" = "AABCCBAACCBBAACCAA" ] || fail "unblocked to the front: $front"

for args in "--levels 0" "--levels -1" "--quantum 0" "--quantum 1,2" "--quantum 2,x" "--allotment 0" \
  "--allotment 1,1,0" "--boost -1"; do
  option=${args%% *}
  rm -f out.tsv
  # shellcheck disable=SC2086
  run "$scenario" --policy mlfq --log out.tsv $args
  [ "$status" -eq 7 ] || fail "$args: status $status"
  [ "$(wc -l <err)" -eq 1 ] && grep -q "^scheduler-replay: ошибка: $option" err || fail "$args: the message"
  [ ! -e out.tsv ] || fail "$args: something was written"
done
for args in "--policy rr --levels 2" "--policy fifo --unblock-to-front" "--policy sjf --boost 5" \
  "--policy rr --quantum 1,2" "--allotment 2"; do
  run "$scenario" --log out.tsv $args
  [ "$status" -eq 7 ] && [ "$(wc -l <err)" -eq 1 ] && [ ! -e out.tsv ] || fail "$args: status $status, $(cat err)"
done
echo "mlfq tool checks passed"
