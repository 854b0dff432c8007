# CodeRunner: a question of type python3 with "Template does grading" set
# (a per-test template grader). The exercise is the test's "Extra" field,
# the student's answer the answer box; the tool prints the one JSON object
# CodeRunner reads, with the fraction and the Russian message as "got".
import json
import subprocess

with open("exercise.scenario", "w", encoding="utf-8") as exercise:
    exercise.write("""{{ TEST.extra | e('py') }}""")
with open("answer.tsv", "w", encoding="utf-8") as answer:
    answer.write("""{{ STUDENT_ANSWER | e('py') }}""")
result = subprocess.run(["scheduler-replay", "exercise.scenario", "--expect", "answer.tsv", "--result", "coderunner"],
                        capture_output=True, text=True)
print(result.stdout if result.returncode == 0 else json.dumps({"fraction": 0, "got": result.stderr}), end="")
