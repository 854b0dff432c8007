"""The run kept, from outside: random commands given to the real window
with the mouse and the keyboard (xdotool) at 1 to 50 ms apart, with ticks
at 1 ms and at 100 ms: buttons, typed names with blanks, quotes, a tab and
Cyrillic, clicks on list lines, edits and blocking of the running task,
removals, interval 0. Then the journal copied with Ctrl+Shift+C and
replayed by scheduler-replay gives the window's log cell for cell, all four
columns, as a screen reader reads the grid (AT-SPI). The run saved with
Ctrl+S through the file dialog and opened by a second program shows the
same list lines, shown values and log; a bad scenario opened with Ctrl+O is
reported with its line and changes nothing.

    journal_roundtrip_test.py SCHEDULER SCHEDULER_REPLAY SEED"""
import os
import random
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_client import announced, check, named, wait_for

program, replay_tool, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
names = ["Первая", "с пробелом", 'в "кавычках"', "таб\tуляция", "A", "Ёж"]
work = tempfile.mkdtemp()


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


def focus_main_window(process):
    """Gives the X input focus back to the main window, as a click on it
    would under a window manager."""
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(process.pid), "--onlyvisible", "--name",
                            "^Планировщик заданий$"], capture_output=True, text=True, timeout=30).stdout.split()
    for window_id in found:
        subprocess.run(["xdotool", "windowfocus", window_id], timeout=30)


def centre(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def click(node):
    x, y = centre(node)
    xdotool("mousemove", str(x), str(y), "click", "1")


def type_into(node, text):
    """Clicks into a field, selects what it holds and types over it."""
    click(node)
    xdotool("key", "ctrl+a", "BackSpace")
    parts = text.split("\t")
    for index, part in enumerate(parts):
        if part:
            xdotool("type", "--delay", "1", part)
        if index < len(parts) - 1:
            # A tab typed into a field would move the focus: pasted instead.
            subprocess.run(["xclip", "-selection", "clipboard"], input=b"\t", check=True)
            xdotool("key", "ctrl+v")


def button(window, caption):
    return named(window, pyatspi.ROLE_PUSH_BUTTON, caption)


def box(window, name, index=0):
    """The index-th number box of that name: "Приоритет:" names the new
    task's, the current task's and the editor's, in that order."""
    return pyatspi.findAllDescendants(window, lambda n: n.getRole() == pyatspi.ROLE_SPIN_BUTTON and n.name == name)[index]


def grid_cells(window):
    table = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач").queryTable()
    return [[table.getAccessibleAt(row, column).name for column in range(4)] for row in range(table.nRows)]


def list_lines(window):
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    return [tasks.getChildAtIndex(i).name for i in range(tasks.childCount)]


def shown(window):
    label = pyatspi.findDescendant(window, lambda n: n.getRole() == pyatspi.ROLE_LABEL and
                                   n.get_index_in_parent() >= 0 and
                                   n.queryComponent().getExtents(pyatspi.WINDOW_COORDS).y in range(60, 70) and
                                   n.queryComponent().getExtents(pyatspi.WINDOW_COORDS).x >= 520)
    values = [box(window, "Приоритет:", 1).queryValue().currentValue,
              box(window, "Осталось действий:").queryValue().currentValue]
    return (label.name if label else ""), values


def random_command(window, rng):
    tasks = named(window, pyatspi.ROLE_LIST, "Список запущенных задач:")
    choice = rng.randrange(11)
    if choice <= 2:
        type_into(named(window, pyatspi.ROLE_TEXT, "Имя:"), rng.choice(names))
        type_into(box(window, "Число действий:"), str(rng.randrange(0, 6)))
        type_into(box(window, "Приоритет:"), str(rng.randrange(0, 4)))
        click(button(window, "Добавить задачу"))
    elif choice == 3 and tasks.childCount:
        click(tasks.getChildAtIndex(rng.randrange(tasks.childCount)))
        click(button(window, "Снять задачу"))
    elif choice in (4, 5) and tasks.childCount:
        click(tasks.getChildAtIndex(rng.randrange(tasks.childCount)))
        fields = [n for n in pyatspi.findAllDescendants(window, lambda n: n.getRole() == pyatspi.ROLE_TEXT and
                                                          n.name == "Имя:")]
        if rng.random() < 0.4:
            type_into(fields[-1], rng.choice(names) + " 2")
        if rng.random() < 0.5:
            type_into(box(window, "Приоритет:", 2), str(rng.randrange(0, 4)))
        if rng.random() < 0.3:
            type_into(box(window, "Число действий:", 1), str(rng.randrange(0, 6)))
        if rng.random() < 0.5:
            click(named(window, pyatspi.ROLE_CHECK_BOX, "Заблокировано"))
        click(button(window, "Сохранить изменения"))
    elif choice == 6:
        click(button(window, "Прервать задачу"))
    elif choice == 7:
        click(button(window, "Запуск моделирования"))
    elif choice == 8:
        type_into(box(window, "Длительность действия, мс:"), str(rng.choice([0, 1, 1, 100])))
    elif choice == 9:
        click(button(window, "Остановка моделирования"))
    time.sleep(rng.uniform(0.001, 0.05))


def start(arguments=()):
    process = subprocess.Popen([program, *arguments])

    def found():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == process.pid:
                return named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий")
        return None

    return process, wait_for("the window", found)


def find_outside_tables(root, role, name):
    """The first node of `role` and `name` under `root`, not looking inside tables."""
    pending = [root]
    while pending:
        node = pending.pop(0)
        for child in node:
            if child is None:
                continue
            if child.getRole() == role and child.name == name:
                return child
            if child.getRole() not in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST):
                pending.append(child)
    return None


