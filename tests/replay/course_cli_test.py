#!/usr/bin/env python3
"""A class from outside: a roster of 30 logins written out as exercises and
checked. Right answers in the three forms are right with fraction 1 in every
result form; planted faults are wrong with their tick, rule code and
fraction; the VPL and CodeRunner forms print nothing on standard error and
exit 0; --check-class gives the rows of the single runs."""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

from toolcheck import check, finish, run, tool

here = os.path.dirname(os.path.abspath(__file__))


LOGINS = ["ivanov", "petrova", "sidorov.a", "kuznetsov_2", "smirnova", "popov", "vasiliev", "mikhailova",
          "novikov", "fedorova", "morozov", "volkova", "alekseev", "lebedeva", "semenov", "egorova", "pavlov",
          "kozlova", "stepanov", "nikolaeva", "Иванов Иван", "Петрова", "Сидоров-2", "Ёлкина", "Щукин",
          "студент 26", "o'brien", "user@example.org", "x", "42"]
assert len(LOGINS) == 30


def two_columns(log_text):
    """The tick and running task of each tick, from a --log TSV."""
    lines = [line.split("\t") for line in log_text.splitlines()[1:]]
    return "".join(f"{cells[0]}\t{cells[1]}\n" for cells in lines if cells[3] == "Выполняется")


def running_by_tick(log_text):
    running = {}
    for line in log_text.splitlines()[1:]:
        cells = line.split("\t")
        if cells[3] == "Выполняется":
            running[int(cells[0])] = cells[1]
    return running


def answer_of(running, ticks):
    return "".join(f"{tick}\t{running.get(tick, '-')}\n" for tick in range(1, ticks + 1))


def grade_of(share):
    """The grade out of 10 with at most two decimals."""
    text = f"{share * 10:.2f}"
    return text.rstrip("0").rstrip(".") if "." in text else text


def results(scenario, answer):
    """The verdict in each result form, with its status and standard error."""
    return {form: run(scenario, "--expect", answer, "--result", form) for form in ("text", "json", "vpl", "coderunner")}


def check_grader_forms(forms, what, fraction, grade):
    for form in ("vpl", "coderunner"):
        result = forms[form]
        check(result.returncode == 0 and result.stderr == b"", f"{what}: --result {form} exits 0, silent on stderr",
              result)
    vpl_lines = forms["vpl"].stdout.decode().splitlines()
    check(vpl_lines and vpl_lines[-1] == f"Grade :=>> {grade}" and all(
        line.startswith("Comment :=>>") for line in vpl_lines[:-1]), f"{what}: VPL grade {grade}", forms["vpl"])
    try:
        coderunner = json.loads(forms["coderunner"].stdout)
        check(abs(coderunner["fraction"] - fraction) < 1e-4 and coderunner["got"],
              f"{what}: CodeRunner fraction {fraction}", forms["coderunner"])
    except (ValueError, KeyError) as error:
        check(False, f"{what}: CodeRunner's JSON: {error}", forms["coderunner"])


