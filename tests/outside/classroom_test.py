"""A class's tools from outside the program, as a teacher uses them: F8
three times while stopped gives three ticks, and the journal copied with
Ctrl+Shift+C and replayed by scheduler-replay gives the grid cell for cell
(as a screen reader reads it); Ctrl+Z takes one tick back; the analysis
window's Ctrl+S, through Qt's file dialog, writes the same SVG document as
scheduler-replay --chart of the copied journal; the launcher's action "Для
проектора", started on a 1024x768 screen, opens the window larger than its
designed size and wholly on the screen, with the analysis window too.

    classroom_test.py SCHEDULER SCHEDULER_REPLAY DESKTOP_ENTRY"""
import configparser
import os
import shlex
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_client import add_task, check, named, wait_for

program, replay_tool, desktop_entry = sys.argv[1:4]
work = tempfile.mkdtemp()
errors = tempfile.TemporaryFile()
DESIGNED = (625, 367)


def xdotool(*arguments, display=None):
    environment = dict(os.environ, DISPLAY=display) if display else None
    return subprocess.run(["xdotool", *arguments], check=True, timeout=30, capture_output=True, text=True,
                          env=environment).stdout


def start(command, display=None):
    environment = dict(os.environ, DISPLAY=display) if display else None
    process = subprocess.Popen(command, stderr=errors, env=environment)

    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == process.pid:
                return app
        return None

    return process, wait_for("the program on the accessibility bus", found)


def windows_of(process, display=None):
    """(title, x, y, width, height) of each shown window of the program."""
    shown = []
    for window_id in xdotool("search", "--all", "--pid", str(process.pid), "--onlyvisible", "--name", ".",
                             display=display).split():
        title = xdotool("getwindowname", window_id, display=display).strip()
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window_id,
                                                            display=display).split())
        shown.append((title, int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"]),
                      int(geometry["HEIGHT"])))
    return shown


def focus(process, title, display=None):
    for window_id in xdotool("search", "--all", "--pid", str(process.pid), "--onlyvisible", "--name",
                             f"^{title}$", display=display).split():
        subprocess.run(["xdotool", "windowfocus", window_id], timeout=30,
                       env=dict(os.environ, DISPLAY=display) if display else None)
    time.sleep(0.5)


def copied_journal(window):
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
    xdotool("key", "ctrl+shift+c")
    return wait_for("the journal on the clipboard", lambda: subprocess.run(
        ["xclip", "-selection", "clipboard", "-o"], capture_output=True).stdout.decode() or None)


def replayed(journal, *outputs):
    path = os.path.join(work, "copied.scenario")
    with open(path, "w", encoding="utf-8") as scenario:
        scenario.write(journal)
    result = subprocess.run([replay_tool, path, *outputs], capture_output=True, text=True)
    return result.stdout


def replayed_log(journal):
    rows = [line.split("\t")[1:] for line in replayed(journal, "--log", "-").splitlines()]
    return [[cell.replace("\\t", "\t").replace("\\n", "\n").replace("\\\\", "\\") for cell in row] for row in rows]


def grid_cells(window):
    table = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable()
    return [[table.getAccessibleAt(row, column).name for column in range(4)] for row in range(table.nRows)]


def steps_by_hand(window, process):
    add_task(window, "Альфа")
    add_task(window, "Бета")
    focus(process, "Планировщик заданий")
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    # Off the name field, whose own Ctrl+Z would undo typing.
    grid.queryComponent().grabFocus()
    wait_for("the grid focused", lambda: grid.getState().contains(pyatspi.STATE_FOCUSED))
    for _ in range(3):
        xdotool("key", "F8")
    wait_for("three ticks in the grid", lambda: grid.queryTable().nRows == 7)
    journal = copied_journal(window)
    check(journal.count("\nstep\n") == 3, "F8 three times is three step lines in the copied journal")
    check(replayed_log(journal) == grid_cells(window),
          "the copied journal replayed by scheduler-replay gives the grid cell for cell")
    xdotool("key", "ctrl+z")
    wait_for("one tick taken back", lambda: grid.queryTable().nRows == 5)
    journal = copied_journal(window)
    check(journal.count("\nstep\n") == 2 and replayed_log(journal) == grid_cells(window),
          "Ctrl+Z takes one tick back: two steps kept, and the grid is their replay")
    return journal


