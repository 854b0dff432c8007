#!/usr/bin/env python3
"""The VPL and CodeRunner set-ups shipped in docs/lms/, run as those servers
run them: in a folder that holds only what the server puts there, with
scheduler-replay on the PATH, under an execution server's usual limits
(128 MB of address space, 5 s of processor time).

VPL: vpl_evaluate.sh runs in the submission's folder (the exercise, the
answer, and vpl_environment.sh where VPL writes one), then the vpl_execution
it left; VPL reads the comments and the last "Grade :=>>" line.
CodeRunner: the template grader of the Moodle XML question, its placeholder
filled as CodeRunner's Twig fills it (the py escaper: backslashes and double
quotes escaped, nothing else), run by python3 beside the question's support
file; CodeRunner reads one JSON object and takes anything on standard error
as a crash.

    lms_setups_test.py TOOL
"""
import base64
import html
import json
import os
import re
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
SETUPS = SOURCE / "docs" / "lms"
REPLAY_CASES = SOURCE / "tests" / "replay"
HERE = SOURCE / "tests" / "lms"
PLACEHOLDER = "{{ STUDENT_ANSWER | e('py') }}"
ADDRESS_SPACE = 128 << 20
PROCESSOR_SECONDS = 5
TOOL = None  # set from the command line

# The right answer to choice-rules.scenario in the two-column form, as
# docs/replay.md gives it; nothing runs on ticks 8 and 9.
CHOICE_TICKS = "Такт\tЗадача\n1\tA\n2\tA\n3\tA\n4\tB\n5\tB\n6\tC\n7\tC\n"
# Tick 3 left out: A's last tick is missing, 8 of the 9 ticks are right.
CHOICE_TICK_3_DROPPED = CHOICE_TICKS.replace("3\tA\n", "")
QUOTED_LOG = (HERE / "quoted-names.log.tsv").read_text(encoding="utf-8")
# The rows of tick 2 left out: 4 of the 5 ticks are right.
QUOTED_TICK_2_DROPPED = "".join(
    line for line in QUOTED_LOG.splitlines(keepends=True) if not line.startswith("2\t"))
LAST_TICK_RULE = "такт, на котором у задачи не осталось действий"


def server_limits():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))
    resource.setrlimit(resource.RLIMIT_CPU, (PROCESSOR_SECONDS, PROCESSOR_SECONDS))


def run_on_server(command, folder, env):
    # The wall-clock bound only stops a hung run; the server's limits are the
    # ones set in the child.
    return subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True,
                          preexec_fn=server_limits, timeout=120)


def described(result):
    return (f"{result.args} exited {result.returncode}\n--- stdout:\n{result.stdout}"
            f"--- stderr:\n{result.stderr}")


def twig_py_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


class ServerFolder:
    """A fresh folder as the server lays it out, and a PATH with or without
    the tool on it."""

    def __init__(self, test, tool_on_path=True):
        self.scratch = tempfile.TemporaryDirectory(prefix="lms-")
        test.addCleanup(self.scratch.cleanup)
        base = Path(self.scratch.name)
        self.path = base / "run"
        self.path.mkdir()
        tools = base / "bin"
        tools.mkdir()
        if tool_on_path:
            (tools / "scheduler-replay").symlink_to(TOOL)
        self.env = {"PATH": f"{tools}:/usr/bin:/bin", "HOME": str(self.path), "LANG": "C.UTF-8"}

    def put(self, name, text=None, source=None):
        target = self.path / name
        if source is not None:
            shutil.copyfile(source, target)
        else:
            target.write_text(text, encoding="utf-8")
        return target


