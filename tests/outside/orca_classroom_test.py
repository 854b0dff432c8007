"""What a blind student hears in the parts a class uses: Orca itself, with a
window manager for the focus, against the real program, keys sent as a user
sends them, and Orca's speech read from its debug log. The steps: a run at
1 ms ticks with the analysis window open (Orca's queue never floods: Tab is
heard with no more than two announcements before it), Down in the timeline
(one cell), Right in the log view (the cell with its column's header), undo
and redo (where they arrived), Ctrl+O and where-am-I (the focus found
again), Ctrl+Z while the ticks run (the refusal said). What Orca said at
each step is printed."""
import os
import shutil
import subprocess
import sys
import tempfile

import pyatspi

from atspi_client import application, list_tasks_at_one_millisecond, named, wait_for
from orca_listener import OrcaListener, end_process, key, print_end

program = sys.argv[1]
for tool in ("orca", "openbox"):
    if shutil.which(tool) is None:
        print(f"SKIP: {tool} is not installed (scripts/install-deps.sh tests installs it)")
        sys.exit(77)

TASKS = [f"Задача{i}" for i in range(10)]
MAIN = "Планировщик заданий"
ANALYSIS = "Диаграмма и статистика"
OPEN = "Открыть сценарий"
# Set, the 1 ms run is left out, so that the other steps are heard apart
# from whatever it leaves behind (for comparing builds by hand).
WITHOUT_RUN = bool(os.environ.get("ORCA_STEPS_WITHOUT_RUN"))
# The run of all tasks at 1 ms ticks may take this long on a loaded machine.
RUN_SECONDS = 180
failures = []
# What Orca may still say of the run between getting Tab and saying where it went.
MOST_SAID_BEFORE_TAB = 2


def check(condition, message, said):
    print("ok  " if condition else "FAIL", message)
    for text in said:
        print("      said:", text)
    if not condition:
        failures.append(message)


class Steps:
    """Each step's speech: what Orca said from the step's action until the
    next step began, the next begun only once Orca has said what this one
    waits for."""

    def __init__(self, speech):
        self.speech, self.marks = speech, [("start", 0)]

    def begin(self, name):
        self.marks.append((name, self.speech.mark()))
        return name

    def key(self, name, keys):
        self.begin(name)
        key(keys)

    def wait(self, what, wanted, name=None, required=False, seconds=None):
        """Waits for Orca to say `what` since the step `name` (the last one) began."""
        mark = dict(self.marks)[name] if name else self.marks[-1][1]
        options = {"seconds": seconds} if seconds else {}
        return self.speech.wait(what, mark, wanted, required=required, **options)

    def heard(self, name):
        names = [step for step, _ in self.marks]
        first = self.marks[names.index(name)][1]
        last = self.marks[names.index(name) + 1][1] if names.index(name) + 1 < len(names) else None
        return self.speech.poll()[first:last]

    def answer(self, name, keys, wanted):
        """For the step `name`: the seconds from the moment Orca got its key
        `keys` to the first thing `wanted` it said, and how many things Orca
        said in between; None when the key or the answer is missing."""
        names = [step for step, _ in self.marks]
        first = self.marks[names.index(name)][1]
        got = self.speech.key_got(keys, first)
        said = list(zip(self.speech.moments[first:], self.heard(name)))
        at = next((index for index, (_, text) in enumerate(said) if wanted(text)), None)
        if got is None or at is None:
            return None
        ahead = sum(1 for moment, _ in said[:at] if (moment - got) % 86400 < 43200)
        return (said[at][0] - got) % 86400, ahead


def active_window_name():
    return subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True,
                          text=True).stdout.strip()


