#!/usr/bin/env bash
# The textbook policies from outside: --policy rule is the tool as it was,
# --compare gives the table worked out by hand, a policy's outputs are
# whole, and a wrong option is one Russian line with status 7 and nothing
# written.
# shellcheck source=SCRIPTDIR/../support/clitest.sh
source "$(dirname "$0")/../support/clitest.sh"

# --policy rule writes the same bytes as no --policy, for every worked example.
for scenario in "$here"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  "$tool" "$scenario" --log plain.log --stats plain.stats --why plain.why --chart plain.svg >plain.out 2>plain.err
  plain=$?
  run "$scenario" --policy rule --log rule.log --stats rule.stats --why rule.why --chart rule.svg >rule.out
  [ "$status" -eq "$plain" ] || fail "$name: --policy rule exits $status, without it $plain"
  for output in log stats why svg out; do
    cmp -s "plain.$output" "rule.$output" || fail "$name: --policy rule changes the $output"
  done
  cmp -s plain.err err || fail "$name: --policy rule changes standard error"
done

# The A/B example compared: B (2 actions, priority 20) and A (3 actions, priority 10) over 7 ticks.
run "$here/ab.scenario" --compare ab.compare >/dev/null
[ "$status" -eq 0 ] || fail "--compare: status $status"
printf '%s\n' \
  $'Алгоритм\tОтклик\tОборот\tГотов\tЗагрузка процессора, %\tПропускная способность на 100 тактов\tПереключений' \
  $'rule\t1.5\t4.0\t1.5\t71.4\t28.6\t2' \
  $'fifo\t1.5\t4.0\t1.5\t71.4\t28.6\t2' \
  $'sjf\t1.0\t3.5\t1.0\t71.4\t28.6\t2' \
  $'stcf\t1.0\t3.5\t1.0\t71.4\t28.6\t2' \
  $'rr\t0.5\t4.5\t2.0\t71.4\t28.6\t5' \
  $'priority\t1.0\t3.5\t1.0\t71.4\t28.6\t2' \
  $'priority-preemptive\t1.0\t3.5\t1.0\t71.4\t28.6\t2' \
  $'aging\t1.0\t3.5\t1.0\t71.4\t28.6\t2' \
  $'mlfq\t1.5\t4.0\t1.5\t71.4\t28.6\t2' >expected.compare
diff expected.compare ab.compare >diff.out || fail "the A/B comparison: $(cat diff.out)"
run "$here/ab.scenario" --compare - --quantum 2 >q2.compare
grep -qx $'rr\t1.0\t4.5\t2.0\t71.4\t28.6\t3' q2.compare || fail "--quantum 2 in the comparison: $(grep ^rr q2.compare)"
grep -qx $'mlfq\t1.0\t4.5\t2.0\t71.4\t28.6\t3' q2.compare || fail "--quantum 2 for mlfq: $(grep ^mlfq q2.compare)"

# Round robin, quantum 2, from outside: the log in the program's form, the
# statistics with their averages, the reasons and a well-formed chart.
run "$here/ab.scenario" --policy rr --quantum 2 --log rr.log --stats rr.stats --why rr.why --chart rr.svg >rr.out
[ "$status" -eq 0 ] || fail "--policy rr: status $status"
cut -f1,2,4 rr.log >rr.cut
printf '%s\n' $'Такт\tИмя\tСтатус' $'1\tA\tВыполняется' $'1\tB\tГотов' $'2\tA\tВыполняется' $'2\tB\tГотов' \
  $'3\tA\tГотов' $'3\tB\tВыполняется' $'4\tA\tГотов' $'4\tB\tВыполняется' $'5\tA\tВыполняется' >expected.log
diff expected.log rr.cut >diff.out || fail "the round robin log: $(cat diff.out)"
grep -qx $'A\t0\t1\t5\t2\t0\t3\t1\t0\t5' rr.stats || fail "A's statistics: $(cat rr.stats)"
grep -qx $'B\t0\t3\t4\t2\t0\t2\t0\t2\t4' rr.stats || fail "B's statistics: $(cat rr.stats)"
grep -qx $'Среднее\t0.0\t2.0\t4.5\t2.0\t0.0\t2.5\t0.5\t1.0\t4.5' rr.stats || fail "the averages: $(tail -1 rr.stats)"
[ "$(cut -f1,2 rr.why | tr '\n' ' ')" = "Такт	Задача 1	A 3	B 5	A 6	 " ] || fail "the reasons: $(cat rr.why)"
grep -q "не дольше 2 тактов подряд" rr.why || fail "the reason names the quantum: $(cat rr.why)"
xmllint --noout rr.svg || fail "the round robin chart"
[ "$(grep -c 'class="running"' rr.svg)" -eq 5 ] || fail "the chart's running cells: $(grep -c 'class="running"' rr.svg)"
grep -q "Алгоритм: rr" rr.out || fail "the table names the algorithm"

# Wrong options: one line, status 7, nothing written.
for args in "--policy lottery" "--quantum 0 --policy rr" "--policy fifo --aging 3" "--policy sjf --quantum 2" \
  "--aging 0 --compare x.tsv" "--policy mlfq --levels 2 --quantum 1,2,3"; do
  rm -f x.tsv out.tsv
  # shellcheck disable=SC2086
  run "$here/ab.scenario" --log out.tsv $args
  [ "$status" -eq 7 ] || fail "$args: status $status"
  [ "$(wc -l <err)" -eq 1 ] && grep -q "^scheduler-replay: ошибка: " err || fail "$args: the message"
  [ ! -e out.tsv ] && [ ! -e x.tsv ] || fail "$args: something was written"
done
run "$here/ab.scenario" --policy lottery
grep -q "rule, fifo, sjf, stcf, rr, priority, priority-preemptive, aging, mlfq" err || fail "the names are not listed: $(cat err)"
echo "policy tool checks passed"
