"""What a blind user hears: runs the screen reader Orca against the real
program, sends it keys as a user would, and reads what Orca says from its
debug log (speech goes to speech-dispatcher's dummy module and a null sound
device), waiting after each key for the speech it causes. Checks that Tab
through the number boxes speaks each once as a spin box, that during a run
at 1 ms ticks a focus change is still heard, that the run's announcements
and a focused read-only box's changes reach Orca at most twice a second
(timed as a recorder beside Orca hears them on the bus, since Orca itself
may speak one late and the next on time) and are spoken, each change once,
and that a sideways move in the grid speaks the column's header."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import pyatspi

from atspi_client import application, check, list_tasks_at_one_millisecond, named, wait_for
from orca_listener import OrcaListener, end_process, key, print_end

program = sys.argv[1]
if shutil.which("orca") is None:
    if os.environ.get("CI"):
        print("CI: the Orca test cannot run: orca is not installed (scripts/install-deps.sh tests installs it)")
        sys.exit(1)
    print("SKIP: the screen reader orca is not installed (scripts/install-deps.sh tests installs it)")
    sys.exit(77)

here = os.path.dirname(os.path.abspath(__file__))
TASKS = [f"Задача{i}" for i in range(10)]
# The program lets one announcement through every 500 ms by its own clock;
# the bus may bring two a little closer than that, never much.
CLOSEST = 0.4


class Events:
    """What the recorder heard from the program on the bus."""

    def __init__(self, path):
        self.path = path

    def all(self):
        with open(self.path, encoding="utf-8") as recorded:
            lines = recorded.read().splitlines()
        return [(float(fields[0]), *fields[1:]) for fields in (line.split("\t") for line in lines[1:]) if
                len(fields) == 5]

    def shown_notifications(self):
        return [(moment, name) for moment, kind, role, name, value in self.all()
                if kind.startswith("object:state-changed:showing") and role == "notification" and value == "1"]

    def values_of(self, box):
        return [(moment, value) for moment, kind, role, name, value in self.all()
                if role == "spin button" and name == box and kind.startswith(
                    ("object:property-change:accessible-value", "object:value-changed"))]


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def closest_gap(moments):
    return min((later - earlier for earlier, later in zip(moments, moments[1:])), default=float("inf"))


def tab_through_the_number_boxes(speech, window):
    marks = []
    for spoken in ("Число действий: 100 spin button.", "Приоритет: 100 spin button."):
        marks.append(speech.mark())
        key("Tab")
        speech.wait(f"'{spoken}'", marks[-1], lambda text, spoken=spoken: text == spoken)
    marks.append(speech.mark())
    for (first, last), spoken in zip(zip(marks, marks[1:]), ("Число действий: 100", "Приоритет: 100")):
        said = speech.said[first:last]
        check(said == [f"{spoken} spin button."], f"Tab onto a number box says only '{spoken} spin button.' ({said})")
    name_field = named(window, pyatspi.ROLE_TEXT, "Имя:")
    key("shift+Tab")
    key("shift+Tab")
    wait_for("the name field focused again", lambda: focused(name_field))


def run_at_one_millisecond(speech, events, window):
    """A run at 1 ms ticks with the focus on the start button: choices come
    faster than they can be spoken. Then the focus on a read-only box that
    the run changes at every tick."""
    list_tasks_at_one_millisecond(window, TASKS)
    start = named(window, pyatspi.ROLE_PUSH_BUTTON, "Запуск моделирования")
    # Found while the log is short: a search walks through every cell of the grid.
    remaining = named(window, pyatspi.ROLE_SPIN_BUTTON, "Осталось действий:")
    mark = speech.mark()
    start.queryComponent().grabFocus()
    speech.wait("the start button", mark, lambda text: text.startswith("Запуск моделирования push button"))

    mark = speech.mark()
    key("space")
    speech.wait("the first choice", mark, lambda text: text.startswith("notification Выполняется"))
    mark = speech.mark()
    key("Tab")
    speech.wait("the stop button during the run", mark, lambda text: text == "Остановка моделирования push button.")

    before = len(events.values_of("Осталось действий:"))
    mark = speech.mark()
    remaining.queryComponent().grabFocus()
    wait_for("the read-only box focused", lambda: focused(remaining))
    wait_for("five changes of the read-only box", lambda: len(events.values_of("Осталось действий:")) >= before + 5,
             seconds=30)
    numbers = [text for text in speech.wait("a change of the read-only box", mark, lambda text: text.isdigit())]
    wait_for("five announcements", lambda: len(events.shown_notifications()) >= 5, seconds=30)
    # Orca speaks them later than the bus brings them on a loaded machine.
    wait_for("Orca to say three of the run's choices",
             lambda: len([text for text in speech.poll() if text.startswith("notification Выполняется")]) >= 3,
             seconds=60)
    return numbers


def check_the_run(speech, events, numbers):
    changes = events.values_of("Осталось действий:")
    gap = closest_gap([moment for moment, _ in changes])
    check(gap >= CLOSEST, f"the read-only box's changes come at most twice a second ({len(changes)}, the closest "
                          f"{gap:.2f} s apart)")
    print("the read-only box said:", *numbers, sep="\n  ")
    check(numbers and all(0 <= int(number) <= 600 for number in numbers),
          f"a focused read-only box speaks its changes ({len(numbers)} spoken of {len(changes)})")
    check(all(earlier != later for earlier, later in zip(numbers, numbers[1:])),
          "a focused read-only box speaks each change once")

    shown = events.shown_notifications()
    gap = closest_gap([moment for moment, _ in shown])
    print("announcements shown:", *[f"{moment - shown[0][0]:6.2f} {name}" for moment, name in shown], sep="\n  ")
    check(gap >= CLOSEST, f"announcements come at most twice a second ({len(shown)}, the closest {gap:.2f} s apart)")
    spoken = [text[len("notification "):] for text in speech.poll() if text.startswith("notification ")]
    names = {name for _, name in shown}
    check(all(any(text.startswith(name) for name in names) for text in spoken),
          f"Orca speaks the announcements shown ({len(spoken)} spoken of {len(shown)})")
    choices = [text for text in spoken if text.startswith("Выполняется")]
    check(len(choices) >= 3, f"the run's choices are announced ({len(choices)} of them)")
    check(all(any(name in text for name in TASKS) for text in choices), "every choice announced names its task")


def sideways_in_the_grid(speech, window):
    """Focuses the grid and moves down and right; returns the mark before Right."""
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    row_read = re.compile(r"\d\d:\d\d:\d\d\.")  # a row is read to its last cell, the time
    mark = speech.mark()
    grid.queryComponent().grabFocus()
    wait_for("the grid focused", lambda: focused(grid))
    speech.wait("the grid", mark, lambda text: text.startswith("table with "))
    mark = speech.mark()
    key("Down")
    speech.wait("the row below", mark, row_read.fullmatch)
    mark = speech.mark()
    key("Right")
    speech.wait("the cell to the right", mark, lambda text: not text.startswith("notification "))
    return mark


listener = OrcaListener()
events = Events(f"{listener.home}/events")
recorder_errors = open(f"{listener.home}/recorder.stderr", "w")
errors = tempfile.NamedTemporaryFile(prefix="scheduler-stderr-")


def print_helpers_output():
    """What Orca said, Orca's own outputs, the recorder's and the program's, for a failure."""
    listener.report()
    print_end("the recorder's standard error", recorder_errors.name)
    errors.flush()
    print_end("the program's standard error", errors.name)


