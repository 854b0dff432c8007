"""The window's file paths from outside, against hostile files: scenarios
past the tool's limits, a FIFO with no writer, a device and a folder,
opened with `scheduler FILE` and with Ctrl+O through Qt's file dialog; each
ends with the tool's "FILE:LINE: message" in an error box, the run as it
was, and the window answering over AT-SPI within a second throughout (a
few under the sanitizers).
Ctrl+S through the file dialog onto each kind of path: a regular file
replaced, a FIFO's reader given the journal and the FIFO left, a symbolic
link's target written and the link left, a name without a suffix given
one, nothing written anywhere else. A run with a name of a mebibyte and
more, saved and copied, reads back through scheduler-replay and a second
window to the same log.

    file_paths_test.py SCHEDULER SCHEDULER_REPLAY [SANITIZED]"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

from atspi_client import check, named, wait_for

program, replay_tool = sys.argv[1], sys.argv[2]
# Under the sanitizers Qt's own file dialog alone takes over a second to
# close; the window is still held to an answer within a few.
answer_within = 5.0 if len(sys.argv) > 3 and sys.argv[3] == "1" else 1.0
work = tempfile.mkdtemp()
# The program's working folder: nothing may be written there.
cwd = os.path.join(work, "cwd")
os.mkdir(cwd)
slowest = [0.0, ""]


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


class Program:
    """One run of the window, its errors kept for a failure's report."""

    def __init__(self, arguments=()):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program, *arguments], cwd=cwd, stderr=self.errors)
        self.app = None

    def find_window(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                self.app = app
                return named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий")
        return None

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def error_output(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")


running = []


def start(arguments=()):
    started = Program(arguments)
    running.append(started)
    window = wait_for("the window on the accessibility bus", started.find_window, seconds=10)
    return started, window


def answers(window, what):
    """Asks the window something over AT-SPI; it must answer within a second."""
    began = time.monotonic()
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    rows = grid.queryTable().nRows if grid else None
    took = time.monotonic() - began
    if took > slowest[0]:
        slowest[:] = [took, what]
    check_quietly(took < answer_within, f"the window answered in {took:.2f} s while {what}")
    return rows


def check_quietly(condition, message):
    if not condition:
        raise AssertionError(message)


def wait_answering(window, what, find, seconds=30):
    """Waits for `find`, asking the window meanwhile."""
    def probe():
        answers(window, what)
        return find()
    return wait_for(what, probe, seconds)


def grid_cells(window):
    table = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable()
    return [[table.getAccessibleAt(row, column).name for column in range(4)] for row in range(table.nRows)]


def boxes(started):
    """The application's boxes on screen: its top-level dialogs other than
    the window (the error box is made once and kept hidden between reports)."""
    return [top for top in started.app if top is not None and top.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
            and top.getState().contains(pyatspi.STATE_SHOWING)
            and not named(top, pyatspi.ROLE_TABLE, "Журнал состояний задач")]


def box_texts(started, window):
    texts = []
    for top in boxes(started):
        texts += [n.name for n in pyatspi.findAllDescendants(top, lambda n: n.getRole() == pyatspi.ROLE_LABEL)]
    return texts


def expect_box(started, window, text, what):
    found = wait_answering(window, f"the box for {what}", lambda: [t for t in box_texts(started, window) if t == text])
    check(True, f"{what}: the box says {found[0]!r}")
    for top in boxes(started):
        ok = pyatspi.findDescendant(top, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        if ok:
            ok.queryAction().doAction(0)
    wait_answering(window, f"the box for {what} closed", lambda: not box_texts(started, window))


def focus(started, window):
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(started.process.pid), "--onlyvisible", "--name",
                            "^Планировщик заданий$"], capture_output=True, text=True, timeout=30).stdout.split()
    for window_id in found:
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], timeout=30)
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    extents = grid.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(extents.x + 20), str(extents.y + 40), "click", "1")


