"""Reads the running program as a screen reader does, from another process
over the accessibility bus (AT-SPI): enters two tasks and starts the run
through the controls' own interfaces, then reads a list item, the log's row
count and a cell of its last row, and a number box's value and range."""
import subprocess
import sys

import pyatspi

from atspi_client import add_task, announced, application, check, named, press, wait_for

program = sys.argv[1]


running = subprocess.Popen([program])
try:
    app = wait_for("the program on the accessibility bus", application)
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"))
    check(window in list(app) and window.getState().contains(pyatspi.STATE_SHOWING),
          "the top-level window is a showing dialog named 'Планировщик заданий'")

    for task in ("Первая", "Вторая"):
        add_task(window, task)

    interval = named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:")
    value = interval.queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue) == (1000, 0, 1000000),
          f"the interval box reads 1000 in 0..1000000 ({value.currentValue}, {value.minimumValue}, {value.maximumValue})")
    value.currentValue = 20
    press(window, "Запуск моделирования")
    check(wait_for("the interval taken", lambda: interval.queryValue().currentValue == 20), "the interval box took 20")

    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    first = wait_for("a listed task", lambda: tasks.childCount > 0 and tasks.getChildAtIndex(0))
    check(first.getRole() == pyatspi.ROLE_LIST_ITEM and first.name == "Первая", f"list item 0 reads '{first.name}'")

    log = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    table = log.queryTable()
    wait_for("a few ticks", lambda: table.nRows >= 7)
    press(window, "Остановка моделирования")
    wait_for("the stop announced", lambda: announced(app, "Моделирование остановлено"))
    rows = table.nRows
    check(table.nColumns == 4 and (rows - 1) % 2 == 0, f"the log has {rows} rows of 4 columns, two per tick")
    header = [table.getAccessibleAt(0, column).name for column in range(4)]
    check(header == ["Имя", "Приоритет", "Статус", "Время"], f"row 0 reads {header}")
    last = [table.getAccessibleAt(rows - 1, column).name for column in range(4)]
    check(last[0] == "Вторая" and last[1] == "100" and last[2] == "Готов" and len(last[3]) == 8,
          f"the last row reads {last}")

    remaining = named(window, pyatspi.ROLE_SPIN_BUTTON, "Осталось действий:")
    check(remaining.getState().contains(pyatspi.STATE_FOCUSABLE), "the remaining-actions box is a focusable spin box")
    check(not remaining.getState().contains(pyatspi.STATE_EDITABLE), "the remaining-actions box is not editable")
    shown = remaining.queryValue().currentValue
    check(0 < shown < 100, f"the remaining-actions box shows {shown}")
    remaining.queryValue().currentValue = 999
    remaining.queryEditableText().setTextContents("999")
    # A change the box took would be on the bus before the answer to a later call.
    interval.queryValue().currentValue = 30
    wait_for("the interval box to take 30", lambda: interval.queryValue().currentValue == 30)
    text = remaining.queryText().getText(0, -1)
    check(remaining.queryValue().currentValue == shown and text == str(int(shown)),
          f"the read-only box refuses 999 over the bus (still {text})")
finally:
    running.terminate()
    running.wait(10)
    print(f"the program ended with status {running.returncode}")
