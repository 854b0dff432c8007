"""What the outside tests do as a screen reader's client does: find the
program on the accessibility bus, find its controls by role and name, press
buttons, and wait for what they cause."""
import subprocess
import time

import pyatspi


def wait_for(what, find, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok  ", message, flush=True)


def note(message):
    """A line of the test's log for what a wait has already made sure of, or
    a figure given for information."""
    print("    ", message, flush=True)


# Only a window that hangs leaves a question over the bus unanswered this
# long; how fast it answers is for the benchmarks to measure.
HANG_SECONDS = 20


def answer_of(what, ask):
    """Asks the program something over the bus and returns its answer and
    the seconds it took; fails only when the program did not answer."""
    began = time.monotonic()
    answer = ask()
    took = time.monotonic() - began
    if took >= HANG_SECONDS:
        raise AssertionError(f"the window did not answer for {took:.1f} s while {what}")
    return answer, took


def application(name="scheduler"):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == name:
            return app
    return None


def named(root, role, name):
    return pyatspi.findDescendant(root, lambda node: node.getRole() == role and node.name == name)


def press(root, caption):
    button = named(root, pyatspi.ROLE_PUSH_BUTTON, caption)
    assert button is not None, caption
    button.queryAction().doAction(0)


def press_and_wait(root, caption):
    """Presses a button as press() does and waits for its click: the button
    is shown pressed from the moment the press is taken until it clicks."""
    button = named(root, pyatspi.ROLE_PUSH_BUTTON, caption)
    assert button is not None, caption
    button.queryAction().doAction(0)
    wait_for(f"'{caption}' clicked", lambda: not button.getState().contains(pyatspi.STATE_PRESSED))


def copied_journal():
    """Ctrl+Shift+C in the focused window, and the clipboard's text (the
    journal of the run, once the copy is made)."""
    subprocess.run(["xdotool", "key", "ctrl+shift+c"], check=True, timeout=30)
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                          timeout=30).stdout.decode(errors="replace")


def journal_ticks(journal):
    """The ticks a journal delivers: its `tick N` lines together."""
    return sum(int(line.split()[1]) for line in journal.splitlines()
               if line.startswith("tick ") and line.split()[1].isdigit())


def add_task(window, name):
    """Types a name and presses "Добавить задачу", which clicks a moment
    later and clears the field."""
    field = named(window, pyatspi.ROLE_TEXT, "Имя:")
    field.queryEditableText().setTextContents(name)
    press(window, "Добавить задачу")
    wait_for(f"'{name}' added", lambda: field.queryText().characterCount == 0)


def list_tasks_at_one_millisecond(window, names, actions=600):
    """A task of `actions` actions added for each name, and the interval set
    to 1 ms: a run whose choices come faster than they can be spoken."""
    actions_box = named(window, pyatspi.ROLE_SPIN_BUTTON, "Число действий:")
    for name in names:
        actions_box.queryValue().currentValue = actions
        add_task(window, name)
    named(window, pyatspi.ROLE_SPIN_BUTTON, "Длительность действия, мс:").queryValue().currentValue = 1


def announced(app, message):
    """True while the program's announcement (an object of the notification
    role, in a window of its own) reads `message`, or `message` with what
    the throttle had to leave out summed up after it."""
    def reads(node):
        return node.getRole() == pyatspi.ROLE_NOTIFICATION and (node.name == message
                                                                or node.name.startswith(message + ". "))

    for window in app:
        if window is not None and pyatspi.findDescendant(window, reads):
            return True
    return False
