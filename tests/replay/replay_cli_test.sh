#!/usr/bin/env bash
# The tool from outside: every failure is one Russian line and a documented
# status, outputs are whole or absent, and nothing the path names other
# than a plain file is ever replaced.
# shellcheck source=SCRIPTDIR/../support/clitest.sh
source "$(dirname "$0")/../support/clitest.sh"
version=$2
sanitized=${3:-0} # AddressSanitizer reserves more address space than any ulimit -v here allows
export TMPDIR=$work/tmp
mkdir "$TMPDIR"
# Runs a command with at most $1 kB of address space (with no limit in a sanitized build).
limited() {
  local kb=$1
  shift
  if [ "$sanitized" = 1 ]; then "$@"; else (ulimit -v "$kb"; exec "$@"); fi
}

# The run failed with status $1 and exactly one line "scheduler-replay: ошибка: …" containing $2.
expect_failure() {
  [ "$status" -eq "$1" ] || fail "$3: status $status, not $1 ($(head -c 300 err))"
  [ "$(wc -l <err)" -eq 1 ] || fail "$3: not one line on standard error: $(head -c 300 err)"
  grep -q "^scheduler-replay: ошибка: .*$2" err || fail "$3: the message: $(head -c 300 err)"
}
no_temporaries() { [ -z "$(find . -name '*.??????' -o -path ./tmp/\* | head -1)" ] || fail "$1: temporary files left: $(find . -name '*.??????' -o -path ./tmp/\*)"; }

"$tool" --version | grep -qx "scheduler-replay $version" || fail "--version"
"$tool" --help >help || fail "--help"
for status in 0 1 2 3 4 5 6 7 8; do grep -q "^  $status  " help || fail "--help does not give status $status"; done
grep -q "/replay.md" help || fail "--help does not name the installed documentation"

# The worked example: log, statistics and a well-formed chart.
run "$here/ab.scenario" --log ab.tsv --stats ab.stats --chart ab.svg >out
[ "$status" -eq 0 ] || fail "the A/B scenario: $status $(cat err)"
cmp -s ab.tsv "$here/ab.log.tsv" || fail "the A/B log"
cmp -s ab.stats "$here/ab.stats.tsv" || fail "the A/B statistics"
grep -q "Покинула список" out || fail "the statistics table on standard output"
xmllint --noout ab.svg || fail "the chart is not well-formed"
no_temporaries "the A/B scenario"

# The manual's first example is a worked example that ships, and runs as shown.
first=$(grep -m1 -oE '^scheduler-replay [^ <]+\.scenario' "$here/../../docs/replay.md" | cut -d' ' -f2)
[ -f "$here/$first" ] || fail "docs/replay.md opens with '$first', which is not among the worked examples"
run "$here/$first" --log first.tsv --chart first.svg >/dev/null
[ "$status" -eq 0 ] || fail "the manual's first example: status $status $(cat err)"

# A bad line: its line, its message, and no output at all.
printf 'add A 1 1\nstart\ntick 1\nfly\n' >bad.scenario
run bad.scenario --log bad.tsv --chart bad.svg
expect_failure 2 "bad.scenario:4: неизвестная команда: fly" "a bad line"
[ ! -e bad.tsv ] && [ ! -e bad.svg ] || fail "output written for a scenario that cannot be read"

# A full log: status 3, everything before it written; a full log whose
# output cannot be written says so with status 5.
{ for i in $(seq 0 999); do echo "add T$i 1000000 $((1 + i % 1000))"; done; echo start; echo "tick 2000"; } >full.scenario
run full.scenario --log full.tsv >/dev/null
[ "$status" -eq 3 ] || fail "a full log gives status $status, not 3"
grep -q "full.scenario:1002: Журнал заполнен" err || fail "the full-log message: $(cat err)"
[ "$(wc -l <full.tsv)" -eq 1048001 ] || fail "the full log's rows"
run full.scenario --log /dev/full >/dev/null
[ "$status" -eq 5 ] && tail -1 err | grep -q "^scheduler-replay: ошибка: /dev/full: нет места на устройстве$" \
  || fail "a failed write hidden behind the full log: $status $(tail -1 err)"