def focus_window(pid, top, steps, since):
    """Asks the window manager to activate the program's window `top`, and
    waits until it is active and Orca has said so since the step `since`."""
    def ids():
        found = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True, text=True).stdout
        return [window_id for window_id in found.split() if subprocess.run(
            ["xdotool", "getwindowname", window_id], capture_output=True, text=True).stdout.strip() == top.name]

    for window_id in wait_for(f"the X window '{top.name}'", ids, seconds=60):
        subprocess.run(["xdotool", "windowactivate", window_id], check=False, stderr=subprocess.DEVNULL)
    wait_for(f"'{top.name}' active", lambda: active_window_name() == top.name and
             top.getState().contains(pyatspi.STATE_ACTIVE), seconds=60)
    steps.wait(f"the window '{top.name}'", lambda text: text.startswith(top.name), name=since, required=True)


def grab(node, steps, since):
    """Moves the focus to `node` and waits until Orca has said its name
    since the step `since` (where the focus may have come to it already)."""
    node.queryComponent().grabFocus()
    wait_for(f"'{node.name}' focused", lambda: node.getState().contains(pyatspi.STATE_FOCUSED), seconds=60)
    steps.wait(f"'{node.name}' focused", lambda text: text == f"{node.name}.", name=since, required=True)


def press(window, caption):
    named(window, pyatspi.ROLE_PUSH_BUTTON, caption).queryAction().doAction(0)


def announced(text):
    return lambda said: said.startswith(f"notification {text}")


def not_announcement(said):
    return not said.startswith("notification ")


def run_steps(app, pid, steps):
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, MAIN))
    # The window may have been activated, and said, as soon as it was shown.
    focus_window(pid, window, steps, "start")
    steps.wait("the focused name field", lambda text: text == "Имя: text.", name="start", required=True)
    list_tasks_at_one_millisecond(window, TASKS)
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    grab(grid, steps, steps.begin("grid"))

    # A run at 1 ms with the analysis window open and focused.
    steps.key("analysis", "ctrl+t")
    analysis = wait_for("the analysis window", lambda: next((top for top in app if top and top.name == ANALYSIS),
                                                            None))
    wait_for("the analysis window active", lambda: active_window_name() == ANALYSIS, seconds=60)
    steps.wait("the analysis window", lambda text: text.startswith(ANALYSIS), required=True)
    timeline = named(analysis, pyatspi.ROLE_TABLE, "Диаграмма")
    grab(timeline, steps, "analysis")
    steps.begin("run")
    if not WITHOUT_RUN:
        press(window, "Запуск моделирования")
        steps.wait("the run's first choice", announced("Выполняется"), required=True)
    for tab in ("tab1", "tab2", "tab3"):
        steps.key(tab, "Tab")
        steps.wait("where Tab went", not_announcement)
    if WITHOUT_RUN:
        # A few ticks for the views, by the start and stop buttons.
        steps.begin("ticks")
        press(window, "Запуск моделирования")
        steps.wait("the run started", announced("Моделирование запущено"), required=True)
    else:
        steps.wait("the run's end", announced("Нет задач"), name="run", required=True, seconds=RUN_SECONDS)
    steps.begin("stop")
    press(window, "Остановка моделирования")
    steps.wait("the run stopped", announced("Моделирование остановлено"), required=True)

    # Down in the timeline, Right in the log view.
    steps.begin("timeline")
    grab(timeline, steps, "tab3")
    steps.key("home", "Home")
    steps.wait("the first tick", lambda text: "такт" in text)
    steps.key("down", "Down")
    steps.wait("the cell below", lambda text: "такт" in text)
    log = named(analysis, pyatspi.ROLE_TABLE, "Журнал")
    grab(log, steps, steps.begin("log view"))
    steps.key("log down", "Down")
    steps.wait("the row below", not_announcement)
    steps.key("right", "Right")
    steps.wait("the cell to the right", lambda text: "Имя" in text)

    # Undo and redo in the main window.
    focus_window(pid, window, steps, steps.begin("main window"))
    grab(grid, steps, "main window")
    steps.key("undo", "ctrl+z")
    steps.wait("where undo arrived", lambda text: "Отменено" in text and "такт" in text)
    steps.key("redo", "ctrl+y")
    steps.wait("where redo arrived", lambda text: "Повторено" in text and "такт" in text)

    # Ctrl+O, the dialog closed unused, and where-am-I.
    for attempt in range(3):
        steps.key(f"open {attempt}", "ctrl+o")
        wait_for("the file dialog active", lambda: active_window_name() == OPEN, seconds=60)
        steps.wait("the file dialog", lambda text: text.startswith(OPEN), required=True)
        steps.key(f"escape {attempt}", "Escape")
        wait_for("the main window active again", lambda: active_window_name() == MAIN and
                 window.getState().contains(pyatspi.STATE_ACTIVE), seconds=60)
        steps.wait("the focus back in the grid", lambda text: text == f"{grid.name}.")
        steps.key(f"where {attempt}", "KP_Enter")
        steps.wait("where the focus is", not_announcement)

    # Ctrl+Z while the ticks run.
    steps.begin("ticking")
    press(window, "Запуск моделирования")
    steps.wait("the run started", announced("Моделирование запущено"), required=True)
    steps.key("undo ticking", "ctrl+z")
    steps.wait("why nothing was undone", lambda text: "Сначала остановите моделирование" in text)
    steps.begin("end")
    press(window, "Остановка моделирования")
    steps.wait("the run stopped", announced("Моделирование остановлено"))