with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    with open("roster.txt", "w", encoding="utf-8") as roster:
        roster.write("# Группа 101\n\n")
        for i, login in enumerate(LOGINS):
            roster.write(("  " if i % 3 == 0 else "") + login + ("\t \r\n" if i % 4 == 0 else "\n"))
            if i == 10:
                roster.write("   \n# пропущенная строка\n")
    result = run("--generate", "6", "--events", "--class", "roster.txt", "--output-dir", "exercises")
    check(result.returncode == 0 and result.stderr == b"", "the roster written out", result)
    check(sorted(os.listdir("exercises")) == sorted(login + ".scenario" for login in LOGINS),
          f"one exercise per login: {sorted(os.listdir('exercises'))}")
    for login in LOGINS:
        single = run("--generate", "6", "--events", "--seed", login)
        with open(os.path.join("exercises", login + ".scenario"), "rb") as exercise:
            check(single.returncode == 0 and exercise.read() == single.stdout,
                  f"{login}.scenario is what --generate --seed {login} writes", single)

    # A roster line that cannot name a file stops everything before a file is written.
    for bad, why, reason in [("a/b", "a slash", "в имени косая черта"),
                             ("a..b", "two dots inside", "в имени две точки подряд"),
                             ("..", "two dots first", "имя начинается с точки"),
                             (".hidden", "a leading dot", "имя начинается с точки"),
                             ("tab\x01x", "a control", "в имени управляющий символ или не UTF-8"),
                             ("ivanov", "a repeated login", "это имя уже было выше"),
                             ("iva\u200bnov", "a zero-width space", "в имени невидимый символ форматирования"),
                             ("x\u200fy", "a right-to-left mark", "в имени невидимый символ форматирования"),
                             ("\u202aivanov", "a left-to-right embedding", "в имени невидимый символ форматирования"),
                             ("vonavi\u202e", "a right-to-left override", "в имени невидимый символ форматирования"),
                             ("x\u2066y", "a left-to-right isolate", "в имени невидимый символ форматирования"),
                             ("x\u2069", "a pop directional isolate", "в имени невидимый символ форматирования"),
                             ("x\ufeffy", "a byte-order mark inside", "в имени невидимый символ форматирования")]:
        with open("bad-roster.txt", "w", encoding="utf-8") as roster:
            roster.write("# Группа\nivanov\n" + bad + "\n")
        result = run("--generate", "3", "--class", "bad-roster.txt", "--output-dir", "refused")
        stderr = result.stderr.decode()
        check(result.returncode == 2 and stderr.count("\n") == 1 and stderr.startswith(
            "scheduler-replay: ошибка: bad-roster.txt:3: ") and stderr.endswith(": " + reason + "\n")
              and not os.path.exists("refused"),
              f"a roster line with {why} is refused naming its line", result)

    # A roster whose one exercise cannot be written (a folder has its name) writes none of them.
    os.makedirs("blocked-output/bob.scenario")
    with open("blocked-output/carol.scenario", "w", encoding="utf-8") as kept:
        kept.write("# kept\n")
    with open("three.txt", "w", encoding="utf-8") as roster:
        roster.write("alice\nbob\ncarol\n")
    result = run("--generate", "3", "--class", "three.txt", "--output-dir", "blocked-output")
    with open("blocked-output/carol.scenario", encoding="utf-8") as kept:
        kept_text = kept.read()
    check(result.returncode == 5 and result.stderr.decode().count("\n") == 1
          and "bob.scenario" in result.stderr.decode() and not os.path.exists("blocked-output/alice.scenario")
          and kept_text == "# kept\n", "a roster that cannot be written whole writes nothing", result)

    # A roster with no login is refused, not reported as done.
    for empty, what in [("", "an empty roster"), ("\ufeff# Группа\n\n  \t\r\n# никого\n", "only comments and blanks")]:
        with open("empty-roster.txt", "w", encoding="utf-8") as roster:
            roster.write(empty)
        result = run("--generate", "3", "--class", "empty-roster.txt", "--output-dir", "nobody")
        check(result.returncode == 2 and result.stdout == b"" and result.stderr.decode()
              == "scheduler-replay: ошибка: empty-roster.txt: в списке нет ни одного имени\n"
              and not os.path.exists("nobody"), f"{what} is refused", result)

    os.mkdir("answers")
    single_rows = {}
    for index, login in enumerate(LOGINS):
        scenario = os.path.join("exercises", login + ".scenario")
        log = run(scenario, "--log", "-").stdout.decode()
        stats = run(scenario, "--stats", "-").stdout.decode()
        with open(scenario, encoding="utf-8") as text:
            ticks = sum(int(line.split()[1]) for line in text if line.startswith("tick "))
        right = {"log": log, "statistics": stats, "two columns": two_columns(log)}
        for form, text in right.items():
            path = os.path.join("answers", f"{login}.tsv")
            with open(path, "w", encoding="utf-8") as answer:
                answer.write(text)
            forms = results(scenario, path)
            check(forms["text"].returncode == 0, f"{login}: the right {form}: text status 0", forms["text"])
            verdict = json.loads(forms["json"].stdout) if forms["json"].returncode == 0 else {}
            check(verdict.get("verdict") == "right" and verdict.get("fraction") == 1 and verdict.get(
                "first_wrong_tick") is None and verdict.get("rule") is None,
                  f"{login}: the right {form} in JSON", forms["json"])
            check_grader_forms(forms, f"{login}: the right {form}", 1, "10")

        # Faults planted in the student's own exercise, kept as the class's answers.
        running = running_by_tick(log)
        changes = [tick for tick in range(1, ticks) if running.get(tick) != running.get(tick + 1)
                   and tick in running and tick + 1 in running]
        path = os.path.join("answers", f"{login}.tsv")
        kind = index % 3
        if kind == 0 or not changes:
            answer_text = answer_of(running, ticks)
            share = 1
        elif kind == 1:
            swapped = dict(running)
            tick = changes[0]
            swapped[tick], swapped[tick + 1] = running[tick + 1], running[tick]
            answer_text = answer_of(swapped, ticks)
            share = (ticks - 2) / ticks
        else:
            # The tick that finds the task finished, dropped: the next run is moved a tick up.
            last = [tick for tick in changes if running.get(tick) not in
                    [running.get(later) for later in range(tick + 1, ticks + 1)]]
            tick = (last or changes)[0]
            dropped = dict(running)
            del dropped[tick]
            answer_text = answer_of(dropped, ticks)
            share = (ticks - 1) / ticks
        expected = ("right", 1, None) if share == 1 else ("wrong", round(share, 4), tick)
        with open(path, "w", encoding="utf-8") as answer:
            answer.write(answer_text)
        forms = results(scenario, path)
        verdict = json.loads(forms["json"].stdout)
        check((verdict["verdict"], verdict["fraction"], verdict["first_wrong_tick"]) == expected,
              f"{login}: the planted answer gives {expected}: {verdict}", forms["json"])
        if expected[0] == "wrong":
            check(forms["text"].returncode == 4 and forms["json"].returncode == 4,
                  f"{login}: a wrong answer exits 4 in text and json", forms["json"])
            check(verdict["rule"] is not None, f"{login}: a rule is named", forms["json"])
        check_grader_forms(forms, f"{login}: the planted answer", expected[1], grade_of(share))
        single_rows[login] = verdict

    # The planted faults of choice-rules.scenario, each with its rule code, in every form.
    rules = os.path.join(here, "choice-rules.scenario")
    planted = [("two rows swapped", "1\tA\n2\tB\n3\tA\n4\tA\n5\tB\n6\tC\n7\tC\n", 2, "run-to-end", 7),
               ("the last running tick dropped", "1\tA\n2\tA\n4\tB\n5\tB\n6\tC\n7\tC\n", 3, "last-tick", 8),
               ("a tie broken the wrong way", "1\tB\n2\tB\n3\tA\n4\tA\n5\tA\n6\tC\n7\tC\n", 1, "tie", 5),
               ("a blocked task chosen", "1\tA\n2\tA\n3\tA\n4\tC\n5\tC\n6\tB\n7\tB\n", 4, "blocked", 5),
               ("the gap tick dropped", "1\tA\n2\tA\n3\tB\n4\tB\n5\tC\n6\tC\n", 3, "gap", 6)]
    for what, text, tick, code, ticks_right in planted:
        with open("fault.tsv", "w", encoding="utf-8") as answer:
            answer.write(text)
        forms = results(rules, "fault.tsv")
        verdict = json.loads(forms["json"].stdout)
        fraction = round(ticks_right / 9, 4)
        check(forms["json"].returncode == 4 and verdict["verdict"] == "wrong" and verdict["first_wrong_tick"] == tick
              and verdict["rule"] == code and verdict["fraction"] == fraction and verdict["ticks_right"] == ticks_right,
              f"{what}: tick {tick}, rule {code}, fraction {fraction}: {verdict}", forms["json"])
        check(forms["text"].returncode == 4 and f"на такте {tick}" in forms["text"].stderr.decode(),
              f"{what}: the text form", forms["text"])
        check_grader_forms(forms, what, fraction, grade_of(ticks_right / 9))

    # An unreadable answer: its own status in text and json, a grade of 0 for the graders.
    with open("unreadable.tsv", "w", encoding="utf-8") as answer:
        answer.write("1\tA\nдва\tB\n")
    forms = results(rules, "unreadable.tsv")
    check(forms["text"].returncode == 8 and forms["json"].returncode == 8
          and json.loads(forms["json"].stdout)["verdict"] == "unreadable", "an unreadable answer: status 8", forms["json"])
    check_grader_forms(forms, "an unreadable answer", 0, "0")
    forms = results(rules, "no-such-answer.tsv")
    check_grader_forms(forms, "a missing answer file", 0, "0")

    # The shipped Moodle set-ups, run as VPL and CodeRunner would run them: the exercise is the
    # folder's exercise.scenario, the answer filled into the template as CodeRunner's py escaper does.
    environment = dict(os.environ, PATH=os.path.dirname(os.path.abspath(tool)) + os.pathsep + os.environ["PATH"])
    environment.pop("VPL_GRADEMAX", None)
    docs = os.path.join(here, "..", "..", "docs", "lms")
    right_answer = "1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n"
    for what, text, grade, fraction in [("right", right_answer, "10", 1),
                                         ("wrong", planted[1][1], grade_of(8 / 9), round(8 / 9, 4))]:
        os.makedirs("vpl-" + what)
        with open(os.path.join("vpl-" + what, "answer.tsv"), "w", encoding="utf-8") as answer:
            answer.write(text)
        with open(rules, "rb") as source, open(os.path.join("vpl-" + what, "exercise.scenario"), "wb") as exercise:
            exercise.write(source.read())
        built = subprocess.run(["bash", os.path.join(docs, "vpl_evaluate.sh")], cwd="vpl-" + what, capture_output=True,
                               env=environment)
        executed = subprocess.run(["./vpl_execution"], cwd="vpl-" + what, capture_output=True, env=environment)
        check(built.returncode == 0 and executed.returncode == 0 and executed.stderr == b""
              and executed.stdout.decode().splitlines()[-1] == f"Grade :=>> {grade}",
              f"vpl_evaluate.sh on the {what} answer: grade {grade}", executed)
        with open(os.path.join(docs, "coderunner_template.py"), encoding="utf-8") as template:
            program = template.read()
        program = program.replace("{{ STUDENT_ANSWER | e('py') }}", text.replace("\\", "\\\\").replace('"', '\\"'))
        graded = subprocess.run([sys.executable, "-c", program], cwd="vpl-" + what, capture_output=True, env=environment)
        try:
            fraction_given = json.loads(graded.stdout)["fraction"]
        except (ValueError, KeyError):
            fraction_given = None
        check(graded.returncode == 0 and graded.stderr == b"" and fraction_given == fraction,
              f"the CodeRunner template on the {what} answer: fraction {fraction}", graded)

    # The whole class at once: its rows are the single runs'.
    os.remove(os.path.join("answers", "x.tsv"))
    with open(os.path.join("answers", "stranger.tsv"), "w", encoding="utf-8") as answer:
        answer.write("1\tA\n")
    result = run("--check-class", "exercises", "answers", "--grades", "grades.csv")
    check(result.returncode == 0 and result.stderr == b"" and "Проверено: 31 студент" in result.stdout.decode(),
          "--check-class with --grades: the summary", result)
    with open("grades.csv", encoding="utf-8", newline="") as grades:
        rows = list(csv.reader(grades))
    check(rows[0] == ["student", "verdict", "fraction", "first_wrong_tick", "rule", "message"], f"the header: {rows[0]}")
    names = [row[0] for row in rows[1:]]
    check(names == sorted(names, key=lambda name: name.encode()), f"rows in byte order: {names}")
    by_name = {row[0]: row for row in rows[1:]}
    check(by_name.get("x", [None, None])[1] == "missing" and by_name.get("stranger", [None, None])[1] == "no-exercise",
          "an exercise without an answer and an answer without an exercise")
    for login, verdict in single_rows.items():
        if login == "x":
            continue
        expected = [login, verdict["verdict"], f"{verdict['fraction']:g}" if verdict["fraction"] != 1 else "1",
                    "" if verdict["first_wrong_tick"] is None else str(verdict["first_wrong_tick"]),
                    verdict["rule"] or "", verdict["message"].rstrip("\n")]
        check(by_name.get(login) == expected, f"{login}: the class's row equals the single run: "
                                              f"{by_name.get(login)} != {expected}")
    stdout_table = run("--check-class", "exercises", "answers")
    check(stdout_table.returncode == 0 and list(csv.reader(io.StringIO(stdout_table.stdout.decode(), newline=""))) == rows,
          "the table on standard output without --grades", stdout_table)

    # A name a spreadsheet would take for a formula is written as text, with an apostrophe.
    os.makedirs("formulas/exercises")
    os.makedirs("formulas/answers")
    formula_names = ["=HYPERLINK(\"x\")", "+1", "-2", "@SUM(A1)", "\tx", "plain"]
    for name in formula_names:
        with open(os.path.join("formulas/answers", name + ".tsv"), "w", encoding="utf-8") as answer:
            answer.write("1\tA\n")
    result = run("--check-class", "formulas/exercises", "formulas/answers")
    written = sorted(row[0] for row in csv.reader(io.StringIO(result.stdout.decode(), newline="")))
    check(result.returncode == 0 and written == sorted(
        ["student", "plain", "'=HYPERLINK(\"x\")", "'+1", "'-2", "'@SUM(A1)", "\\x09x"]),
          f"formula-like names are kept as text: {written}", result)

    # The table is never written into either folder, where the next check would take it for a student's.
    for grades, folder in [("exercises/x.scenario", "папке упражнений"), ("exercises/grades.csv", "папке упражнений"),
                           ("answers/grades.csv", "папке ответов"), ("./answers/../answers/g.csv", "папке ответов")]:
        before = sorted(os.listdir("exercises")), sorted(os.listdir("answers"))
        result = run("--check-class", "exercises", "answers", "--grades", grades)
        stderr = result.stderr.decode()
        check(result.returncode == 7 and stderr.count("\n") == 1 and "--grades" in stderr and folder in stderr
              and (sorted(os.listdir("exercises")), sorted(os.listdir("answers"))) == before,
              f"--grades {grades} is refused", result)

    # Only regular files are answers: a symbolic link in a class's folder is left out and never
    # read, and a FIFO is refused without waiting for a writer (the limit only stops a hang).
    os.makedirs("linked/exercises")
    os.makedirs("linked/answers")
    with open(rules, "rb") as source, open("linked/exercises/bob.scenario", "wb") as exercise:
        exercise.write(source.read())
    with open("secret.txt", "w", encoding="utf-8") as secret:
        secret.write("1\tсекрет\n")
    os.symlink(os.path.abspath("secret.txt"), "linked/answers/bob.tsv")
    result = run("--check-class", "linked/exercises", "linked/answers")
    linked_rows = list(csv.reader(io.StringIO(result.stdout.decode(), newline="")))
    check(result.returncode == 0 and linked_rows[1:] == [["bob", "missing", "0", "", "", "Нет ответа."]]
          and "секрет" not in result.stdout.decode(), "a symbolic link in the answers is not an answer", result)
    os.mkfifo("answer.fifo")
    try:
        fifo = subprocess.run([tool, rules, "--expect", "answer.fifo", "--result", "vpl"], capture_output=True,
                              timeout=60)
        check(fifo.returncode == 0 and fifo.stdout.decode().splitlines()[-1] == "Grade :=>> 0"
              and "канал (FIFO)" in fifo.stdout.decode(), "a FIFO given as the answer is refused at once", fifo)
    except subprocess.TimeoutExpired:
        check(False, "a FIFO given as the answer is refused at once: the tool waited for a writer")
    with open("right-link-target.tsv", "w", encoding="utf-8") as answer:
        answer.write(right_answer)
    os.symlink("right-link-target.tsv", "right-link.tsv")
    result = run(rules, "--expect", "right-link.tsv")
    check(result.returncode == 0, "an answer named on the command line is read through a symbolic link", result)

    # Options that go together, or not: status 7 and one line naming the option.
    for args, named in [(["--result", "json"], "--result"), (["--max-grade", "5"], "--max-grade"),
                        ([rules, "--expect", "fault.tsv", "--result", "vpl", "--max-grade", "0"], "--max-grade"),
                        ([rules, "--expect", "fault.tsv", "--result", "vpl", "--max-grade", "1e3"], "--max-grade"),
                        ([rules, "--expect", "fault.tsv", "--result", "xml"], "--result"),
                        (["--generate", "3", "--class", "roster.txt"], "--class"),
                        (["--generate", "3", "--class", "roster.txt", "--output-dir", "o", "--seed", "1"], "--seed"),
                        (["--check-class", "exercises"], "--check-class"),
                        ([rules, "--check-class", "exercises", "answers"], "файл сценария"),
                        (["--check-class", "exercises", "answers", "more"], "--check-class: нужно два значения"),
                        (["--grades", "g.csv"], "--grades"), (["--output-dir", "o"], "--output-dir")]:
        result = run(*args)
        stderr = result.stderr.decode()
        check(result.returncode == 7 and stderr.count("\n") == 1 and named in stderr, f"{args}: status 7 naming {named}",
              result)

finish("a class from outside: ok")
