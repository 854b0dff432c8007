"""Orca itself as a test's listener: a private home for Orca and
speech-dispatcher (speech to the dummy module, sound to a null device), a
window manager for the focus where a test wants one, Orca started once no
other Orca of this user runs and waited for until it listens, and what Orca
says read from its debug log as it grows. Several builds test on one machine
at once and Orca starts only where no other Orca of its user runs, so a test
waits for its turn; a loaded machine makes every step slower, never wrong."""
import datetime
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from atspi_client import wait_for

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)' ?\{.*\}$")
# Orca closes each event it has handled (an object's, a key's) with such a
# line: what it said for the event is all in the log before it.
HANDLED = re.compile(r"^\^\^\^\^\^ .* \^\^\^\^\^$")
# Orca begins to handle a key pressed with such a line; the next line of the
# log with a moment gives when.
KEY_PRESSED = re.compile(r"^vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '(.*)' \(\d+\) vvvvv$")
MOMENT = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - ")
# The last line Orca logs before it handles events.
LISTENING = "ORCA: Starting registry"
KEY_ECHO = re.compile(r"(left |right )?(tab|shift|space|return|control|escape|alt|down|up|left|right|end|home|f8|"
                      r"z|y|o|t|s) ")
# Orca opens its debug log with Python's default buffer; opened line by line
# instead, the log shows each utterance as it is made, and nothing is lost
# when Orca has to be killed.
LINE_BUFFERED_ORCA = """
import builtins, runpy, sys
log = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open
def open(file, mode="r", *rest, **options):
    if file == log and "w" in mode:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *rest, **options)
builtins.open = open
sys.argv[0] = "orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""
# How long a test waits for the other Orcas of its user to end.
TURN_SECONDS = 900
# How long Orca is given to say what a step causes, however loaded the machine.
SPEECH_SECONDS = 30


def seconds(hours, minutes, rest):
    return int(hours) * 3600 + int(minutes) * 60 + float(rest)


def now():
    """Seconds since midnight, as Orca's log gives its moments."""
    moment = datetime.datetime.now()
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


def key(name):
    """Sends one key to the focused window as a keyboard does; returns the
    moment before it was sent."""
    sent = now()
    subprocess.run(["xdotool", "key", name], check=True, timeout=30)
    return sent


def other_orcas(live_only):
    """The processes named orca of this user, on any display. Orca itself
    counts unreaped ones too (pgrep lists them); they end with their parent's
    wait, so a wait for its turn leaves them out."""
    others = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as stat, open(f"/proc/{pid}/status") as status:
                state = stat.read().rsplit(")", 1)[1].split()[0]
                name = next(line.split(None, 1)[1].strip() for line in status if line.startswith("Name:"))
                status.seek(0)
                uids = next(line.split()[1:] for line in status if line.startswith("Uid:"))
        except (OSError, StopIteration, IndexError):  # ended meanwhile
            continue
        if name == "orca" and uids[0] == str(os.getuid()) and not (live_only and state == "Z"):
            others.append(int(pid))
    return others


class Speech:
    """What Orca has said so far, in order, keys' echoes left out, read from
    its debug log as it grows."""

    def __init__(self, path, orca):
        self.path, self.orca, self.read, self.rest = path, orca, 0, ""
        self.said, self.moments = [], []
        self.handled = 0  # how many of them Orca had said when it last finished an event
        self.keys = []  # (moment, key, how many utterances before it): the keys as Orca got them
        self.pressed = None
        self.listening = False

    def poll(self):
        if os.path.exists(self.path):
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.read)
                text = log.read()
                self.read = log.tell()
            lines = (self.rest + text).split("\n")
            self.rest = lines.pop()
            for line in lines:
                self._take(line)
        return self.said

    def _take(self, line):
        moment = MOMENT.match(line)
        if moment and self.pressed is not None:
            self.keys.append((seconds(*moment.groups()), self.pressed, len(self.said)))
            self.pressed = None
        found = SPEECH.match(line)
        if found:
            *moment, text = found.groups()
            if not KEY_ECHO.fullmatch(text):
                self.said.append(text)
                self.moments.append(seconds(*moment))
        elif KEY_PRESSED.match(line):
            self.pressed = KEY_PRESSED.match(line)[1]
        elif HANDLED.match(line):
            self.handled = len(self.said)
        elif LISTENING in line:
            self.listening = True

    def mark(self):
        """Where the next step's speech begins: after everything Orca has
        said for the events it has finished."""
        self.poll()
        return self.handled

    def key_got(self, name, mark):
        """When Orca got the key `name` first after `mark`, or None."""
        return next((moment for moment, key, said in self.keys if key == name and said >= mark), None)

    def since(self, mark):
        return self.poll()[mark:]

    def wait(self, what, mark, wanted, seconds=SPEECH_SECONDS, required=True):
        """Waits until Orca has said something after `mark` that satisfies
        `wanted` and has finished the event it said it for; returns what it
        said so. Not said in time: fails, or when not `required`, returns an
        empty list. Fails at once when Orca has ended."""
        def found():
            if self.orca.poll() is not None:
                raise AssertionError(f"Orca ended (status {self.orca.returncode}) while waiting for it to say {what}")
            self.poll()
            return [text for text in self.said[mark:self.handled] if wanted(text)]

        try:
            return wait_for(f"Orca to say {what}", found, seconds=seconds)
        except AssertionError:
            if required or self.orca.poll() is not None:
                raise
            print(f"     Orca did not say {what} within {seconds} s", flush=True)
            return []