# Outputs cut when memory runs short: written whole, or not at all with status 6.
printf 'add A 1000000 1\nstart\ntick 400000\n' >long.scenario
limited 60000 "$tool" long.scenario --log long.tsv --chart long.svg --stats long.stats >/dev/null 2>err; status=$?
[ "$status" -eq 0 ] || fail "400000 ticks in 60 MB: status $status $(cat err)"
[ "$(wc -l <long.tsv)" -eq 400001 ] && tail -1 long.tsv | grep -q "^400000	A	1	Выполняется	" || fail "the log was cut"
xmllint --noout long.svg || fail "the chart of 400000 ticks"
# The log of 400000 ticks needs about 5 MB: at 8000 kB the replay's own
# allocations fail (status 6, its line, no output), from 20000 kB it is
# written whole; between, either (the statically linked tool, with no
# shared libraries mapped, writes it whole from 10000 kB), but whole or absent.
for case in $([ "$sanitized" = 1 ] || echo 8000:6 10000:any 12000:any 16000:any 20000:0 24000:0); do
  limit=${case%%:*} wanted=${case#*:}
  rm -f cut.tsv
  (ulimit -v "$limit"; exec "$tool" long.scenario --log cut.tsv >/dev/null 2>err); status=$?
  [ "$wanted" = any ] || [ "$status" -eq "$wanted" ] || fail "under $limit kB: status $status, not $wanted ($(head -c 300 err))"
  if [ "$status" -eq 0 ]; then
    [ "$(wc -l <cut.tsv)" -eq 400001 ] || fail "a cut log reported as whole under $limit kB"
  else
    expect_failure 6 "не хватило памяти" "out of memory under $limit kB"
    [ ! -e cut.tsv ] || fail "a log written though memory ran out"
  fi
done
no_temporaries "out of memory"

# Huge tick counts end at once: past the stated limit with a message; at it, they run.
printf 'start\ntick 2147483647\n' | { timeout 20 "$tool" - --chart a.svg 2>err; echo $? >status; }
status=$(cat status)
expect_failure 2 "<stdin>:2: такты сценария вместе больше 4194304" "tick 2147483647"
[ ! -e a.svg ] || fail "a chart written for a scenario past the limit"
printf 'start\ntick 4194100\nadd A 3 1\ntick 200\n' | { timeout 60 "$tool" - --chart big.svg --log big.tsv >/dev/null 2>err; echo $? >status; }
[ "$(cat status)" -eq 0 ] || fail "4194300 ticks: $(cat status) $(cat err)"
xmllint --noout big.svg || fail "the chart of 4194300 ticks"
grep -q "^4194104	A	1	Выполняется" big.tsv || fail "tick numbers past 2^22"
printf 'tick 99999999999999999999999\n' >past-64-bits.scenario
run - <past-64-bits.scenario
expect_failure 2 "<stdin>:1: такты сценария вместе больше 4194304" "a tick count past 64 bits"

# Links, FIFOs and devices are written through, never replaced.
printf 'content\n' >target
ln -s target link
run "$here/ab.scenario" --log link >/dev/null
[ "$status" -eq 0 ] && [ -L link ] || fail "the symbolic link was replaced"
cmp -s target "$here/ab.log.tsv" || fail "the link's target does not hold the log"
mkfifo fifo
cat fifo >from-fifo &
reader=$!
run "$here/ab.scenario" --stats fifo >/dev/null
wait "$reader"
[ "$status" -eq 0 ] && [ -p fifo ] || fail "the FIFO was replaced: $status $(cat err)"
cmp -s from-fifo "$here/ab.stats.tsv" || fail "the FIFO's reader did not get the statistics"
run "$here/ab.scenario" --log /dev/null --chart /dev/null >/dev/null
[ "$status" -eq 0 ] && [ -c /dev/null ] || fail "/dev/null as an output: $status"
printf 'first\n' >linked
ln linked second-link
run "$here/ab.scenario" --log linked >/dev/null
cmp -s second-link "$here/ab.log.tsv" || fail "the hard link was split"
printf 'keep\n' >protected
chmod 444 protected
chmod 640 target
run "$here/ab.scenario" --log target >/dev/null
[ "$(stat -c %a target)" = 640 ] || fail "the mode of a replaced output changed to $(stat -c %a target)"
ln -s protected protected-link
for output in protected protected-link; do
  run "$here/ab.scenario" --log "$output" >/dev/null
  expect_failure 5 "$output: нет доступа" "a write-protected output ($output), as user $(id -u)"
  [ "$(cat protected)" = keep ] && [ "$(stat -c %a protected)" = 444 ] || fail "the write-protected output was replaced"
done
if [ "$(id -u)" -ne 0 ]; then
  printf 'add A 1 1\n' >unreadable.scenario
  chmod 000 unreadable.scenario
  run unreadable.scenario
  expect_failure 2 "unreadable.scenario: нет доступа" "an unreadable scenario"
fi
mkdir folder
run "$here/ab.scenario" --log folder
expect_failure 5 "folder: это папка" "a folder as an output"

# Inputs that cannot be read, with their reason.
run folder
expect_failure 2 "folder: это папка" "a folder as the scenario"
run no-such.scenario
expect_failure 2 "no-such.scenario: нет такого файла или папки" "a missing scenario"
"$tool" <&- 2>err; status=$?
expect_failure 2 "<stdin>: стандартный ввод закрыт" "a closed standard input"
"$tool" "$here/ab.scenario" --log - >&- 2>err; status=$?
expect_failure 5 "стандартный вывод: закрыт" "a closed standard output"
"$tool" "$here/ab.scenario" --log - >/dev/full 2>err; status=$?
expect_failure 5 "стандартный вывод: нет места на устройстве" "a full standard output"

# Input is bounded: an endless line, a huge word, millions of lines.
# The line read so far is held whole: room for one line of the limit.
limited 200000 timeout 20 "$tool" /dev/zero 2>err; status=$?
expect_failure 2 "/dev/zero:1: строка длиннее 33554432 байт" "/dev/zero"
{ printf 'fly'; head -c 900000 /dev/zero | tr '\0' x; printf '\n'; } >word.scenario
run word.scenario
expect_failure 2 "word.scenario:1: неизвестная команда: flyxxx.*…$" "a huge unknown word"
[ "$(wc -c <err)" -lt 1000 ] || fail "the huge word was echoed whole"
{ echo 'add A 1000000 1'; echo 'add B 1000000 1'; echo start; yes 'tick 1' | head -n 2000000; } >many.scenario
limited 60000 "$tool" many.scenario --log many.tsv >/dev/null 2>err; status=$?
[ "$status" -eq 3 ] || fail "2 million tick lines in 60 MB: status $status $(cat err)"
[ "$(wc -l <many.tsv)" -eq 1048559 ] || fail "the log of 2 million tick lines"

{ echo 'add A 1000000 1'; echo start; yes 'tick 1' | head -n 10000000; } >ten-million.scenario
limited 60000 "$tool" ten-million.scenario --log ten-million.tsv >/dev/null 2>err; status=$?
expect_failure 2 "ten-million.scenario:4194307: такты сценария вместе больше 4194304" "10 million tick lines"
[ ! -e ten-million.tsv ] || fail "a log written for a scenario past the tick limit"
rm ten-million.scenario

# Outputs never land on the scenario or on one another.
cp "$here/ab.scenario" mine.scenario
run mine.scenario --log mine.scenario
expect_failure 7 "mine.scenario: это файл сценария" "an output on the scenario"
cmp -s mine.scenario "$here/ab.scenario" || fail "the scenario was overwritten"
run mine.scenario --log same.tsv --chart ./same.tsv
expect_failure 7 "same.tsv: два вывода в один файл" "two outputs on one file"
[ ! -e same.tsv ] || fail "an output written though two clash"
run mine.scenario --log - --chart -
expect_failure 7 "стандартный вывод и стандартный вывод: два вывода в один файл" "two outputs on standard output"
"$tool" mine.scenario --chart - >chart-only.svg 2>err || fail "--chart -"
xmllint --noout chart-only.svg || fail "the statistics table appended to --chart -"
"$tool" mine.scenario --stats - >stats-only.tsv 2>err || fail "--stats -"
cmp -s stats-only.tsv "$here/ab.stats.tsv" || fail "the statistics table appended to --stats -"

# Names: not valid UTF-8, U+FFFE, escape sequences, a byte-order mark.
printf '\xef\xbb\xbfadd "bad \xff\xfe name \xef\xbf\xbe <&>" 2 1\nadd "\x1b[31mred" 1 1\nstart\ntick 3\nremove 7\n' >names.scenario
run names.scenario --chart names.svg --log names.tsv >names.out
[ "$status" -eq 1 ] || fail "names: status $status $(cat err)"
xmllint --noout names.svg || fail "the chart of broken names is not well-formed"
grep -q $'\x1b' names.out err && fail "an escape sequence reached the terminal"
grep -q 'x1b\[31mred' names.out || fail "the escape shown escaped: $(cat names.out)"
printf 'fly \x1b]0;title\x07\n' >escape.scenario
run escape.scenario
expect_failure 2 'неизвестная команда: fly' "an escape in a bad line"
grep -q $'\x1b' err && fail "an escape sequence in a message"

# Numbers past 32 bits clamp as the window's boxes do; the journal's interval up to 2^32-1.
printf 'add A 2147483648 99999999999\ninterval 4294967295\nstart\ntick 2\n' >clamp.scenario
run clamp.scenario --log clamp.tsv >/dev/null
[ "$status" -eq 0 ] || fail "numbers past 32 bits: $status $(cat err)"
grep -q "^2	A	1000	Выполняется	00:16:40$" clamp.tsv || fail "clamped numbers: $(cat clamp.tsv)"

# The command line: Russian messages, status 7.
run --no-such-option
expect_failure 7 "лишние или неизвестные аргументы: --no-such-option" "an unknown option"
run --log
expect_failure 7 "--log: нужно одно значение" "an option without its value"
# An empty value is no value; numbers are decimal.
while IFS='|' read -r option message; do
  if [ -n "$option" ]; then run "$option" "" </dev/null >out; else run "" </dev/null >out; fi
  expect_failure 7 "$message: пустое значение" "an empty ${option:-scenario}"
  [ -s out ] && fail "an empty ${option:-scenario} wrote: $(head -c 200 out)"
done <<'CASES'
--generate|--generate
--expect|--expect
--why|--why
--log|--log
--chart|--chart
|файл сценария
CASES
for number in 0x10 1e1 010x " 5" 5.0; do
  run --generate "$number" >out
  expect_failure 7 "--generate: " "--generate $number"
  [ -s out ] && fail "--generate $number wrote an exercise"
done
run --generate 010 >out
[ "$status" -eq 0 ] && grep -q "10 задач" out || fail "--generate 010 is not ten tasks: $status $(head -1 out)"
# The help is Russian throughout.
"$tool" --help | grep -E "Usage|Positionals|Options|OPTIONS|TEXT|REQUIRED" && fail "English words in --help"

# An answer with a line that names no tick, against a run with none, differs (status 4).
printf 'interval 0\ntick 3\n' >no-ticks.scenario
"$tool" no-ticks.scenario --log no-ticks.tsv 2>/dev/null
printf 'not a tick\n' >>no-ticks.tsv
run no-ticks.scenario --expect no-ticks.tsv >out
[ "$status" -eq 4 ] || fail "an answer line with no tick: status $status, not 4 ($(cat err))"
grep -q "ответ расходится с проигрыванием" err || fail "an answer line with no tick: $(cat err)"

# An interrupted run leaves no temporary file.
{ echo 'add A 1000000 1'; echo 'add B 1000000 1'; echo start; echo 'tick 600000'; } >slow.scenario
"$tool" slow.scenario --log slow.tsv --chart slow.svg >/dev/null 2>&1 &
runner=$!
for _ in $(seq 100); do compgen -G 'slow.tsv.??????' >/dev/null && break; sleep 0.05; done
compgen -G 'slow.tsv.??????' >/dev/null || fail "no staging file seen beside the output"
kill -TERM "$runner"
wait "$runner"
[ $? -eq 143 ] || fail "the run ended before it was interrupted"
no_temporaries "an interrupted run"
echo "scheduler-replay from outside: ok"