def exported_chart(app, process, journal):
    xdotool("key", "ctrl+t")
    analysis = wait_for("the analysis window",
                        lambda: next((top for top in app if top and top.name == "Диаграмма и статистика"), None))
    focus(process, "Диаграмма и статистика")
    path = os.path.join(work, "chart.svg")
    xdotool("key", "ctrl+s")
    time.sleep(1)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "1", path)
    xdotool("key", "Return")
    wait_for("the chart written", lambda: os.path.exists(path))
    with open(path, encoding="utf-8") as chart:
        written = chart.read()
    expected = os.path.join(work, "expected.svg")
    replayed(journal, "--chart", expected)
    with open(expected, encoding="utf-8") as chart:
        check(written == chart.read(), "Ctrl+S in the analysis window writes scheduler-replay's --chart document")
    del analysis


def projector_command():
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str
    entry.read(desktop_entry, encoding="utf-8")
    action = entry["Desktop Action projector"]
    check(action["Name[ru]"] == "Для проектора", "the launcher has the action \"Для проектора\"")
    command = shlex.split(action["Exec"])
    check(command[0] == "scheduler", f"the action starts the program ({action['Exec']})")
    return [program, *command[1:]]


def on_a_small_screen(command):
    """The projector's window on a 1024x768 screen of its own."""
    read, write = os.pipe()
    server_errors = tempfile.TemporaryFile()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stderr=server_errors)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        part = os.read(read, 64)
        if not part:
            break
        number += part
    os.close(read)
    display = ":" + number.decode().strip()
    process = None
    try:
        wait_for(f"the 1024x768 server {display}", lambda: number.strip() and subprocess.run(
            ["xdpyinfo", "-display", display], capture_output=True).returncode == 0)
        process, app = start(command, display)
        wait_for("the window shown", lambda: any(t == "Планировщик заданий" for t, *_ in windows_of(process, display)))
        title, x, y, width, height = next(w for w in windows_of(process, display) if w[0] == "Планировщик заданий")
        check(width > DESIGNED[0] and height > DESIGNED[1] and x >= 0 and y >= 0 and x + width <= 1024
              and y + height <= 768,
              f"the projector's window is larger than designed and on the 1024x768 screen ({width}x{height} at {x},{y})")
        focus(process, "Планировщик заданий", display)
        xdotool("key", "ctrl+t", display=display)
        wait_for("the analysis window shown",
                 lambda: any(t == "Диаграмма и статистика" for t, *_ in windows_of(process, display)))
        time.sleep(0.5)
        shown = windows_of(process, display)
        main = next(w for w in shown if w[0] == "Планировщик заданий")
        second = next(w for w in shown if w[0] == "Диаграмма и статистика")
        apart = second[2] >= main[2] + main[4] or second[1] >= main[1] + main[3]
        check(apart and second[1] >= 0 and second[2] >= 0 and second[1] + second[3] <= 1024
              and second[2] + second[4] <= 768,
              f"the analysis window opens beside or below it, on the screen ({second[3]}x{second[4]} at "
              f"{second[1]},{second[2]})")
    except BaseException:
        server_errors.seek(0)
        print("the 1024x768 server said:", server_errors.read().decode(errors="replace"), sep="\n")
        raise
    finally:
        if process is not None:
            process.terminate()
            process.wait(15)
        server.terminate()
        server.wait(15)


process = None
try:
    process, app = start([program])
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"))
    journal = steps_by_hand(window, process)
    exported_chart(app, process, journal)
    process.terminate()
    process.wait(15)
    process = None
    on_a_small_screen(projector_command())
except BaseException:
    errors.seek(0)
    print("the program's standard error:", errors.read().decode(errors="replace"), sep="\n")
    raise
finally:
    if process is not None:
        process.terminate()
        process.wait(15)
