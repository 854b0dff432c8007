"""The real program with its address space limited (ulimit -v KiB), started
as a user starts it (no malloc or thread-stack settings), with a screen
reader's bus, driven and read over the accessibility bus and the X server
from another process: 100 tasks ticked at 1 ms, then a 10 MB paste into the
name field, then read as a screen reader keeps reading it.

    out_of_memory_test.py SCHEDULER LIMIT_KIB OUTCOME [ALIVE_SECONDS]

OUTCOME is what the limit must give:
  qt     Qt itself runs short: the program ends by itself, at once, with
         status 1 and its one Russian line (never a hang or an abort);
  model  the model's own allocation fails: the box of a tick that could not
         be done, whole ticks in the log, the ticks stopped; the paste
         taken, refused with the out-of-memory box, or, as Qt's X clipboard
         gives up on a transfer without a word when memory is this short,
         not arrived; and ALIVE_SECONDS later the program still runs and
         answers;
  full   the log fills: the full-log box, whole ticks up to its capacity,
         the paste taken or refused with the out-of-memory box, then as
         for model."""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_client import add_task, application, check, named, press, wait_for

program, limit_kib, outcome = sys.argv[1], int(sys.argv[2]), sys.argv[3]
alive_seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 120
assert outcome in ("qt", "model", "full"), outcome
TASKS = 100
PASTE_BYTES = 10 * 1024 * 1024
LOG_CAPACITY = 1048560
TITLE = "Планировщик заданий"
OUT_OF_MEMORY_LINE = "Планировщику заданий не хватило памяти, и продолжать работу нельзя"
OUT_OF_MEMORY = "Недостаточно памяти: действие не выполнено."
LOG_FULL = "Журнал заполнен: 1048560 строк. Моделирование остановлено."
TICK_OUT_OF_MEMORY = "Недостаточно памяти: такт не выполнен. Моделирование остановлено."
ENDING_BOX = {"model": TICK_OUT_OF_MEMORY, "full": LOG_FULL}


class ProgramEnded(Exception):
    """The program ended while it was being driven."""


def error_box(app):
    for window in app:
        if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                and window.name != TITLE and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def box_texts(box):
    return [node.name for node in pyatspi.findAllDescendants(box, lambda node: node.getRole() == pyatspi.ROLE_LABEL)]


def close_box(app, box):
    press(box, "OK")
    wait_for("the box closed", lambda: error_box(app) is None)


def alive():
    if running.poll() is not None:
        raise ProgramEnded()
    return True


def run_until_the_ticks_stop(app, window):
    """Enters the tasks and runs them at 1 ms until the box that ends the
    run; returns its texts and the log's row count then."""
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Число действий:").queryValue().currentValue = 1000000
    for i in range(TASKS):
        add_task(window, f"T{i}")
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    check(tasks.childCount == TASKS, f"{TASKS} tasks listed")
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1
    press(window, "Запуск моделирования")
    # Memory may run out in Qt's own code first: that action is dropped
    # with its box and the ticks go on, to the box of the run's end.
    for _ in range(20):
        box = wait_for("the error box", lambda: alive() and error_box(app), seconds=90)
        texts = box_texts(box)
        check(texts and texts[0] in (TICK_OUT_OF_MEMORY, OUT_OF_MEMORY, LOG_FULL), f"the box says {texts}")
        if texts[0] != OUT_OF_MEMORY:
            return box, texts
        close_box(app, box)
    raise AssertionError("twenty boxes of dropped actions and the run never ended")


