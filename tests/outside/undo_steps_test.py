"""Undo as a new user meets it, from outside: the real window read over the
accessibility bus (AT-SPI), keys typed with xdotool. While the ticks run,
Ctrl+Z and Ctrl+Y change nothing and say so on screen, in a tooltip by the
focused control. A run whose task finished and whose ticks went on over the
empty list, then stopped: one Ctrl+Z goes back to the last tick that logged
rows (the stop is no step and the empty ticks are one), a second brings the
task back. The window answers over the bus throughout (only a hang fails;
the time each answer took is printed).

    undo_steps_test.py SCHEDULER"""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

from atspi_client import add_task, answer_of, check, copied_journal, journal_ticks, named, note, press, \
    press_and_wait, wait_for

program = sys.argv[1]
STOP_FIRST = "Сначала остановите моделирование"
# Ticks over the empty list before the stop: more than one, all one step.
EMPTY_TICKS = 3


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


def grid_rows(window):
    return named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable().nRows


def list_lines(window):
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    return [tasks.getChildAtIndex(i).name for i in range(tasks.childCount)]


def shown_name(window):
    """The name of the current task, the label right of "Выполняемая задача:"."""
    labels = pyatspi.findAllDescendants(window, lambda n: n.getRole() == pyatspi.ROLE_LABEL)
    for label in labels:
        extents = label.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        if extents.y in range(60, 70) and extents.x >= 520:
            return label.name
    return None


def tooltips(app):
    """The texts of the tooltips shown; one that closes while it is read
    (its object gone from the bus) is not shown."""
    found = []
    for top in app:
        try:
            if top is not None and top.getRole() == pyatspi.ROLE_TOOL_TIP and \
                    top.getState().contains(pyatspi.STATE_SHOWING):
                found.append(top.name or " ".join(n.name for n in pyatspi.findAllDescendants(top, lambda n: True)))
        except GLib.GError:
            continue
    return found


def answers(window, after):
    """A round trip to the program; the time it took is printed."""
    _, took = answer_of(f"asked after {after}", lambda: (window.name, list_lines(window)))
    note(f"the window answers after {after} ({took:.3f} s)")


def application_of(process):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == process.pid:
            return app
    return None


running = subprocess.Popen([program])
try:
    app = wait_for("the program on the accessibility bus", lambda: application_of(running))
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"))
    for window_id in subprocess.run(["xdotool", "search", "--sync", "--pid", str(running.pid)], check=True,
                                    capture_output=True, text=True).stdout.split():
        xdotool("windowfocus", "--sync", window_id)

    add_task(window, "Альфа")
    interval = named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:")
    interval.queryValue().currentValue = 20
    press(window, "Запуск моделирования")
    wait_for("the task finished", lambda: not list_lines(window) and grid_rows(window) > 1)

    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    grid.queryComponent().grabFocus()
    wait_for("the grid focused", lambda: grid.getState().contains(pyatspi.STATE_FOCUSED))
    for keys in ("ctrl+z", "ctrl+y"):
        # Each refusal must show its own tooltip: the last one is let go first.
        wait_for("no tooltip", lambda: not tooltips(app), 20)
        xdotool("key", keys)
        said = wait_for(f"{keys}'s refusal on screen", lambda: [t for t in tooltips(app) if STOP_FIRST in t], 5)
        note(f"{keys} while the ticks run shows {said[0]!r} in a tooltip")
        answers(window, keys)
    check(not list_lines(window), "the refused undo changed nothing: the list is still empty")

    # Ticks on the empty list for a while, then the user stops them. Each of
    # the task's ticks logged a row below the header, so the journal's ticks
    # beyond those rows ran on the empty list.
    task_ticks = grid_rows(window) - 1
    wait_for(f"{EMPTY_TICKS} ticks on the empty list in the journal",
             lambda: journal_ticks(copied_journal()) >= task_ticks + EMPTY_TICKS)
    press_and_wait(window, "Остановка моделирования")
    rows = grid_rows(window)
    emptied = shown_name(window)
    check(emptied != "Альфа", f"the ticks on the empty list show no task ({emptied!r})")

    grid.queryComponent().grabFocus()
    xdotool("key", "ctrl+z")
    wait_for("one undo", lambda: shown_name(window) == "Альфа")
    check(grid_rows(window) == rows and not list_lines(window),
          f"one Ctrl+Z goes back to the last tick that logged rows ({rows} rows, the list empty, 'Альфа' shown)")
    answers(window, "the undo")
    xdotool("key", "ctrl+z")
    wait_for("a second undo", lambda: list_lines(window) == ["Альфа"])
    check(grid_rows(window) == rows - 1, f"the second Ctrl+Z takes back that tick: 'Альфа' listed, {rows - 1} rows")
    xdotool("key", "ctrl+y", "ctrl+y")
    wait_for("both redone", lambda: not list_lines(window) and shown_name(window) == emptied)
    check(grid_rows(window) == rows, "two Ctrl+Y give the stopped run back")
finally:
    running.terminate()
    running.wait(10)