def file_dialog(started):
    for top in started.app:
        if top is not None and top.name in ("Открыть сценарий", "Сохранить сценарий"):
            return top
    return None


def choose_in_dialog(started, window, path):
    """Types the path into Qt's file dialog and accepts it; a question
    whether to replace an existing file is answered yes."""
    wait_answering(window, "the file dialog", lambda: file_dialog(started))
    time.sleep(0.3)  # the dialog's line edit takes the focus once it is shown
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "1", path)
    xdotool("key", "Return")

    def replace_question():
        for top in started.app:
            if top is None:
                continue
            yes = pyatspi.findDescendant(top, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                                         n.name.replace("&", "") in ("Да", "Yes"))
            if yes:
                return yes
        return None

    def closed_or_asking():
        return replace_question() or not file_dialog(started)

    wait_answering(window, "the dialog accepted", closed_or_asking)
    question = replace_question()
    if question:
        question.queryAction().doAction(0)
        wait_answering(window, "the dialog closed", lambda: not file_dialog(started))


def write(name, content):
    path = os.path.join(work, name)
    with open(path, "wb") as file:
        file.write(content)
    return path


def fifo(name):
    path = os.path.join(work, name)
    os.mkfifo(path)
    return path


def is_fifo(path):
    return stat.S_ISFIFO(os.lstat(path).st_mode)


def refusals():
    """Each hostile file with the box the window must show for it."""
    limit = "такты сценария вместе больше 4194304"
    folder = os.path.join(work, "folder.scenario")
    os.mkdir(folder)
    return [
        ("a tick count of 20 digits", write("huge.scenario", b"start\ntick 99999999999999999999\n"),
         f":2: {limit}."),
        ("tick 2147483647", write("int.scenario", b"start\ntick 2147483647\n"), f":2: {limit}."),
        ("a FIFO with no writer", fifo("fifo.scenario"), ": это канал (FIFO), а открыть можно только обычный файл."),
        ("a device", "/dev/zero", ": это устройство, а открыть можно только обычный файл."),
        ("a folder", folder, ": это папка."),
    ]


def add_task(window, name, actions, priority):
    named(window, pyatspi.ROLE_TEXT, "Имя:").queryEditableText().setTextContents(name)
    boxes = {"Число действий:": actions, "Приоритет:": priority}
    for box_name, value in boxes.items():
        box = pyatspi.findDescendant(window, lambda n: n.getRole() == pyatspi.ROLE_SPIN_BUTTON and n.name == box_name)
        box.queryValue().currentValue = value
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Добавить задачу").queryAction().doAction(0)
    field = named(window, pyatspi.ROLE_TEXT, "Имя:")
    wait_answering(window, "the task added", lambda: field.queryText().characterCount == 0)


def replayed_log(path):
    replayed = subprocess.run([replay_tool, path, "--log", "-"], capture_output=True)
    rows = [line.split("\t")[1:] for line in replayed.stdout.decode().splitlines()]
    cells = [[cell.replace("\\t", "\t").replace("\\n", "\n").replace("\\\\", "\\") for cell in row] for row in rows]
    return replayed.returncode, replayed.stderr.decode(errors="replace")[-300:], cells