def paste(app, window, work):
    """A 10 MB text on the clipboard, pasted into the name field with Ctrl+V:
    the field takes it, or the out-of-memory box refuses it."""
    paste_path = os.path.join(work, "paste")
    with open(paste_path, "w") as stream:
        stream.write("Ж" * (PASTE_BYTES // 2))
    subprocess.run(["xclip", "-selection", "clipboard", "-i", paste_path], check=True, timeout=10)
    # The name field has had the focus since the start: the keys go to it
    # once the window has the X server's input focus.
    field = named(window, pyatspi.ROLE_TEXT, "Имя:")
    subprocess.run(["xdotool", "search", "--name", TITLE, "windowfocus", "--sync", "key", "--clearmodifiers", "ctrl+v"],
                   check=True, timeout=30)

    def arrived():
        alive()
        box = error_box(app)
        if box is not None:
            return "refused", box_texts(box), box
        count = field.queryText().characterCount
        return ("taken", count, None) if count > 0 else None

    if outcome == "model":
        try:
            how, what, box = wait_for("the paste taken or refused", arrived, seconds=60)
        except AssertionError:
            alive()
            print("the 10 MB paste: nothing arrived")
            return
    else:
        how, what, box = wait_for("the paste taken or refused", arrived, seconds=60)
    check(how == "taken" or OUT_OF_MEMORY in what, f"the 10 MB paste: {how} {what}")
    if box is not None:
        close_box(app, box)


def read_on(window, table, rows):
    """Reads as a screen reader keeps reading, for a while; the window still
    answers at the end."""
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    priority = named(window, pyatspi.ROLE_SPIN_BUTTON, "Приоритет:")
    deadline = time.monotonic() + alive_seconds
    reads = 0
    while time.monotonic() < deadline:
        alive()
        # The rows in view: the first ones, and the last once scrolled there.
        cell = table.getAccessibleAt(1 + reads % 10, reads % 4)
        check(cell is not None and cell.name, f"a cell reads '{cell.name}'") if reads % 200 == 0 else None
        check(table.nRows == rows and tasks.getChildAtIndex(reads % 10) is not None, "rows and tasks read") \
            if reads % 200 == 0 else None
        reads += 1
        time.sleep(0.05)  # a screen reader's pace, not a wait for anything
    priority.queryValue().currentValue = 7
    wait_for("the box to take 7", lambda: alive() and priority.queryValue().currentValue == 7)
    check(alive(), f"after {alive_seconds} s of reading ({reads} reads) the window still answers")


def drive(app):
    window = wait_for("the window", lambda: alive() and named(app, pyatspi.ROLE_DIALOG, TITLE), seconds=30)
    box, texts = run_until_the_ticks_stop(app, window)
    check(texts[0] == ENDING_BOX[outcome], f"at {limit_kib} KiB the run ends with '{ENDING_BOX[outcome]}' ({texts})")
    table = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable()
    rows = table.nRows
    whole = 1 < rows <= LOG_CAPACITY and (rows - 1) % TASKS == 0
    check(whole and (outcome == "model" or rows + TASKS > LOG_CAPACITY),
          f"the log holds {rows} rows: 1 + {(rows - 1) / TASKS} ticks of {TASKS} rows")
    close_box(app, box)
    # The tick source is off: a row added now would be a tick after the box.
    priority_box = named(window, pyatspi.ROLE_SPIN_BUTTON, "Приоритет:")
    priority_box.queryValue().currentValue = 3
    wait_for("a command after the box", lambda: alive() and priority_box.queryValue().currentValue == 3)
    check(table.nRows == rows, "the ticks stopped: no row was added after the box")
    paste(app, window, work)
    read_on(window, table, rows)


def ended_for_want_of_memory():
    """The program ended by itself, at once, with status 1 and the one line."""
    try:
        status = running.wait(20)
    except subprocess.TimeoutExpired:
        status = None
    with open(stderr_path, encoding="utf-8") as stream:
        lines = stream.read().splitlines()
    check(status == 1 and lines[-1:] == [OUT_OF_MEMORY_LINE],
          f"at {limit_kib} KiB Qt cannot go on: status {status}, last line {lines[-1:]}")


work = tempfile.mkdtemp()
stderr_path = os.path.join(work, "stderr")
with open(stderr_path, "w") as stderr:
    running = subprocess.Popen(["bash", "-c", f'ulimit -v {limit_kib}; exec "$0"', program], stderr=stderr)
try:
    app = wait_for("the program on the accessibility bus or its end",
                   lambda: running.poll() is not None or application(), seconds=30)
    try:
        if running.poll() is not None:
            raise ProgramEnded()
        drive(app)
        check(outcome != "qt", f"at {limit_kib} KiB Qt was to run short, and the program ran on")
    except Exception as error:  # ProgramEnded, a bus call or a check that failed as the program ended
        if running.poll() is None:
            try:
                running.wait(5)
            except subprocess.TimeoutExpired:
                raise error
        check(outcome == "qt", f"at {limit_kib} KiB the program ended (status {running.returncode}), "
                               f"where it was to carry on ({outcome})")
        ended_for_want_of_memory()
finally:
    if running.poll() is None:
        running.terminate()
        running.wait(10)
    else:
        print(f"the program ended with status {running.returncode}")
    with open(stderr_path, encoding="utf-8", errors="replace") as stream:
        said = stream.read().strip()
    if said:
        print("its standard error:", said[-2000:], sep="\n")
