"""What a blind user hears: runs the screen reader Orca against the real
program, sends it keys as a user would, and reads what Orca says from its
debug log (speech goes to speech-dispatcher's dummy module and a null sound
device). Checks that Tab through the number boxes speaks each once as a spin
box, that a run at 1 ms ticks is announced at most twice a second while a
focus change is still heard and a focused read-only box speaks its changes
at most twice a second, and that a sideways move in the grid speaks the
column's header."""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_client import add_task, application, check, named, wait_for

program = sys.argv[1]
if shutil.which("orca") is None:
    print("SKIP: the screen reader orca is not installed (scripts/install-deps.sh tests installs it)")
    sys.exit(77)

home = tempfile.mkdtemp(prefix="orca-speech-")
SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)' ?\{.*\}$")


def private_speech_setup():
    """Orca, speech-dispatcher and libao read their settings from here."""
    os.environ.update(HOME=home, XDG_CONFIG_HOME=f"{home}/config")
    with open(f"{home}/.libao", "w", encoding="utf-8") as libao:
        libao.write("default_driver=null\n")
    os.makedirs(f"{home}/config/speech-dispatcher")
    with open(f"{home}/config/speech-dispatcher/speechd.conf", "w", encoding="utf-8") as conf:
        conf.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')


def spoken(log):
    """Orca's speech: (seconds since midnight, text) in order. Orca writes
    its log through a buffer, so it is read once Orca has stopped."""
    lines = []
    with open(log, encoding="utf-8", errors="replace") as text:
        for line in text:
            found = SPEECH.match(line)
            if found:
                hours, minutes, seconds, said = found.groups()
                lines.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), said))
    return lines


def now():
    moment = datetime.datetime.now()
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


def key(name, settle=0.8):
    """Sends one key to the focused window as a keyboard does; returns when it was sent."""
    sent = now()
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(settle)
    return sent


def without_key_echo(lines):
    return [line for line in lines if not re.fullmatch(r"(left |right )?(tab|shift|space|return|control) ", line)]


def run_scenario(window):
    """Sends the keys; returns the moments that the checks look at."""
    moments = {}
    # Tab through the two number boxes of a new task.
    moments["tab1"] = key("Tab")
    moments["tab2"] = key("Tab")
    moments["tabs done"] = now()
    key("shift+Tab", 0.3)
    key("shift+Tab", 0.3)

    # A run at 1 ms ticks with the focus on the start button: choices come
    # faster than they can be spoken.
    actions = named(window, pyatspi.ROLE_SPIN_BUTTON, "Число действий:")
    for name in TASKS:
        actions.queryValue().currentValue = 600
        add_task(window, name)
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1
    start = named(window, pyatspi.ROLE_PUSH_BUTTON, "Запуск моделирования")
    # Found while the log is short: a search walks through every cell of the grid.
    remaining = named(window, pyatspi.ROLE_SPIN_BUTTON, "Осталось действий:")
    start.queryComponent().grabFocus()
    wait_for("the start button focused", lambda: start.getState().contains(pyatspi.STATE_FOCUSED))
    time.sleep(1)
    moments["start"] = key("space", 2.0)
    moments["tab to stop"] = key("Tab", 1.0)
    moments["after tab to stop"] = now()
    # The focus on a read-only box that the run changes at every tick.
    remaining.queryComponent().grabFocus()
    moments["on remaining"] = now()
    time.sleep(2)
    moments["off remaining"] = now()
    time.sleep(2)
    moments["run done"] = now()

    # The grid, after the run: a sideways move.
    grid = named(window, pyatspi.ROLE_TABLE, "Журнал состояний задач")
    grid.queryComponent().grabFocus()
    wait_for("the grid focused", lambda: grid.getState().contains(pyatspi.STATE_FOCUSED))
    time.sleep(1)
    key("Down")
    moments["right"] = key("Right")
    moments["end"] = now()
    return moments