class VplSetUp(unittest.TestCase):
    def evaluate(self, folder):
        """Runs vpl_evaluate.sh and then vpl_execution as VPL does; returns
        the comments and the grade (None when there is no grade line)."""
        script = folder.put("vpl_evaluate.sh", source=SETUPS / "vpl_evaluate.sh")
        script.chmod(0o755)
        prepared = run_on_server(["./vpl_evaluate.sh"], folder.path, folder.env)
        self.assertEqual(prepared.returncode, 0, described(prepared))
        self.assertEqual(prepared.stderr, "", described(prepared))
        execution = folder.path / "vpl_execution"
        self.assertTrue(execution.is_file() and os.stat(execution).st_mode & stat.S_IXUSR,
                        "vpl_evaluate.sh left no executable vpl_execution\n" + described(prepared))
        checked = run_on_server(["./vpl_execution"], folder.path, folder.env)
        self.assertEqual(checked.stderr, "", described(checked))
        lines = [line for line in checked.stdout.splitlines() if line.strip()]
        self.assertTrue(lines, described(checked))
        comments, grade, in_block = [], None, False
        for number, line in enumerate(lines):
            if in_block:
                if line == "--|>":
                    in_block = False
                else:
                    comments.append(line)
            elif line == "<|--":
                in_block = True
            elif line.startswith("Comment :=>>"):
                comments.append(line[len("Comment :=>>"):].strip())
            elif line.startswith("Grade :=>>"):
                self.assertEqual(number, len(lines) - 1, "the grade is not the last line\n" + described(checked))
                value = line[len("Grade :=>>"):].strip()
                self.assertRegex(value, r"^\d+(\.\d{1,2})?$", described(checked))
                grade = float(value)
            else:
                self.fail(f"a line VPL does not read: {line!r}\n" + described(checked))
        self.assertFalse(in_block, "a comment block is not closed\n" + described(checked))
        return "\n".join(comments), grade, checked

    def test_answers_are_graded(self):
        cases = [
            # name, exercise files, answer, environment, vpl_environment.sh, grade, comment parts
            ("right two-column answer, default maximum",
             {"exercise.scenario": REPLAY_CASES / "choice-rules.scenario"}, CHOICE_TICKS, {}, None, 10, ["совпадает"]),
            ("right log with quotes and a backslash, maximum from vpl_environment.sh",
             {"exercise.scenario": HERE / "quoted-names.scenario"}, QUOTED_LOG, {},
             "#!/bin/bash\nexport VPL_GRADEMAX=5\n", 5, ["совпадает"]),
            ("last tick dropped, maximum from the environment",
             {"exercise.scenario": REPLAY_CASES / "choice-rules.scenario"}, CHOICE_TICK_3_DROPPED,
             {"VPL_GRADEMAX": "100"}, None, 88.89, ["такте 3", LAST_TICK_RULE]),
            ("log rows of a tick dropped, maximum 5",
             {"exercise.scenario": HERE / "quoted-names.scenario"}, QUOTED_TICK_2_DROPPED,
             {"VPL_GRADEMAX": "5"}, None, 4, ["такте 2"]),
            ("empty answer",
             {"exercise.scenario": REPLAY_CASES / "choice-rules.scenario"}, "", {}, None, 0, ["пуст"]),
            ("the exercise of the student's variation",
             {"exercise.scenario": REPLAY_CASES / "choice-rules.scenario", "v07.scenario": HERE / "quoted-names.scenario"},
             QUOTED_LOG, {"VPL_VARIATION": "v07"}, None, 10, ["совпадает"]),
        ]
        for name, exercises, answer, env, environment_file, grade, parts in cases:
            with self.subTest(name):
                folder = ServerFolder(self)
                for file, source in exercises.items():
                    folder.put(file, source=source)
                folder.put("answer.tsv", answer)
                if environment_file is not None:
                    folder.put("vpl_environment.sh", environment_file)
                folder.env.update(env)
                comments, given, checked = self.evaluate(folder)
                self.assertIsNotNone(given, "no grade line\n" + described(checked))
                self.assertAlmostEqual(given, grade, delta=0.006, msg=described(checked))
                for part in parts:
                    self.assertIn(part, comments, described(checked))

    def test_a_check_that_cannot_be_made_gives_no_grade(self):
        choice = REPLAY_CASES / "choice-rules.scenario"
        cases = [
            # name, exercise files, environment, tool on the PATH, comment part
            ("no exercise among the files", {}, {}, True, "exercise.scenario"),
            ("no tool on the server", {"exercise.scenario": choice}, {}, False, "scheduler-replay"),
            ("a variation that is no file name", {"exercise.scenario": choice, "v07.scenario": choice},
             {"VPL_VARIATION": "../v07"}, True, "../v07"),
            ("a maximum grade that is no number", {"exercise.scenario": choice},
             {"VPL_GRADEMAX": "10; touch hacked"}, True, "не число"),
        ]
        for name, exercises, env, tool_on_path, part in cases:
            with self.subTest(name):
                folder = ServerFolder(self, tool_on_path)
                for file, source in exercises.items():
                    folder.put(file, source=source)
                folder.put("answer.tsv", CHOICE_TICKS)
                folder.env.update(env)
                comments, grade, checked = self.evaluate(folder)
                self.assertIsNone(grade, described(checked))
                self.assertIn("Проверка не выполнена", comments, described(checked))
                self.assertIn(part, comments, described(checked))
                self.assertFalse((folder.path / "hacked").exists(), "a value of VPL's ran as a command")