def replayed_rows(scenario_text):
    """The replay's log of the scenario, each row with its tick first."""
    path = os.path.join(work, "replayed.scenario")
    with open(path, "w", encoding="utf-8") as scenario:
        scenario.write(scenario_text)
    replayed = subprocess.run([replay_tool, path, "--log", "-"], capture_output=True, text=True)
    check(replayed.returncode == 0, f"scheduler-replay replays the journal: status {replayed.returncode} "
                                    f"{replayed.stderr.strip()[-500:]}")
    return [line.split("\t") for line in replayed.stdout.splitlines()]


def replayed_log(scenario_text):
    return [[unescaped(cell) for cell in row[1:]] for row in replayed_rows(scenario_text)]


def unescaped(cell):
    return cell.replace("\\t", "\t").replace("\\n", "\n").replace("\\\\", "\\")


def steps_of_journal(journal):
    """The journal's lines, a tick to a line, each with whether it is a step
    the user undoes: a tick that logs rows (seen in the replay's log), a
    command other than a stop, or the first of consecutive ticks on an
    empty list. Comments (failures among them) and clock lines are none."""
    ticks_with_rows = {row[0] for row in replayed_rows(journal)[1:]}
    items, tick, after_empty = [], 0, False
    for line in journal.splitlines():
        words = line.split()
        if not words or words[0].startswith("#") or words[0] == "clock":
            items.append((line, False))
        elif words[0] == "tick":
            for _ in range(int(words[1])):
                tick += 1
                empty = str(tick) not in ticks_with_rows
                items.append(("tick 1", not (empty and after_empty)))
                after_empty = empty
        else:
            items.append((line, words[0] != "stop"))
            after_empty = False
    return items


def cut_steps_back(journal, steps_back):
    """The journal cut `steps_back` steps from its end, with what goes with
    the last step kept (a stop, ticks of its run), then stopped."""
    items = steps_of_journal(journal)
    keep = sum(step for _, step in items) - steps_back
    kept = []
    for line, step in items:
        if step and keep == 0:
            break
        kept.append(line)
        keep -= step
    return "\n".join(kept + ["stop"]) + "\n"


