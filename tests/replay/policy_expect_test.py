#!/usr/bin/env python3
"""Answers checked under a textbook policy, from outside: under mlfq on the
worked example and under round robin on a late arrival (both runs worked
out by hand), and a generated exercise names its algorithm; a right answer is right in
every answer form and result form, and a planted fault is wrong at the
tick it was planted, with the policy's name as the rule code, the share of
ticks right, and the message naming what the algorithm runs there and why.
The VPL and CodeRunner forms exit 0 and write nothing on standard error."""
import json
import os
import re
import tempfile

from toolcheck import check, finish, run

here = os.path.dirname(os.path.abspath(__file__))
work_folder = tempfile.TemporaryDirectory()
work = work_folder.name


def written(name, text):
    path = os.path.join(work, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


def check_right(scenario, policy, answer, what):
    for form in ("text", "json", "vpl", "coderunner"):
        result = run(scenario, *policy, "--expect", answer, "--result", form)
        out = result.stdout.decode()
        check(result.returncode == 0, f"{what}, {form}: a right answer exits 0", result)
        if form == "json":
            verdict = json.loads(out)
            check(verdict["verdict"] == "right" and verdict["fraction"] == 1 and verdict["rule"] is None,
                  f"{what}: json says right with fraction 1", result)
        elif form == "vpl":
            check(out.rstrip("\n").splitlines()[-1] == "Grade :=>> 10", f"{what}: vpl grades 10", result)
        elif form == "coderunner":
            check(json.loads(out)["fraction"] == 1, f"{what}: coderunner gives fraction 1", result)
        else:
            check(out.startswith("Ответ совпадает с проигрыванием"), f"{what}: the text says it matches", result)


def check_wrong(scenario, policy, answer, tick, fraction, what, rule):
    grade = f"{round(fraction * 10, 2):g}"
    for form in ("text", "json", "vpl", "coderunner"):
        result = run(scenario, *policy, "--expect", answer, "--result", form)
        out = result.stdout.decode()
        if form in ("vpl", "coderunner"):
            check(result.returncode == 0 and result.stderr == b"", f"{what}, {form}: exit 0, silent", result)
        else:
            check(result.returncode == 4, f"{what}, {form}: a wrong answer exits 4", result)
        if form == "json":
            verdict = json.loads(out)
            check(verdict["verdict"] == "wrong" and verdict["first_wrong_tick"] == tick
                  and verdict["rule"] == rule and abs(verdict["fraction"] - fraction) < 1e-4,
                  f"{what}: json wrong at tick {tick}, rule {rule}, fraction {fraction:.4f}", result)
            check(re.search(rf"Правило: по алгоритму {rule} в такте {tick} выполняется «", verdict["message"]),
                  f"{what}: the message names what {rule} runs in tick {tick}", result)
        elif form == "vpl":
            check(out.rstrip("\n").splitlines()[-1] == f"Grade :=>> {grade}", f"{what}: vpl grades {grade}", result)
        elif form == "coderunner":
            check(abs(json.loads(out)["fraction"] - fraction) < 1e-4, f"{what}: coderunner's fraction", result)
        else:
            check(out.startswith(f"Расхождение на такте {tick}."), f"{what}: the text names tick {tick}", result)


# mlfq on the worked example: A and C move down, B keeps its level, the boost after tick 10.
scenario = os.path.join(here, "mlfq-levels.scenario")
mlfq = ["--policy", "mlfq", "--quantum", "2", "--boost", "10"]
runners = "AABCCBAACCAACCBBAA"
two_columns = written("mlfq-two.tsv", "".join(f"{tick}\t{name}\n" for tick, name in enumerate(runners, 1)))
check_right(scenario, mlfq, two_columns, "mlfq, tick and task")
# The boost forgotten: C goes on in tick 11 instead of A, lifted first from the bottom.
planted = runners[:10] + "C" + runners[11:]
wrong = written("mlfq-wrong.tsv", "".join(f"{tick}\t{name}\n" for tick, name in enumerate(planted, 1)))
check_wrong(scenario, mlfq, wrong, 11, 17 / 18, "mlfq, a forgotten boost", "mlfq")
# Under the program's rule the same answer is judged by the rule instead.
result = run(scenario, "--expect", two_columns, "--result", "json")
check(result.returncode == 4 and json.loads(result.stdout)["rule"] != "mlfq", "the rule checks by its own rule", result)

logged = run(scenario, *mlfq, "--log", "-")
log_lines = logged.stdout.decode().splitlines()
check(len(log_lines) == 1 + 3 * 14 + 2 * 2 + 2, "the mlfq log has a row per listed task per tick", logged)
check_right(scenario, mlfq, written("mlfq.log.tsv", logged.stdout.decode()), "mlfq, the log")
# In tick 6 B runs after its unblock; the answer keeps it "Ожидает".
swapped = [line.replace("\tВыполняется\t", "\tОжидает\t") if line.startswith("6\tB\t") else line
           for line in log_lines]
check(swapped != log_lines, "the log's fault is planted")
check_wrong(scenario, mlfq, written("mlfq-wrong.log.tsv", "\n".join(swapped) + "\n"), 6, 17 / 18,
            "mlfq, a log with B still blocked", "mlfq")

stats = run(scenario, *mlfq, "--stats", "-").stdout.decode()
check_right(scenario, mlfq, written("mlfq.stats.tsv", stats), "mlfq, the statistics")
wrong_stats = stats.replace("A\t0\t1\t18\t10\t0\t8\t3\t0\t18", "A\t0\t1\t18\t10\t0\t8\t3\t0\t17")
check(wrong_stats != stats, "the statistics' fault is planted")
result = run(scenario, *mlfq, "--expect", written("mlfq-wrong.stats.tsv", wrong_stats), "--result", "json")
verdict = json.loads(result.stdout)
check(result.returncode == 4 and verdict["verdict"] == "wrong" and 0 < verdict["fraction"] < 1,
      "mlfq, a wrong turnaround in the statistics", result)

# Round robin on a generated exercise, which says how it is to be solved.
rr = ["--policy", "rr", "--quantum", "2"]
generated = run("--generate", "4", "--seed", "урок", "--events", *rr)
exercise = written("rr.scenario", generated.stdout.decode())
head = generated.stdout.decode().splitlines()[:2]
check(head[0].startswith("# Алгоритм: rr — ") and "не дольше 2 тактов подряд" in head[0],
      "the exercise names its algorithm first", generated)
check(head[1].endswith("--policy rr --quantum 2 --expect ОТВЕТ.tsv"), "the exercise gives its options", generated)
plain = run("--generate", "4", "--seed", "урок", "--events").stdout.decode()
check(generated.stdout.decode().splitlines()[2:] == plain.splitlines(), "the exercise itself is unchanged")
# Round robin with slices of 2 on rr-arrival.scenario, worked out by hand: A and B are queued, A runs
# ticks 1-2; C arrives after tick 1 and joins the back behind B, so when A's slice ends it goes behind
# C: B runs 3-4 and leaves, C runs 5 and leaves, A its last action in 6; ticks 7-9 run nothing.
arrival = os.path.join(here, "rr-arrival.scenario")
by_hand = "Такт\tЗадача\n1\tA\n2\tA\n3\tB\n4\tB\n5\tC\n6\tA\n7\t-\n"
check_right(arrival, rr, written("rr-two.tsv", by_hand), "rr, tick and task")
# A run on after its slice, as if C had not arrived: tick 5 wrong, 8 of 9 ticks right.
check_wrong(arrival, rr, written("rr-wrong.tsv", by_hand.replace("5\tC", "5\tA")), 5, 8 / 9, "rr, a wrong task",
            "rr")

# A roster's exercises name the algorithm too; a class is checked by the program's rule only.
roster = written("roster.txt", "ivanov\nПетрова\n")
folder = os.path.join(work, "class")
result = run("--generate", "3", "--class", roster, "--output-dir", folder, *mlfq)
check(result.returncode == 0, "a roster's exercises under mlfq are written", result)
for login in ("ivanov", "Петрова"):
    with open(os.path.join(folder, login + ".scenario"), encoding="utf-8") as exercise:
        first = exercise.readline()
    check(first.startswith("# Алгоритм: mlfq — ") and "каждые 10 тактов" in first, f"{login}'s exercise names mlfq")
result = run("--check-class", folder, folder, "--policy", "mlfq")
check(result.returncode == 7 and result.stderr.decode().count("\n") == 1 and "--policy" in result.stderr.decode(),
      "--check-class refuses --policy in one line", result)

finish("policy answer checks passed")
