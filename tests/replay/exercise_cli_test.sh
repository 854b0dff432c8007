#!/usr/bin/env bash
# Exercises from outside: generated scenarios replay cleanly, --expect takes
# the three forms of an answer and names the tick and the rule of a planted
# fault, --why gives the rows checked in beside the worked examples.
# shellcheck source=SCRIPTDIR/../support/clitest.sh
source "$(dirname "$0")/../support/clitest.sh"

"$tool" --generate 9 --seed 31 --events >a.scenario || fail "--generate"
"$tool" --generate 9 --seed 31 --events >b.scenario || fail "--generate"
cmp -s a.scenario b.scenario || fail "one seed, two scenarios"
"$tool" --generate 9 --seed 32 --events >c.scenario || fail "--generate --seed 32"
[ -s c.scenario ] || fail "--generate --seed 32 wrote nothing"
cmp -s c.scenario a.scenario && fail "another seed, the same scenario"
for seed in $(seq 1 100); do
  for events in "" --events; do
    "$tool" --generate $((seed % 40 + 1)) --seed "$seed" $events >g.scenario || fail "--generate seed $seed $events"
    "$tool" g.scenario --log g.tsv --stats g.stats >/dev/null 2>err || fail "seed $seed $events replays with status $?: $(cat err)"
    [ "$seed" -le 20 ] || continue
    awk -F'\t' 'NR > 1 && $4 == "Выполняется" { print $1 "\t" $2 }' g.tsv >g.two
    for answer in g.tsv g.stats g.two; do
      "$tool" g.scenario --expect "$answer" >/dev/null 2>err || fail "seed $seed $events: its own $answer: $(cat err)"
    done
  done
done

# The worked examples' choices, as checked in.
for scenario in "$here"/*.scenario; do
  name=$(basename "$scenario" .scenario)
  [ -e "$here/$name.why.tsv" ] || continue
  rm -f why.tsv
  "$tool" "$scenario" --why why.tsv >/dev/null 2>err || fail "--why of $name: status $? $(cat err)"
  cmp -s why.tsv "$here/$name.why.tsv" || fail "--why of $name"
done

# An answer in each of its three forms.
rules=$here/choice-rules.scenario
expect() { "$tool" "$rules" --expect "$1" >out 2>err; status=$?; }
expect "$here/choice-rules.log.tsv"
[ "$status" -eq 0 ] && [ "$(cat out)" = "Ответ совпадает с проигрыванием: 9 тактов." ] || fail "the log as an answer: $status $(cat out err)"
expect "$here/choice-rules.stats.tsv"
[ "$status" -eq 0 ] && [ "$(wc -l <out)" -eq 1 ] || fail "the statistics as an answer: $status $(cat out err)"
printf 'Такт\tЗадача\n1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n8\t-\n' >right.tsv
expect right.tsv
[ "$status" -eq 0 ] || fail "the two-column answer: $status $(cat out err)"
printf '1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n9\n' >right-no-header.tsv
expect right-no-header.tsv
[ "$status" -eq 0 ] || fail "the two-column answer without a header: $status $(cat out err)"

# Planted faults: status 4, the tick on standard error, the rule and the rows on standard output.
planted() {
  local answer=$1 tick=$2 rule=$3 what=$4
  printf "$answer" >fault.tsv
  expect fault.tsv
  [ "$status" -eq 4 ] || fail "$what: status $status"
  [ "$(cat err)" = "scheduler-replay: ошибка: ответ расходится с проигрыванием на такте $tick" ] || fail "$what: $(cat err)"
  grep -q "^Расхождение на такте $tick\.$" out || fail "$what: the tick: $(cat out)"
  grep -qx "Правило: $rule." out || fail "$what: the rule: $(cat out)"
  grep -q "^  > $tick	" out || fail "$what: the rows around it: $(cat out)"
}
planted '1\tA\n2\tB\n3\tA\n4\tA\n5\tB\n6\tC\n7\tC\n' 2 \
  "задача выполняется без выбора, пока её выполнение не кончилось" "two rows swapped"
planted '1\tA\n2\tA\n4\tB\n5\tB\n6\tC\n7\tC\n' 3 \
  "такт, на котором у задачи не осталось действий, ещё записывает её выполняющейся и снимает её" \
  "the extra running tick left out"
planted '1\tB\n2\tB\n3\tA\n4\tA\n5\tA\n6\tC\n7\tC\n' 1 "при равных приоритетах выбирается та, что выше в списке" \
  "a tie broken the wrong way"
planted '1\tA\n2\tA\n3\tA\n4\tC\n5\tC\n6\tB\n7\tB\n' 4 "заблокированная задача не выбирается, пока есть незаблокированная" \
  "a blocked task chosen"
planted '1\tA\n2\tA\n3\tB\n4\tB\n5\tC\n6\tC\n' 3 "следующая задача выбирается тактом позже" "the gap tick dropped"

# An interrupted task: after "start" cuts its run, the choice is made afresh.
printf 'add A 5 5\nadd B 5 3\nstart\ntick 2\nedit 0 priority=1\nstart\ntick 4\n' >cut.scenario
printf '1\tA\n2\tA\n3\tA\n4\tA\n' >cut.tsv
"$tool" cut.scenario --expect cut.tsv >out 2>err; status=$?
[ "$status" -eq 4 ] && grep -qx "Правило: после прерывания задача выбирается заново." out \
  || fail "the interrupted task chosen afresh: $status $(cat out)"

# An answer that cannot be read, or that would be overwritten.
printf '1\tA\n1\tA\n' >twice.tsv
expect twice.tsv
[ "$status" -eq 8 ] && grep -q "twice.tsv:2: такты должны идти по возрастанию" err || fail "a tick twice: $status $(cat err)"
"$tool" "$rules" --expect right.tsv --log right.tsv 2>err; status=$?
[ "$status" -eq 7 ] && grep -q "right.tsv: это файл ответа" err || fail "an output on the answer: $status $(cat err)"
"$tool" "$rules" --expect right.tsv --log - >/dev/null 2>err; status=$?
[ "$status" -eq 7 ] || fail "--expect with an output on standard output: $status"

# The summary under the statistics: A (2 actions), B (1) and C (1) run ticks 1-7, each with its last tick
# that does no action; ticks 8 and 9 find the list empty and choose nothing. 4 actions in 9 ticks, 3
# tasks run to their end.
"$tool" "$rules" >table || fail "the table"
grep -qx "Тактов с выполняемой задачей: 7" table && grep -qx "Тактов без задачи: 2" table \
  && grep -qx "Выборов: 3" table && grep -qx "Прерванных выполнений: 0" table \
  && grep -qx "Загрузка процессора: 44.4 %" table \
  && grep -qx "Пропускная способность: 33.3 задачи на 100 тактов" table || fail "the summary: $(cat table)"
echo "scheduler-replay exercises from outside: ok"
