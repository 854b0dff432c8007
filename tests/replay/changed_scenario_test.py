"""A scenario that changes while the tool replays it: once the tool has read
the file to its end and gone back to its start, a line near the end is
written over. Whatever the new line holds, the tool must hold its limits
and its statuses: past the tick limit or unreadable, status 2, its one
line naming the file and the line, and no output written.

    changed_scenario_test.py SCHEDULER_REPLAY"""
import os
import subprocess
import sys
import tempfile
import time

tool = sys.argv[1]
work = tempfile.mkdtemp()
# Enough comment lines that the second reading takes a while to reach the end.
filler_lines = 3_000_000
placeholder = b"# written later#"


def write_scenario(path):
    with open(path, "wb") as scenario:
        scenario.write(b"add A 1000000 1\nstart\n")
        scenario.write(b"# a comment line to read past\n" * filler_lines)
        offset = scenario.tell()
        scenario.write(placeholder + b"\n")
    return offset, filler_lines + 3


def descriptor_of(pid, path):
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") == path:
                return fd
        except OSError:
            pass
    return None


def position(pid, fd):
    with open(f"/proc/{pid}/fdinfo/{fd}") as info:
        return int(info.readline().split()[1])


def replay_changed(replacement):
    """Starts the tool and writes `replacement` over the placeholder once
    the tool's reading position has gone back towards the start; returns
    the tool's status and standard error, and whether the log was written."""
    assert len(replacement) == len(placeholder)
    path = os.path.join(work, "changing.scenario")
    log = os.path.join(work, "changing.tsv")
    offset, line = write_scenario(path)
    started = time.monotonic()
    process = subprocess.Popen([tool, path, "--log", log], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    fd = None
    furthest = 0
    written = False
    while process.poll() is None and not written:
        fd = fd or descriptor_of(process.pid, path)
        if fd is not None:
            try:
                now = position(process.pid, fd)
            except OSError:
                break
            if now < furthest // 2:
                with open(path, "r+b") as scenario:
                    os.pwrite(scenario.fileno(), replacement, offset)
                written = True
            furthest = max(furthest, now)
    try:
        _, errors = process.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        _, errors = process.communicate()
        errors += b"\n(still running after 60 s: killed)"
    elapsed = time.monotonic() - started
    if not written:
        raise AssertionError(f"{replacement!r}: the tool ended before the second reading was seen "
                             f"(status {process.returncode}): {errors.decode()[-2000:]}")
    return process.returncode, errors.decode(), os.path.exists(log), line, path, elapsed


failures = 0
cases = [
    (b"tick  2147483647", "такты сценария вместе больше 4194304"),
    (b"frobnicate xxxxx", "неизвестная команда: frobnicate"),
]
for replacement, reason in cases:
    status, errors, log_written, line, path, elapsed = replay_changed(replacement)
    expected = f"scheduler-replay: ошибка: {path}:{line}: {reason}"
    lines = errors.splitlines()
    good = status == 2 and lines == [expected] and not log_written
    print("ok  " if good else "FAIL", f"{replacement.decode()!r} written during the replay: status {status}, "
          f"{elapsed:.1f} s, log {'written' if log_written else 'not written'}, "
          f"standard error {errors[-300:]!r}", flush=True)
    if not good:
        print(f"      expected status 2, no log, and one line {expected!r}", flush=True)
        failures += 1
sys.exit(1 if failures else 0)