class CodeRunnerQuestion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.question = ElementTree.parse(SETUPS / "coderunner_question.xml").find("question[@type='coderunner']")
        assert cls.question is not None, "coderunner_question.xml holds no CodeRunner question"
        cls.template = cls.question.findtext("template")
        support = cls.question.findall("testcases/file")
        assert len(support) == 1, "the question has not exactly one support file"
        cls.support_name = support[0].get("name")
        cls.exercise = base64.b64decode(support[0].text).decode("utf-8")

    def test_the_question_is_a_template_graded_python3_question(self):
        q = self.question
        self.assertEqual(q.findtext("coderunnertype"), "python3")
        self.assertEqual(q.findtext("grader"), "TemplateGrader")
        self.assertEqual(q.findtext("iscombinatortemplate"), "0")
        self.assertEqual(q.findtext("allornothing"), "0", "partial credit would be lost")
        self.assertEqual(len(q.findall("testcases/testcase")), 1)
        self.assertEqual(self.support_name, "exercise.scenario")
        self.assertEqual(self.support_name, Path(self.support_name).name)
        self.assertEqual(self.question.find("testcases/file").get("encoding"), "base64")

    def test_the_question_carries_the_shipped_template_once_filled(self):
        self.assertEqual(self.template, (SETUPS / "coderunner_template.py").read_text(encoding="utf-8"))
        self.assertEqual(self.template.count(PLACEHOLDER), 1)
        self.assertIn(f'"""{PLACEHOLDER}"""', self.template)

    def test_the_question_shows_the_exercise_it_checks(self):
        text = self.question.findtext("questiontext/text")
        shown = re.search(r"<pre>(.*?)</pre>", text, re.S)
        self.assertIsNotNone(shown, "the question text shows no exercise")
        self.assertEqual(html.unescape(shown.group(1)), self.exercise)
        self.assertEqual(self.exercise, (REPLAY_CASES / "choice-rules.scenario").read_text(encoding="utf-8"))

    def grade(self, exercise, answer):
        folder = ServerFolder(self)
        folder.put("exercise.scenario", exercise)
        program = folder.put("prog.py", self.template.replace(PLACEHOLDER, twig_py_escape(answer)))
        result = run_on_server([sys.executable, program.name], folder.path, folder.env)
        self.assertEqual(result.returncode, 0, described(result))
        self.assertEqual(result.stderr, "", described(result))
        try:
            verdict = json.loads(result.stdout)
        except json.JSONDecodeError:
            self.fail("the grader's output is not one JSON object\n" + described(result))
        self.assertIsInstance(verdict, dict, described(result))
        self.assertIsInstance(verdict.get("fraction"), (int, float), described(result))
        self.assertIsInstance(verdict.get("got"), str, described(result))
        self.assertTrue(verdict["got"], described(result))
        self.assertEqual((folder.path / "answer.tsv").read_text(encoding="utf-8"), answer,
                         "the answer did not reach the tool as typed")
        return verdict, result

    def test_answers_are_graded(self):
        quoted = (HERE / "quoted-names.scenario").read_text(encoding="utf-8")
        cases = [
            # name, exercise (None: the question's own), answer, fraction
            ("right two-column answer", None, CHOICE_TICKS, 1.0),
            ("right log with quotes and a backslash", quoted, QUOTED_LOG, 1.0),
            ("last tick dropped", None, CHOICE_TICK_3_DROPPED, 8 / 9),
            ("log rows of a tick dropped", quoted, QUOTED_TICK_2_DROPPED, 0.8),
            ("an answer that tries to end the string and run code", None,
             '"""\nprint("ran")\n"""\\', 0.0),
        ]
        for name, exercise, answer, fraction in cases:
            with self.subTest(name):
                verdict, result = self.grade(exercise or self.exercise, answer)
                self.assertAlmostEqual(verdict["fraction"], fraction, delta=0.0051, msg=described(result))


def main():
    global TOOL
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    TOOL = Path(sys.argv[1]).resolve()
    unittest.main(argv=[sys.argv[0], "-v"])


if __name__ == "__main__":
    main()
