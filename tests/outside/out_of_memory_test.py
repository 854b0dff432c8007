"""The real program with its address space limited (ulimit -v) so that the
log cannot reach its capacity: 100 tasks ticked at 1 ms until memory runs
out. Driven and read over the accessibility bus, from another process. The
error box must appear with the out-of-memory message, the program must
still run, the log must hold whole ticks only, and the ticks must have
stopped with the program still answering."""
import subprocess
import sys
import time

import pyatspi

from atspi_client import add_task, application, check, named, press, wait_for

program, limit_kib = sys.argv[1], int(sys.argv[2])
TASKS = 100


def error_box(app):
    for window in app:
        if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                and window.name != "Планировщик заданий" and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


# One malloc arena and 1 MiB thread stacks, so that the limit bounds what
# the program itself uses rather than address space reserved per thread.
# Thus started the program takes about 93 MiB; a full log would need about
# 13 MiB more. At limits that leave Qt no room for its threads it waits for
# them for ever (seen at 118000 KiB with the default 8 MiB stacks).
running = subprocess.Popen(["bash", "-c", f'ulimit -s 1024; ulimit -v {limit_kib}; MALLOC_ARENA_MAX=1 exec "$0"', program])
try:
    app = wait_for("the program on the accessibility bus", application, seconds=30)
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"), seconds=30)
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Число действий:").queryValue().currentValue = 1000000
    for i in range(TASKS):
        add_task(window, f"T{i}")
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    check(tasks.childCount == TASKS, f"{TASKS} tasks listed")

    named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1
    press(window, "Запуск моделирования")
    box = wait_for("the error box", lambda: error_box(app), seconds=60)
    texts = [node.name for node in pyatspi.findAllDescendants(box, lambda node: node.getRole() == pyatspi.ROLE_LABEL)]
    check("Недостаточно памяти: такт не выполнен. Моделирование остановлено." in texts, f"the box says {texts}")
    check(running.poll() is None, "the program still runs")

    table = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable()
    rows = table.nRows
    check(1 < rows < 1048560 and (rows - 1) % TASKS == 0, f"the log holds {rows} rows: 1 + {(rows - 1) // TASKS} whole ticks")
    last = [table.getAccessibleAt(rows - 1, column).name for column in range(3)]
    check(last[0] == f"T{TASKS - 1}" and last[2] == "Готов", f"its last row is the last task's: {last}")

    press(box, "OK")
    wait_for("the box closed", lambda: error_box(app) is None)
    time.sleep(0.5)
    check(table.nRows == rows, "the ticks stopped: no row was added after the box")
    check(tasks.childCount == TASKS, f"still {TASKS} tasks listed")
    priority = named(window, pyatspi.ROLE_SPIN_BUTTON, "Приоритет:")
    priority.queryValue().currentValue = 7
    check(wait_for("the box to take 7", lambda: priority.queryValue().currentValue == 7), "the window still answers")
    check(running.poll() is None, "the program still runs after the box")
finally:
    running.terminate()
    running.wait(10)