def check_speech(listener, steps):
    check("DELUGE" not in listener.log_text(), "Orca's event queue never floods during the 1 ms run", [])
    for tab in ("tab1", "tab2", "tab3"):
        # Orca's queue is what the run's announcements can fill: Tab is
        # heard at once when no more than a couple of them stand before it
        # once Orca has the key. The seconds depend on the machine's load and
        # are printed for reading; they are measured where speed is measured.
        answer = steps.answer(tab, "Tab", not_announcement)
        shown = "not at all" if answer is None else f"after {answer[0]:.2f} s, {answer[1]} said before it"
        check(answer is not None and answer[1] <= MOST_SAID_BEFORE_TAB,
              f"{tab}: Tab in the analysis window is heard with at most {MOST_SAID_BEFORE_TAB} announcements "
              f"before it ({shown})", steps.heard(tab))
    said = steps.heard("down")
    ticks = sum(text.count("такт") for text in said)
    check(ticks == 1 and any("Задача1" in text for text in said),
          "Down in the timeline speaks one cell, its lane and its tick", said)
    said = steps.heard("right")
    check(any("Имя" in text for text in said), "Right in the log view speaks the cell with its column's header",
          said)
    said = steps.heard("undo")
    check(any("Отменено" in text and "такт" in text for text in said), "undo says where it arrived", said)
    said = steps.heard("redo")
    check(any("Повторено" in text and "такт" in text for text in said), "redo says where it arrived", said)
    for attempt in range(3):
        said = [text for text in steps.heard(f"where {attempt}") if not_announcement(text)]
        check(said and not any("Could not find current location" in text for text in said),
              f"where-am-I after Ctrl+O closed ({attempt + 1}) finds the focus", said)
    said = steps.heard("undo ticking")
    check(any("Сначала остановите моделирование" in text for text in said),
          "Ctrl+Z while the ticks run says why nothing was undone", said)


listener = OrcaListener()
errors = tempfile.NamedTemporaryFile(prefix="scheduler-stderr-")
running = None
steps = None
try:
    try:
        listener.start(window_manager=True)
        steps = Steps(listener.speech)
        running = subprocess.Popen([program], stderr=errors)
        app = wait_for("the program on the accessibility bus", application, seconds=60)
        run_steps(app, running.pid, steps)
    except AssertionError as error:  # a step that could not be taken
        print("FAIL", error)
        failures.append(str(error))
    finally:
        end_process(running)
        listener.stop()
    if not failures:
        check_speech(listener, steps)
finally:
    if failures:
        listener.report()
        errors.flush()
        print_end("the program's standard error", errors.name)
    listener.clean_up()
if failures:
    sys.exit(1)