def check_speech(log, moments):
    def heard(start, end):
        return without_key_echo([text for moment, text in spoken(log) if moments[start] <= moment < moments[end]])

    for first, last, name in (("tab1", "tab2", "Число действий: 100"), ("tab2", "tabs done", "Приоритет: 100")):
        said = heard(first, last)
        check(said == [f"{name} spin button."], f"Tab onto a number box says only '{name} spin button.' ({said})")

    said = heard("tab to stop", "after tab to stop")
    check("Остановка моделирования push button." in said,
          f"during the 1 ms run Tab onto the stop button is heard ({said})")
    values = [(moment, text) for moment, text in spoken(log)
              if moments["on remaining"] <= moment < moments["off remaining"] and re.fullmatch(r"\d+", text)]
    print("the read-only box said:", *[f"{moment - moments['on remaining']:6.2f} {text}" for moment, text in values],
          sep="\n  ")
    # Orca may speak the first change late, behind the focus it presents.
    seconds = moments["off remaining"] - moments["on remaining"]
    check(0 < len(values) <= 2 * seconds + 1,
          f"a focused read-only box speaks its changes at most twice a second ({len(values)} in {seconds:.1f} s)")
    check(all(earlier[1] != later[1] for earlier, later in zip(values, values[1:])),
          "a focused read-only box speaks each change once")
    announcements = [(moment, text) for moment, text in spoken(log)
                     if moments["start"] <= moment < moments["run done"] and text.startswith("notification ")]
    print("announcements:", *[f"{moment - moments['start']:6.2f} {text}" for moment, text in announcements],
          sep="\n  ")
    choices = [text for _, text in announcements if "Выполняется" in text]
    check(len(choices) >= 3, f"the run's choices are announced ({len(choices)} of them)")
    check(all(any(name in text for name in TASKS) for text in choices), "every choice announced names its task")
    # The program sends one at most every 500 ms; Orca may speak one late and
    # the next on time, so two can come closer than that, but never many: no
    # two seconds hold more than five, and none comes hard on another's heels.
    gaps = [later[0] - earlier[0] for earlier, later in zip(announcements, announcements[1:])]
    busiest = max(sum(1 for other, _ in announcements if moment <= other < moment + 2) for moment, _ in announcements)
    check(busiest <= 5 and min(gaps) >= 0.2,
          f"announcements come at most twice a second ({busiest} in the busiest 2 s, closest {min(gaps):.2f} s apart)")
    with open(log, encoding="utf-8", errors="replace") as text:
        check("DELUGE" not in text.read(), "Orca's event queue never floods")

    said = heard("right", "end")
    check(len(said) == 1 and said[0].startswith("Статус column header "),
          f"Right in the grid speaks the column header first ({said})")


TASKS = [f"Задача{i}" for i in range(10)]
private_speech_setup()
log = f"{home}/orca.log"
orca_output = open(f"{home}/orca.out", "w+", encoding="utf-8", errors="replace")
orca = subprocess.Popen(["orca", "--debug-file", log, "-u", f"{home}/orca"],
                        stdout=orca_output, stderr=subprocess.STDOUT)
running = None
passed = False


def print_orca_output():
    orca_output.seek(0)
    print("Orca's own output (the last 60 lines):\n" + "".join(orca_output.readlines()[-60:]), flush=True)


try:
    time.sleep(4)
    running = subprocess.Popen([program])
    app = wait_for("the program on the accessibility bus", application)
    window = wait_for("the window", lambda: named(app, pyatspi.ROLE_DIALOG, "Планировщик заданий"))
    windows = subprocess.run(["xdotool", "search", "--sync", "--pid", str(running.pid)], check=True,
                             capture_output=True, text=True).stdout.split()
    for window_id in windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    name_field = named(window, pyatspi.ROLE_TEXT, "Имя:")
    wait_for("the name field focused", lambda: name_field.getState().contains(pyatspi.STATE_FOCUSED))
    time.sleep(2)
    moments = run_scenario(window)
    time.sleep(1)
except BaseException:
    print_orca_output()
    raise
finally:
    for process in (running, orca):
        if process is not None:
            process.terminate()
            try:
                process.wait(15)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
try:
    check(any(text == "Имя: text." for _, text in spoken(log)), "Orca presented the focused name field")
    check_speech(log, moments)
    passed = True
finally:
    if not passed:
        print_orca_output()
    orca_output.close()
    if os.environ.get("KEEP_ORCA_LOG"):
        print("Orca's log:", log)
    else:
        shutil.rmtree(home, ignore_errors=True)
