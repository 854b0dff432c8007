"""Orca itself as a test's listener: a private home for Orca and
speech-dispatcher (speech to the dummy module, sound to a null device), a
window manager for the focus, Orca started with a debug log, and what Orca
said read back from that log once it has stopped."""
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import time

SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)' ?\{.*\}$")
KEY_ECHO = re.compile(r"(left |right )?(tab|shift|space|return|control|escape|alt|down|up|left|right|end|home|f8|"
                      r"z|y|o|t|s) ")


class OrcaListener:
    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="orca-listener-")
        self.log = f"{self.home}/orca.log"
        self.processes = []
        os.environ.update(HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/config")
        with open(f"{self.home}/.libao", "w", encoding="utf-8") as libao:
            libao.write("default_driver=null\n")
        os.makedirs(f"{self.home}/config/speech-dispatcher")
        with open(f"{self.home}/config/speech-dispatcher/speechd.conf", "w", encoding="utf-8") as conf:
            conf.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')

    def start(self):
        """A window manager, then Orca; returns once both can be used."""
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        deadline = time.time() + 15
        while subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                             text=True).stdout.find("window id") < 0:
            if time.time() > deadline:
                raise AssertionError("the window manager did not start")
            time.sleep(0.1)
        self.processes.append(subprocess.Popen(["orca", "--debug-file", self.log, "-u", f"{self.home}/orca"],
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(4)

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(15)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def spoken(self):
        """(seconds since midnight, text) in order. Orca writes its log
        through a buffer, so it is read once Orca has stopped."""
        lines = []
        with open(self.log, encoding="utf-8", errors="replace") as text:
            for line in text:
                found = SPEECH.match(line)
                if found:
                    hours, minutes, seconds, said = found.groups()
                    lines.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), said))
        return lines

    def log_text(self):
        with open(self.log, encoding="utf-8", errors="replace") as text:
            return text.read()

    def heard(self, start, end):
        """What Orca said between two moments, keys' echoes left out."""
        return [text for moment, text in self.spoken() if start <= moment < end and not KEY_ECHO.fullmatch(text)]

    def clean_up(self):
        if os.environ.get("KEEP_ORCA_LOG"):
            print("Orca's log:", self.log)
        else:
            shutil.rmtree(self.home, ignore_errors=True)


def now():
    moment = datetime.datetime.now()
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


def key(name, settle=0.8):
    """Sends one key to the focused window as a keyboard does; returns when it was sent."""
    sent = now()
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(settle)
    return sent
