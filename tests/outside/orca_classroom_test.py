"""What a blind student hears in the parts a class uses: Orca itself, with a
window manager for the focus, against the real program, keys sent as a user
sends them, and Orca's speech read from its debug log. The steps: a run at
1 ms ticks with the analysis window open (Orca's queue never floods, Tab is
heard within a second), Down in the timeline (one cell), Right in the log
view (the cell with its column's header), undo and redo (where they
arrived), Ctrl+O and where-am-I (the focus found again), Ctrl+Z while the
ticks run (the refusal said). What Orca said at each step is printed."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_client import add_task, application, named, wait_for
from orca_listener import OrcaListener, key, now

program = sys.argv[1]
for tool in ("orca", "openbox"):
    if shutil.which(tool) is None:
        print(f"SKIP: {tool} is not installed (scripts/install-deps.sh tests installs it)")
        sys.exit(77)

TASKS = [f"Задача{i}" for i in range(10)]
# Set, the 1 ms run is left out, so that the other steps are heard apart
# from whatever it leaves behind (for comparing builds by hand).
WITHOUT_RUN = bool(os.environ.get("ORCA_STEPS_WITHOUT_RUN"))
failures = []


def check(condition, message, said):
    print("ok  " if condition else "FAIL", message)
    for text in said:
        print("      said:", text)
    if not condition:
        failures.append(message)


def focus_window(pid, title):
    """Asks the window manager to activate the program's window of `title`."""
    for window_id in subprocess.run(["xdotool", "search", "--pid", str(pid)], check=True, capture_output=True,
                                    text=True).stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", window_id], capture_output=True, text=True).stdout
        if name.strip() == title:
            subprocess.run(["xdotool", "windowactivate", window_id], check=False, stderr=subprocess.DEVNULL)
    time.sleep(1)


def grab(node, what):
    node.queryComponent().grabFocus()
    wait_for(what, lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
    time.sleep(1.5)


def press(window, caption):
    named(window, pyatspi.ROLE_PUSH_BUTTON, caption).queryAction().doAction(0)


def run_steps(app, pid, moments):
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"))
    focus_window(pid, "Планировщик заданий")
    actions = named(window, pyatspi.ROLE_SPIN_BUTTON, "Число действий:")
    for name in TASKS:
        actions.queryValue().currentValue = 600
        add_task(window, name)
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    grab(grid, "the grid focused")

    # A run at 1 ms with the analysis window open and focused.
    key("ctrl+t", 2.0)
    analysis = wait_for("the analysis window",
                        lambda: next((top for top in app if top and top.name == "Диаграмма и статистика"), None))
    timeline = named(analysis, pyatspi.ROLE_TABLE, "Диаграмма")
    grab(timeline, "the timeline focused")
    if not WITHOUT_RUN:
        press(window, "Запуск моделирования")
    moments["run"] = now()
    time.sleep(2)
    moments["tab1"] = key("Tab", 1.5)
    moments["tab2"] = key("Tab", 1.5)
    moments["tab3"] = key("Tab", 1.5)
    time.sleep(2)
    if WITHOUT_RUN:
        # A few ticks for the views, by the start and stop buttons.
        press(window, "Запуск моделирования")
        time.sleep(0.3)
    press(window, "Остановка моделирования")
    moments["run done"] = now()
    time.sleep(3)

    # Down in the timeline, Right in the log view.
    grab(timeline, "the timeline focused")
    key("Home", 1.0)
    moments["down"] = key("Down", 2.0)
    log = named(analysis, pyatspi.ROLE_TABLE, "Журнал")
    grab(log, "the log view focused")
    key("Down", 1.0)
    moments["right"] = key("Right", 2.0)

    # Undo and redo in the main window.
    focus_window(pid, "Планировщик заданий")
    grab(grid, "the grid focused")
    moments["undo"] = key("ctrl+z", 2.5)
    moments["redo"] = key("ctrl+y", 2.5)

    # Ctrl+O, the dialog closed unused, and where-am-I.
    for attempt in range(3):
        key("ctrl+o", 2.0)
        key("Escape", 2.0)
        moments[f"where {attempt}"] = key("KP_Enter", 2.0)

    # Ctrl+Z while the ticks run.
    press(window, "Запуск моделирования")
    time.sleep(1.5)
    moments["undo ticking"] = key("ctrl+z", 2.5)
    press(window, "Остановка моделирования")
    moments["end"] = now()


def check_speech(listener, moments):
    def heard(first, seconds):
        return listener.heard(moments[first], moments[first] + seconds)

    check("DELUGE" not in listener.log_text(), "Orca's event queue never floods during the 1 ms run", [])
    for tab in ("tab1", "tab2", "tab3"):
        said = heard(tab, 1.0)
        check(len(said) > 0, f"{tab}: Tab in the analysis window is heard within a second", heard(tab, 1.5))
    said = heard("down", 2.0)
    ticks = sum(text.count("такт") for text in said)
    check(ticks == 1 and any("Задача1" in text for text in said),
          "Down in the timeline speaks one cell, its lane and its tick", said)
    said = heard("right", 2.0)
    check(any("Имя" in text for text in said), "Right in the log view speaks the cell with its column's header",
          said)
    said = heard("undo", 2.5)
    check(any("Отменено" in text and "такт" in text for text in said), "undo says where it arrived", said)
    said = heard("redo", 2.5)
    check(any("Повторено" in text and "такт" in text for text in said), "redo says where it arrived", said)
    for attempt in range(3):
        said = heard(f"where {attempt}", 2.0)
        check(said and not any("Could not find current location" in text for text in said),
              f"where-am-I after Ctrl+O closed ({attempt + 1}) finds the focus", said)
    said = heard("undo ticking", 2.5)
    check(any("Сначала остановите моделирование" in text for text in said),
          "Ctrl+Z while the ticks run says why nothing was undone", said)


listener = OrcaListener()
errors = tempfile.TemporaryFile()
running = None
moments = {}
try:
    listener.start()
    running = subprocess.Popen([program], stderr=errors)
    app = wait_for("the program on the accessibility bus", application)
    run_steps(app, running.pid, moments)
    time.sleep(1)
finally:
    if running is not None:
        running.terminate()
        try:
            running.wait(15)
        except subprocess.TimeoutExpired:
            running.kill()
            running.wait()
    listener.stop()
try:
    check_speech(listener, moments)
finally:
    if failures:
        errors.seek(0)
        print("the program's standard error:", errors.read().decode(errors="replace"), sep="\n")
    listener.clean_up()
if failures:
    sys.exit(1)