running = recorder = None
passed = False
try:
    listener.start()
    speech = listener.speech
    running = subprocess.Popen([program], stderr=errors)
    app = wait_for("the program on the accessibility bus", application, seconds=60)
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"), seconds=60)
    recorder = subprocess.Popen([sys.executable, os.path.join(here, "event_recorder.py"), str(running.pid),
                                 events.path], stderr=recorder_errors)
    wait_for("the recorder listening",
             lambda: os.path.exists(events.path) and open(events.path).readline() == "ready\n", seconds=60)
    windows = subprocess.run(["xdotool", "search", "--sync", "--pid", str(running.pid)], check=True,
                             capture_output=True, text=True).stdout.split()
    for window_id in windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    speech.wait("the focused name field", 0, lambda text: text == "Имя: text.")

    tab_through_the_number_boxes(speech, window)
    numbers = run_at_one_millisecond(speech, events, window)
    check_the_run(speech, events, numbers)
    right = sideways_in_the_grid(speech, window)
    passed = True
finally:
    for process in (recorder, running):
        end_process(process)
    listener.stop()
    if not passed:
        print_helpers_output()
passed = False
try:
    said = [text for text in speech.poll()[right:]
            if not text.startswith("notification ") and text != "Screen reader off."]
    check(len(said) == 1 and said[0].startswith("Статус column header "),
          f"Right in the grid speaks the column header first ({said})")
    check("DELUGE" not in listener.log_text(), "Orca's event queue never floods")
    passed = True
finally:
    if not passed:
        print_helpers_output()
    listener.clean_up()
