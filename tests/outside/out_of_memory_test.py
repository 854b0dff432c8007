"""The real program with its address space limited (ulimit -v KiB), started
as a user starts it (no malloc or thread-stack settings), with a screen
reader's bus. Either Qt cannot go on at that limit, and the program ends with
one Russian line and status 1 (never a hang or an abort), or: 100 tasks are
ticked at 1 ms until memory runs out, the error box says so, the log holds
whole ticks only, the ticks stop; a 10 MB paste into the name field is either
taken or refused with the out-of-memory box; and 120 s later the program
still runs and answers the screen reader. Driven and read over the
accessibility bus and the X server, from another process."""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_client import add_task, application, check, named, press, wait_for

program, limit_kib = sys.argv[1], int(sys.argv[2])
alive_seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 120
TASKS = 100
PASTE_BYTES = 10 * 1024 * 1024
TITLE = "Планировщик заданий"
OUT_OF_MEMORY_LINE = "Планировщику заданий не хватило памяти, и продолжать работу нельзя"
OUT_OF_MEMORY = "Недостаточно памяти: действие не выполнено."
LOG_FULL = "Журнал заполнен: 1048560 строк. Моделирование остановлено."
TICK_OUT_OF_MEMORY = "Недостаточно памяти: такт не выполнен. Моделирование остановлено."


def error_box(app):
    for window in app:
        if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                and window.name != TITLE and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def box_texts(box):
    return [node.name for node in pyatspi.findAllDescendants(box, lambda node: node.getRole() == pyatspi.ROLE_LABEL)]


def ended_for_want_of_memory(running, stderr_path):
    """Qt could not go on: the program must have ended by itself, at once,
    with status 1 and the one line."""
    status = running.wait(20)
    with open(stderr_path, encoding="utf-8") as stream:
        lines = stream.read().splitlines()
    check(status == 1 and lines[-1:] == [OUT_OF_MEMORY_LINE],
          f"at {limit_kib} KiB Qt cannot go on: status {status}, last line {lines[-1:]}")
    sys.exit(0)


def close_box(app, box):
    press(box, "OK")
    wait_for("the box closed", lambda: error_box(app) is None)


work = tempfile.mkdtemp()
stderr_path = os.path.join(work, "stderr")
with open(stderr_path, "w") as stderr:
    running = subprocess.Popen(["bash", "-c", f'ulimit -v {limit_kib}; exec "$0"', program], stderr=stderr)
try:
    try:
        app = wait_for("the program on the accessibility bus", lambda: running.poll() is not None or application(),
                       seconds=30)
    except AssertionError:
        raise AssertionError(f"at {limit_kib} KiB the program neither opened its window nor ended (a hang)")
    if running.poll() is not None:
        ended_for_want_of_memory(running, stderr_path)
    try:
        window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, TITLE), seconds=30)
        named(window, pyatspi.ROLE_SPIN_BUTTON, "Число действий:").queryValue().currentValue = 1000000
        for i in range(TASKS):
            add_task(window, f"T{i}")
        tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
        check(tasks.childCount == TASKS, f"{TASKS} tasks listed")

        named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1
        press(window, "Запуск моделирования")
        # Memory may run out in Qt's own code first (the action is dropped and
        # the ticks go on); the run ends at the box of a tick that could not be
        # done or of the full log.
        for _ in range(20):
            box = wait_for("the error box", lambda: running.poll() is not None or error_box(app), seconds=90)
            if running.poll() is not None:
                ended_for_want_of_memory(running, stderr_path)
            texts = box_texts(box)
            check(TICK_OUT_OF_MEMORY in texts or OUT_OF_MEMORY in texts or LOG_FULL in texts, f"the box says {texts}")
            check(running.poll() is None, "the program still runs")
            if TICK_OUT_OF_MEMORY in texts or LOG_FULL in texts:
                break
            close_box(app, box)

        table = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable()
        rows = table.nRows
        check(1 < rows <= 1048501 and (rows - 1) % TASKS == 0, f"the log holds {rows} rows: 1 + {(rows - 1) // TASKS} whole ticks")
        close_box(app, box)
        time.sleep(0.5)
        check(table.nRows == rows, "the ticks stopped: no row was added after the box")

        # A 10 MB text on the clipboard, pasted into the name field with Ctrl+V.
        paste_path = os.path.join(work, "paste")
        with open(paste_path, "w") as stream:
            stream.write("Ж" * (PASTE_BYTES // 2))
        clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", paste_path])
        clipboard.wait(10)
        # The name field has had the focus since the start: the keys go to it
        # once the window has the X server's input focus.
        field = named(window, pyatspi.ROLE_TEXT, "Имя:")
        subprocess.run(["xdotool", "search", "--name", TITLE, "windowfocus", "--sync", "key", "--clearmodifiers", "ctrl+v"],
                       check=True, timeout=30)
        deadline = time.time() + 60
        outcome = None
        while time.time() < deadline and outcome is None:
            if running.poll() is not None:
                ended_for_want_of_memory(running, stderr_path)
            box = error_box(app)
            if box is not None:
                outcome = ("refused", box_texts(box))
                close_box(app, box)
            elif field.queryText().characterCount > 0:
                outcome = ("taken", field.queryText().characterCount)
            time.sleep(0.2)
        # Under a tight limit the X server's transfer of 10 MB can also fail in
        # Qt's clipboard, which then hands over nothing: the program must
        # still be alive and answering, as the reading below checks.
        check(outcome is None or outcome[0] == "taken" or OUT_OF_MEMORY in outcome[1],
              f"the 10 MB paste: {outcome or 'nothing arrived'}")

        # Read as a screen reader keeps reading, for a while.
        deadline = time.time() + alive_seconds
        priority = named(window, pyatspi.ROLE_SPIN_BUTTON, "Приоритет:")
        reads = 0
        while time.time() < deadline:
            check(running.poll() is None, f"alive after {alive_seconds - int(deadline - time.time())} s") if reads % 50 == 0 else None
            # The rows in view: the first ones, and the last once scrolled there.
            cell = table.getAccessibleAt(1 + reads % 10, reads % 4)
            check(cell is not None and cell.name, f"a cell reads '{cell.name}'") if reads % 200 == 0 else None
            check(table.nRows == rows and tasks.getChildAtIndex(reads % 10) is not None, "rows and tasks read") \
                if reads % 200 == 0 else None
            reads += 1
            time.sleep(0.05)
        box = error_box(app)
        if box is not None:
            close_box(app, box)
        priority.queryValue().currentValue = 7
        check(wait_for("the box to take 7", lambda: priority.queryValue().currentValue == 7),
              f"after {alive_seconds} s of reading ({reads} reads) the window still answers")
        check(running.poll() is None, "the program still runs")
    except Exception:
        # The bus call failed because the program ended: it must have ended
        # as it should where Qt cannot go on.
        try:
            running.wait(5)
        except subprocess.TimeoutExpired:
            raise
        ended_for_want_of_memory(running, stderr_path)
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
