#!/usr/bin/env python3
"""Plants faults in the model and the replay tool one at a time, in a scratch
copy of the sources, and runs the model and replay tests against each: every
fault must make at least one test fail. Prints a table of the faults, the
rule each breaks and the tests that caught it; the status is 1 when any
fault went uncaught. Not part of CI: it rebuilds once per fault.

    scripts/mutation_check.py [SOURCE_DIR]   (default: this checkout)

SOURCE_DIR may be another checkout of the project (its tests are then the
ones judged); the faults are planted in its model/ and replay/ sources."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
source = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else here

# (name, rule broken, file, text, replacement)
FAULTS = [
    ("extra tick dropped", "a finished task is logged running on one tick more, which removes it",
     "model/scheduler.cpp", "currentTask_->opCount <= 0", "currentTask_->opCount <= 1"),
    ("gap tick dropped", "the next task is chosen on the tick after a run ends",
     "model/scheduler.cpp", "    if (outcome.runEnded)\n        endRun(outcome.currentLine);\n",
     "    if (outcome.runEnded) {\n        endRun(outcome.currentLine);\n"
     "        TSelection next = selectNextTask(tasks_, makePlaceholder());\n"
     "        std::string nextName = next.task->name;\n"
     "        commitChoice(std::move(next), nextName);\n    }\n"),
    ("action not copied to the task", "each action is taken from the shown count and copied to the task",
     "model/scheduler.cpp", "    currentTask_->opCount = shownRemaining_;\n", ""),
    ("all-blocked choice left blocked", "when every task is blocked the chosen one is unblocked",
     "model/tasklist.cpp", "    selection.task->blocked = false;\n", ""),
    ("tie broken downwards", "among equal priorities the topmost task wins",
     "model/tasklist.cpp", "if (task->priority > (*pass.best)->priority) {", "if (task->priority >= (*pass.best)->priority) {"),
    ("blocked task chosen first", "a blocked task is not chosen while an unblocked one is listed",
     "model/tasklist.cpp", "        if (skipBlocked && task->blocked)\n            return;\n", ""),
    ("blocked task removed at run end", "a blocked task stays listed when its run ends",
     "model/scheduler.cpp", "if (index >= 0 && !currentTask_->blocked)", "if (index >= 0)"),
    ("priority 0 worked", "a task of priority 0 ends its run at once and leaves the list",
     "model/scheduler.cpp", "currentTask_->priority <= 0", "currentTask_->priority < 0"),
    ("removed task worked on", "a run ends when its task is no longer listed",
     "model/scheduler.cpp", "return index == -1 || ", "return "),
    ("start keeps the run", "start cuts the run, so the next tick chooses afresh",
     "model/scheduler.cpp", "    running_ = false;\n    ticking_ = true;\n", "    ticking_ = true;\n"),
    ("blocked current logged waiting", "the current task is logged running, blocked or not",
     "model/statuslog.h", "    if (&task == currentTask)\n        return TTaskStatus::running;\n",
     "    if (&task == currentTask && !task.blocked)\n        return TTaskStatus::running;\n"),
    ("remove swallows its index error", "a line outside the list is an index error reported to the user",
     "model/session.cpp", "    apply(command, [&] { scheduler_.tasks().removeAt(line); });\n",
     "    try {\n        apply(command, [&] { scheduler_.tasks().removeAt(line); });\n"
     "    } catch (const std::exception&) {\n    }\n"),
    ("longest ready stretch one short", "the statistics' longest unbroken ready stretch",
     "model/taskstatistics.cpp", "std::max(record.longestReadyRun, ++record.readyRun)",
     "std::max(record.longestReadyRun, record.readyRun++)"),
    ("replay errors exit 0", "scheduler-replay exits 1 when the model reported errors",
     "replay/replaytool.cpp", "return replay.modelErrors() == 0 ? replayDone : replayWithErrors;", "return replayDone;"),
    ("tick limit off by a tick", "a scenario's ticks together stay within the limit",
     "replay/scenariocheck.cpp", "if (ticks_ > tickLimit_)", "if (ticks_ > tickLimit_ + 1)"),
    ("out of memory exits 0", "scheduler-replay out of memory: status 6 and no output",
     "replay/main.cpp", 'return fail(replayOutOfMemory, "не хватило памяти");', "return replayDone;"),
]

# A test still running after this long is taken to hang on the fault.
HANG_SECONDS = 60
GTEST_PROGRAMS = ["tests/model/model_tests", "tests/replay/replay_tests"]


def run(command, timeout=None, **options):
    """Runs a command in a process group of its own, so that a hang is
    stopped whole, children too."""
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, start_new_session=True,
                          **options) as process:
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate()
            raise subprocess.TimeoutExpired(command, timeout, out, err)
    return subprocess.CompletedProcess(command, process.returncode, out, err)


def outside_tests(build, tree):
    tool = os.path.join(build, "replay", "scheduler-replay")
    version = re.search(r"project\(scheduler VERSION (\S+)", open(os.path.join(tree, "CMakeLists.txt")).read())[1]
    return {
        "replay_tool_from_outside": [os.path.join(tree, "tests/replay/replay_cli_test.sh"), tool, version, "0"],
        "replay_exercises_from_outside": [os.path.join(tree, "tests/replay/exercise_cli_test.sh"), tool],
        "replay_generate_same_bytes": [os.path.join(tree, "tests/replay/generate_test.sh"), tool],
    }


def failing_tests(build, tree):
    failed = []
    for program in GTEST_PROGRAMS:
        try:
            result = run([os.path.join(build, program), "--gtest_brief=1"], timeout=HANG_SECONDS)
            out, status = result.stdout, result.returncode
        except subprocess.TimeoutExpired as hung:
            out, status = hung.output or "", None
            failed.append(f"{os.path.basename(program)} (hangs: stopped after {HANG_SECONDS} s)")
        # "[  FAILED  ] Suite.Case (5 ms)" or "[  FAILED  ] Seeds/Suite.Case/row, where GetParam() = ...";
        # the summary's "[  FAILED  ] 3 tests, listed below:" names none.
        failures = [line.split()[3].rstrip(",") for line in out.splitlines()
                    if line.startswith("[  FAILED  ]") and len(line.split()) > 3 and not line.split()[3].isdigit()]
        failed += failures
        if status not in (0, None) and not failures:
            failed.append(f"{os.path.basename(program)} (status {status})")
    for name, command in outside_tests(build, tree).items():
        try:
            if run(command, timeout=HANG_SECONDS).returncode != 0:
                failed.append(name)
        except subprocess.TimeoutExpired:
            failed.append(f"{name} (hangs: stopped after {HANG_SECONDS} s)")
    return sorted(set(failed))


def build_tree(tree, build):
    configure = run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DSCHEDULER_BUILD_UI=OFF",
                     "-DSCHEDULER_BUILD_BENCH=OFF", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"])
    if configure.returncode != 0:
        raise SystemExit(f"the scratch copy does not configure:\n{configure.stdout}{configure.stderr}")
    jobs = os.environ.get("MUTATION_JOBS", "8")
    return run(["cmake", "--build", build, "-j", jobs, "--target", "model_tests", "replay_tests", "scheduler-replay"])


def main():
    scratch = tempfile.mkdtemp(prefix="mutation-")
    tree, build = os.path.join(scratch, "src"), os.path.join(scratch, "build")
    files = run(["git", "ls-files", "-z"], cwd=source).stdout.split("\0")
    for name in filter(None, files):
        if os.path.isfile(os.path.join(source, name)):
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            shutil.copy2(os.path.join(source, name), os.path.join(tree, name))
    os.environ["CCACHE_BASEDIR"] = scratch
    built = build_tree(tree, build)
    if built.returncode != 0:
        raise SystemExit(f"the unchanged copy does not build:\n{built.stdout[-3000:]}{built.stderr[-3000:]}")
    unchanged = failing_tests(build, tree)
    if unchanged:
        raise SystemExit(f"tests fail before any fault is planted: {', '.join(unchanged)}")

    uncaught = 0
    print("| fault | rule it breaks | caught by |")
    print("|---|---|---|")
    for name, rule, path, text, replacement in FAULTS:
        file_path = os.path.join(tree, path)
        original = open(file_path, encoding="utf-8").read()
        if original.count(text) != 1:
            print(f"| {name} | {rule} | (not planted: the text is not in {path} once) |", flush=True)
            uncaught += 1
            continue
        with open(file_path, "w", encoding="utf-8") as planted:
            planted.write(original.replace(text, replacement))
        try:
            built = build_tree(tree, build)
            if built.returncode != 0:
                caught = ["(does not build)"]
            else:
                caught = failing_tests(build, tree)
        finally:
            with open(file_path, "w", encoding="utf-8") as restored:
                restored.write(original)
        uncaught += not caught
        print(f"| {name} | {rule} | {', '.join(caught) or 'NOTHING: not caught'} |", flush=True)
    shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(FAULTS) - uncaught} of {len(FAULTS)} faults caught")
    return 1 if uncaught else 0


if __name__ == "__main__":
    sys.exit(main())
