#!/usr/bin/env python3
"""A class of 300 checked two ways: one --check-class process against 300
single --expect runs (--result json), on the same exercises and answers.
Prints the median of 5 rounds of each and their ratio.

    bench/check_class_bench.py BUILD/replay/scheduler-replay [TASKS] [--json]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
tool = os.path.abspath(arguments[0])
tasks = arguments[1] if len(arguments) > 1 else "8"
as_json = "--json" in sys.argv[1:]
students = 300
rounds = 5


def two_columns(log_text):
    lines = [line.split("\t") for line in log_text.splitlines()[1:]]
    return "".join(f"{cells[0]}\t{cells[1]}\n" for cells in lines if cells[3] == "Выполняется")


with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    logins = [f"student{i:03d}" for i in range(students)]
    with open("roster.txt", "w", encoding="utf-8") as roster:
        roster.write("\n".join(logins) + "\n")
    subprocess.run([tool, "--generate", tasks, "--events", "--class", "roster.txt", "--output-dir", "exercises"],
                   check=True, capture_output=True)
    os.mkdir("answers")
    for i, login in enumerate(logins):
        log = subprocess.run([tool, f"exercises/{login}.scenario", "--log", "-"], check=True,
                             capture_output=True).stdout.decode()
        answer = two_columns(log)
        if i % 2:  # half the class drops a tick
            answer = "\n".join(answer.splitlines()[1:]) + "\n"
        with open(f"answers/{login}.tsv", "w", encoding="utf-8") as out:
            out.write(answer)

    def one_process():
        subprocess.run([tool, "--check-class", "exercises", "answers", "--grades", "grades.csv"], check=True,
                       capture_output=True)

    def single_runs():
        for login in logins:
            subprocess.run([tool, f"exercises/{login}.scenario", "--expect", f"answers/{login}.tsv",
                            "--result", "json"], capture_output=True)

    def median_seconds(job):
        times = []
        for _ in range(rounds):
            start = time.perf_counter()
            job()
            times.append(time.perf_counter() - start)
        return statistics.median(times)

    whole = median_seconds(one_process)
    singles = median_seconds(single_runs)
    if as_json:
        print(json.dumps({"check_class_ms": whole * 1000, "single_runs_ms": singles * 1000}))
        sys.exit(0)
    print(f"--check-class, {students} answers of {tasks} tasks with events: {whole * 1000:.0f} ms "
          f"({whole / students * 1000:.2f} ms an answer)")
    print(f"{students} single runs: {singles * 1000:.0f} ms ({singles / students * 1000:.2f} ms an answer)")
    print(f"single runs / --check-class: {singles / whole:.1f}")