class OrcaListener:
    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="orca-listener-")
        self.log = f"{self.home}/orca.log"
        self.output = f"{self.home}/orca.output"
        self.window_manager = self.orca = self.speech = self.turn = None
        os.environ.update(HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/config")
        with open(f"{self.home}/.libao", "w", encoding="utf-8") as libao:
            libao.write("default_driver=null\n")
        os.makedirs(f"{self.home}/config/speech-dispatcher")
        with open(f"{self.home}/config/speech-dispatcher/speechd.conf", "w", encoding="utf-8") as conf:
            conf.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')

    def start(self, window_manager=False):
        """A window manager if asked for, then Orca; returns once Orca has
        said that it is on and handles events."""
        if window_manager:
            self._start_window_manager()
        deadline = time.monotonic() + TURN_SECONDS
        self._take_turn(deadline)
        with open(self.output, "a", encoding="utf-8") as output:
            while True:
                wait_for("no other Orca of this user running", lambda: not other_orcas(live_only=True),
                         seconds=max(deadline - time.monotonic(), 1))
                self.orca = subprocess.Popen([sys.executable, "-c", LINE_BUFFERED_ORCA, "--debug-file", self.log,
                                              "-u", f"{self.home}/orca"], stdout=output, stderr=subprocess.STDOUT)
                self.speech = Speech(self.log, self.orca)
                if self._listening():
                    return
                # Another Orca came up between the look and the start, and ours gave way.
                gave_way_to = set(other_orcas(live_only=False))
                with open(self.output, encoding="utf-8", errors="replace") as said:
                    last = (said.read().strip().splitlines() or [""])[-1]
                print(f"     Orca gave way ({last}) to other Orcas of this user:", *sorted(gave_way_to), flush=True)
                wait_for("the Orca ours gave way to to end", lambda: not gave_way_to & set(other_orcas(False)),
                         seconds=max(deadline - time.monotonic(), 1))

    def _start_window_manager(self):
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                               stderr=open(f"{self.home}/openbox.stderr", "w"))
        wait_for("the window manager", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout, seconds=60)

    def _take_turn(self, deadline):
        """One Orca test of this user at a time among the builds that test
        side by side: a lock held until this one's Orca has stopped."""
        self.turn = open(f"{tempfile.gettempdir()}/scheduler-orca-{os.getuid()}.lock", "a")

        def taken():
            try:
                fcntl.flock(self.turn, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return True
            except BlockingIOError:
                return False

        wait_for("the other Orca tests of this user to end", taken, seconds=max(deadline - time.monotonic(), 1))

    def _listening(self):
        """True once Orca listens, False when it ended before."""
        def decided():
            self.speech.poll()
            return self.orca.poll() is not None or (self.speech.listening and "Screen reader on." in self.speech.said)

        wait_for("Orca to say that it is on, or to end", decided, seconds=120)
        return self.orca.poll() is None

    def stop(self):
        for process in (self.orca, self.window_manager):
            end_process(process)
        if self.turn is not None:
            self.turn.close()
        if self.speech is not None:
            self.speech.poll()

    def log_text(self):
        with open(self.log, encoding="utf-8", errors="replace") as text:
            return text.read()

    def report(self):
        """What Orca said and its own outputs, for a failure."""
        if self.speech is not None:
            print("what Orca said:", *(f"{moment:10.3f} {text}" for moment, text in
                                       zip(self.speech.moments, self.speech.poll())), sep="\n  ", flush=True)
        print_end("Orca's output", self.output)
        print_end("Orca's debug log", self.log, 6000)
        if self.window_manager is not None:
            print_end("the window manager's standard error", f"{self.home}/openbox.stderr")

    def clean_up(self):
        if os.environ.get("KEEP_ORCA_LOG"):
            print("Orca's log:", self.log)
        else:
            shutil.rmtree(self.home, ignore_errors=True)


def end_process(process):
    """Ends a process a test started (None: none was), killing it when it
    does not end within 15 seconds of being asked to."""
    if process is None:
        return
    process.terminate()
    try:
        process.wait(15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def print_end(title, path, characters=3000):
    """The end of a helper's output file, for a failure."""
    try:
        with open(path, encoding="utf-8", errors="replace") as said:
            text = said.read()
    except OSError as error:
        text = f"({error})"
    print(f"{title} (its end):", text[-characters:], sep="\n", flush=True)
