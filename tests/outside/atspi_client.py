"""What the outside tests do as a screen reader's client does: find the
program on the accessibility bus, find its controls by role and name, press
buttons, and wait for what they cause."""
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


def add_task(window, name):
    """Types a name and presses "Добавить задачу", which clicks a moment
    later and clears the field."""
    field = named(window, pyatspi.ROLE_TEXT, "Имя:")
    field.queryEditableText().setTextContents(name)
    press(window, "Добавить задачу")
    wait_for(f"'{name}' added", lambda: field.queryText().characterCount == 0)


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