failed = True
try:
    # scheduler FILE with each hostile file: the window shows and answers,
    # the box names the file and the reason, the run is empty.
    for what, path, message in refusals():
        started, window = start([path])
        expect_box(started, window, path + message, f"scheduler {what}")
        check(grid_cells(window) == [["Имя", "Приоритет", "Статус", "Время"]], f"scheduler {what}: the log is empty")
        started.stop()
        running.remove(started)

    # Ctrl+O of the same files into a window with a run of its own.
    started, window = start()
    add_task(window, "Прежняя", 5, 1)
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Запуск моделирования").queryAction().doAction(0)
    wait_answering(window, "a few ticks", lambda: len(grid_cells(window)) >= 3)
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Остановка моделирования").queryAction().doAction(0)
    time.sleep(0.2)
    before = grid_cells(window)
    for what, name, content, message in [
            ("a tick count of 20 digits", "huge-2.scenario", b"start\ntick 99999999999999999999\n",
             ":2: такты сценария вместе больше 4194304."),
            ("tick 2147483647", "int-2.scenario", b"start\ntick 2147483647\n",
             ":2: такты сценария вместе больше 4194304."),
            ("a FIFO with no writer", "fifo-2.scenario", None,
             ": это канал (FIFO), а открыть можно только обычный файл.")]:
        path = fifo(name) if content is None else write(name, content)
        focus(started, window)
        xdotool("key", "ctrl+o")
        choose_in_dialog(started, window, path)
        expect_box(started, window, path + message, f"Ctrl+O of {what}")
        check(grid_cells(window) == before, f"Ctrl+O of {what}: the run is as it was")

    # A file that takes seconds to read (tens of millions of blank lines):
    # the progress dialog shows with its cancel button while the window
    # answers; cancelled, the run is as it was; let be, the file opens.
    def progress_dialog():
        for top in started.app:
            if top is not None and top.getState().contains(pyatspi.STATE_SHOWING):
                cancel = pyatspi.findDescendant(top, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                                                n.name == "Отменить")
                if cancel:
                    return cancel
        return None

    slow = write("slow.scenario", b"\n" * (64 << 20) + 'add "Последняя" 1 1\n'.encode())
    focus(started, window)
    xdotool("key", "ctrl+o")
    choose_in_dialog(started, window, slow)
    cancel = wait_answering(window, "the progress dialog", progress_dialog)
    check(True, "a slow opening shows a progress dialog with a cancel button, the window answering")
    cancel.queryAction().doAction(0)
    wait_answering(window, "the progress dialog gone", lambda: not progress_dialog())
    time.sleep(0.5)
    check(grid_cells(window) == before and not box_texts(started, window),
          "a cancelled opening changed nothing and reported nothing")
    focus(started, window)
    xdotool("key", "ctrl+o")
    choose_in_dialog(started, window, slow)
    wait_answering(window, "the progress dialog", progress_dialog)
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    wait_answering(window, "the slow file opened", lambda: tasks.childCount == 1 and not progress_dialog())
    check(tasks.getChildAtIndex(0).name.startswith("Последняя") and len(grid_cells(window)) == 1,
          "let be, the slow file opened in place of the run")

    # Millions of ticks on an empty list open, as the tool plays them.
    empty = write("empty.scenario", b"start\ntick 4194304\nstop\n")
    focus(started, window)
    xdotool("key", "ctrl+o")
    choose_in_dialog(started, window, empty)
    wait_answering(window, "the empty run opened", lambda: tasks.childCount == 0)
    check(True, "Ctrl+O of 4194304 ticks on an empty list: the run opened, the window answering")
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Запуск моделирования").queryAction().doAction(0)
    time.sleep(0.3)  # a few hundred ticks at 1 ms
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Остановка моделирования").queryAction().doAction(0)
    past_limit = os.path.join(work, "past-limit.scenario")
    focus(started, window)
    xdotool("key", "ctrl+s")
    choose_in_dialog(started, window, past_limit)
    found = wait_answering(window, "the box for a journal past the tick limit", lambda: [
        t for t in box_texts(started, window) if t.startswith("Сценарий сохранён, но в нём ")])
    check(found[0].endswith("тактов, больше 4194304: ни это окно, ни scheduler-replay его не прочтут."),
          f"Ctrl+S of a run past the tick limit: the box says {found[0]!r}")
    expect_box(started, window, found[0], "a journal past the tick limit")
    status, errors, _ = replayed_log(past_limit)
    check(status == 2, f"scheduler-replay refuses it as the box said: status {status}, {errors!r}")
    started.stop()
    running.remove(started)

    started, window = start()
    # A run with a name longer than a mebibyte, saved with Ctrl+S onto each
    # kind of path.
    long_name = "Ж" * 600000 + " и хвост"
    add_task(window, long_name, 3, 2)
    add_task(window, "B", 2, 1)
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Запуск моделирования").queryAction().doAction(0)
    wait_answering(window, "the run over", lambda: len(grid_cells(window)) >= 8)
    named(window, pyatspi.ROLE_PUSH_BUTTON, "Остановка моделирования").queryAction().doAction(0)
    time.sleep(0.3)
    cells = grid_cells(window)

    focus(started, window)
    xdotool("key", "ctrl+shift+c")
    copied = wait_answering(window, "the journal on the clipboard", lambda: subprocess.run(
        ["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=30).stdout or None)
    check(len(copied) > 1 << 20 and long_name.encode() in copied.replace(b'\\"', b'"'),
          f"Ctrl+Shift+C copied the journal with the long name ({len(copied)} bytes)")
    copied_path = write("copied.scenario", copied)
    status, errors, rows = replayed_log(copied_path)
    check(status == 0 and rows == cells,
          f"scheduler-replay of the copied journal: status {status}, the window's log cell for cell {errors!r}")

    regular = write("regular.scenario", b"old")
    target = write("target.scenario", b"old")
    link = os.path.join(work, "link.scenario")
    os.symlink(target, link)
    pipe = fifo("pipe.scenario")
    read_from_pipe = []
    reader = threading.Thread(target=lambda: read_from_pipe.append(open(pipe, "rb").read()))
    reader.start()
    no_suffix = os.path.join(work, "named")
    for what, path, written in [("a regular file", regular, regular), ("a symbolic link", link, target),
                                ("a FIFO with a reader", pipe, None), ("a name without a suffix", no_suffix,
                                                                       no_suffix + ".scenario")]:
        focus(started, window)
        xdotool("key", "ctrl+s")
        choose_in_dialog(started, window, path)
        if written is None:
            reader.join(30)
            content = read_from_pipe[0] if read_from_pipe else b""
        else:
            wait_answering(window, f"{what} written", lambda: os.path.exists(written) and
                           os.path.getsize(written) == len(copied))
            with open(written, "rb") as file:
                content = file.read()
        check(content == copied, f"Ctrl+S onto {what}: the journal written ({len(content)} bytes)")
        check(not box_texts(started, window), f"Ctrl+S onto {what}: no error box")
    check(os.path.islink(link) and os.readlink(link) == target, "the symbolic link is still a link to its target")
    check(is_fifo(pipe), "the FIFO is still a FIFO")
    check(not os.path.exists(no_suffix), "nothing was written under the name without its suffix")
    check(sorted(os.listdir(work)) == sorted(
        ["cwd", "folder.scenario", "huge.scenario", "int.scenario", "fifo.scenario", "huge-2.scenario",
         "int-2.scenario", "fifo-2.scenario", "slow.scenario", "empty.scenario", "past-limit.scenario", "copied.scenario",
         "regular.scenario",
         "target.scenario", "link.scenario", "pipe.scenario", "named.scenario"]),
          f"no staging file or other file left beside them: {sorted(os.listdir(work))}")
    check(os.listdir(cwd) == [], "nothing was written into the program's working folder")

    status, errors, rows = replayed_log(regular)
    check(status == 0 and rows == cells,
          f"scheduler-replay of the saved journal: status {status}, the window's log cell for cell {errors!r}")
    second, reopened = start([regular])
    wait_answering(reopened, "the saved run opened", lambda: len(grid_cells(reopened)) == len(cells))
    check(grid_cells(reopened) == cells, "a second window opening the saved journal shows the same log")
    check(slowest[0] < answer_within, f"the slowest answer over AT-SPI took {slowest[0]:.2f} s ({slowest[1]})")
    failed = False
finally:
    for started in running:
        started.stop()
        if failed:
            print(f"--- standard error of {program} (pid {started.process.pid}):\n{started.error_output()}",
                  file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