def file_dialog_focused(app):
    """A file dialog of the program, shown, with its file name field focused."""
    for top in app:
        if top is not None and top.getRole() == pyatspi.ROLE_DIALOG and top.name not in (
                "Планировщик заданий", "Диаграмма и статистика") and top.getState().contains(pyatspi.STATE_SHOWING):
            if pyatspi.findDescendant(top, lambda n: n.getRole() == pyatspi.ROLE_TEXT and
                                      n.getState().contains(pyatspi.STATE_FOCUSED)):
                return True
    return False


def choose_file_in_dialog(app, path):
    """Types the path into the file dialog once it has the focus, and accepts it."""
    wait_for("the file dialog with its name field focused", lambda: file_dialog_focused(app))
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "1", path)
    xdotool("key", "Return")


first, window = start()
second = None
try:
    rng = random.Random(seed)
    x, y = centre(window)
    xdotool("mousemove", str(x), str(y))
    for _ in range(100):
        random_command(window, rng)
    click(button(window, "Остановка моделирования"))
    wait_for("the stop announced", lambda: announced(window.parent, "Моделирование остановлено"))

    click(named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач"))
    xdotool("key", "ctrl+shift+c")
    journal = wait_for("the journal on the clipboard", lambda: subprocess.run(
        ["xclip", "-selection", "clipboard", "-o"], capture_output=True).stdout.decode() or None)
    check(journal.startswith("# Планировщик заданий"), "Ctrl+Shift+C copied the journal")
    rows = replayed_log(journal)
    cells = grid_cells(window)
    check(len(cells) > 1, f"the run logged {len(cells) - 1} rows")
    check(rows == cells, f"the replayed journal gives the window's log cell for cell ({len(rows)} rows)")

    saved = os.path.join(work, "saved.scenario")
    xdotool("key", "ctrl+s")
    choose_file_in_dialog(window.parent, saved)
    wait_for("the saved file", lambda: os.path.exists(saved))
    with open(saved, encoding="utf-8") as text:
        check(text.read() == journal, "Ctrl+S wrote the journal through the file dialog")

    second, reopened = start([saved])
    wait_for("the opened run", lambda: len(grid_cells(reopened)) == len(cells))
    check(grid_cells(reopened) == cells, "the second program shows the same log")
    check(list_lines(reopened) == list_lines(window), "the second program shows the same list lines")
    check(shown(reopened) == shown(window), f"the second program shows the same current task {shown(window)}")

    # Both windows open at the same place; keys go to the one under the pointer.
    second.terminate()
    second.wait(10)
    second = None

    bad = os.path.join(work, "bad.scenario")
    with open(bad, "w", encoding="utf-8") as text:
        text.write("add A 1 1\nfrobnicate\n")
    x, y = centre(window)
    focus_main_window(first)
    xdotool("mousemove", str(x), str(y))
    click(named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач"))
    xdotool("key", "ctrl+o")
    choose_file_in_dialog(window.parent, bad)

    def box_texts():
        # Only the application's own top-level boxes: walking the analysis
        # window's tables would read every cell of the run.
        texts = []
        for top in window.parent:
            if top is not None and top.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                    and top.name not in ("Планировщик заданий", "Диаграмма и статистика") \
                    and top.getState().contains(pyatspi.STATE_SHOWING):
                texts += [n.name for n in pyatspi.findAllDescendants(top, lambda n: n.getRole() == pyatspi.ROLE_LABEL)]
        return texts

    texts = wait_for("the error box naming the line", lambda: [t for t in box_texts() if f"{bad}:2:" in t])
    check(texts == [f"{bad}:2: неизвестная команда: frobnicate."], f"the error box names the line and the word: {texts}")
    xdotool("key", "Return")
    wait_for("the error box closed", lambda: not box_texts())
    check(grid_cells(window) == cells, "the bad scenario changed nothing")

    # Undo, read as a screen reader reads the grid, against the journal cut
    # as many steps back; redo gives the run back.
    click(named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач"))
    undone = 0
    for steps in (1, 2, 5):
        for _ in range(steps):
            xdotool("key", "ctrl+z")
        undone += steps
        expected = replayed_log(cut_steps_back(journal, undone))
        wait_for(f"{undone} steps undone", lambda: grid_cells(window) == expected, seconds=20)
        check(grid_cells(window) == expected,
              f"{undone} undos give the journal replayed {undone} steps back ({len(expected)} of {len(cells)} rows)")
    for _ in range(undone):
        xdotool("key", "ctrl+y")
    wait_for("the run redone", lambda: grid_cells(window) == cells, seconds=20)
    check(grid_cells(window) == cells, f"{undone} redos give the original grid back cell for cell")
    # The analysis window's statistics, read as a table, against the
    # replay's statistics of the same journal.
    xdotool("key", "ctrl+t")

    def analysis_window():
        for node in window.parent:
            if node is not None and node.name == "Диаграмма и статистика":
                return node
        return None

    analysis = wait_for("the analysis window", analysis_window)
    # Its parts reach the bus a while after the window itself: under the
    # sanitizers this once took longer than the usual wait.
    tab = wait_for("its statistics tab", lambda: named(analysis, pyatspi.ROLE_PAGE_TAB, "Статистика"), 60)
    tab.queryAction().doAction(0)
    table = wait_for("the statistics table", lambda: named(analysis, pyatspi.ROLE_TABLE, "Статистика")).queryTable()
    # The window's columns are those of --stats with its longest "Готов" stretch (column 8) between; rows
    # include the averages.
    shown_columns = list(range(8)) + [9, 10]
    shown_stats = [[table.getAccessibleAt(row, column).name for column in shown_columns] for row in range(table.nRows)]
    stats_path = os.path.join(work, "stats.tsv")
    with open(os.path.join(work, "stats.scenario"), "w", encoding="utf-8") as scenario:
        scenario.write(journal)
    stats_run = subprocess.run([replay_tool, os.path.join(work, "stats.scenario"), "--stats", stats_path],
                               capture_output=True, text=True)
    check(stats_run.returncode == 0, f"scheduler-replay --stats of the journal: status {stats_run.returncode} "
                                     f"{stats_run.stderr.strip()[-500:]}")
    with open(stats_path, encoding="utf-8") as stats:
        expected_stats = [[unescaped(cell) for cell in line.rstrip("\n").split("\t")] for line in stats][1:]
    check(shown_stats == expected_stats,
          f"the analysis window's statistics and averages equal scheduler-replay --stats of the journal "
          f"({len(shown_stats) - 1} tasks)")

    # The page "Сравнение", read as a table with its column headers, against
    # scheduler-replay --compare of the same journal.
    # Found without walking into tables: every cell of the run's timelines
    # is a child there, and reading them one by one takes minutes.
    tab = wait_for("its comparison tab", lambda: find_outside_tables(analysis, pyatspi.ROLE_PAGE_TAB, "Сравнение"))
    tab.queryAction().doAction(0)
    table = wait_for("the comparison table",
                     lambda: find_outside_tables(analysis, pyatspi.ROLE_TABLE, "Сравнение алгоритмов")).queryTable()
    shown_compare = [[table.getColumnHeader(column).name for column in range(table.nColumns)]]
    shown_compare += [[table.getAccessibleAt(row, column).name for column in range(table.nColumns)]
                      for row in range(table.nRows)]
    compare_path = os.path.join(work, "compare.tsv")
    replayed = subprocess.run([replay_tool, os.path.join(work, "stats.scenario"), "--compare", compare_path],
                              capture_output=True, text=True)
    check(os.path.exists(compare_path), f"scheduler-replay --compare wrote its table ({replayed.stderr.strip()})")
    with open(compare_path, encoding="utf-8") as compare:
        expected_compare = [line.rstrip("\n").split("\t") for line in compare]
    check(shown_compare == expected_compare,
          f"the page Сравнение equals scheduler-replay --compare of the journal, headers included "
          f"({len(shown_compare) - 1} algorithms)")

finally:
    for process in (first, second):
        if process:
            process.terminate()
            process.wait(10)
