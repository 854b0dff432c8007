# CodeRunner per-question template grader, checked by scheduler-replay.
# The question's support file exercise.scenario is the exercise; the
# student's answer (a log, statistics or a two-column table, as the tool
# reads them) is written to answer.tsv and checked against it. The tool's
# JSON object ({"fraction": f, "got": "...", ...}) is the grader's result,
# printed as it is; nothing goes to standard error unless the check cannot
# be made at all, which CodeRunner then shows as an error, not as a mark.
import os
import subprocess
import sys

# CodeRunner's py escaper doubles backslashes and escapes double quotes, so
# the answer comes back exactly as typed inside these triple quotes.
answer = """{{ STUDENT_ANSWER | e('py') }}"""

with open("answer.tsv", "w", encoding="utf-8", newline="") as file:
    file.write(answer)
# Jobe may give its run users a bare PATH; the places an administrator
# installs the tool in come after it.
path = os.pathsep.join(filter(None, [os.environ.get("PATH"), "/usr/local/bin", "/usr/bin"]))
try:
    check = subprocess.run(
        ["scheduler-replay", "exercise.scenario", "--expect", "answer.tsv", "--result", "coderunner"],
        capture_output=True, text=True, encoding="utf-8", errors="replace", env=dict(os.environ, PATH=path))
except OSError as error:
    sys.exit(f"Проверка не выполнена: scheduler-replay не запускается ({error.strerror}).")
if check.returncode != 0 or not check.stdout.strip():
    sys.exit(f"Проверка не выполнена (код {check.returncode}): {check.stderr.strip()}")
print(check.stdout.strip())
