"""What the Python tests of scheduler-replay share, the tool being their
first argument: run() runs it with its outputs kept, check() reports a
failed check with what the tool said and goes on, so that one run shows
every failure, and finish() ends the test by them."""
import subprocess
import sys

tool = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([tool, *args], capture_output=True)


def check(ok, what, result=None):
    if not ok:
        detail = ""
        if result is not None:
            detail = (f"\n  status {result.returncode}\n  stdout: {result.stdout.decode(errors='replace')}"
                      f"\n  stderr: {result.stderr.decode(errors='replace')}")
        failures.append(what + detail)
        print("FAIL: " + what + detail)


def finish(passed):
    """Exits with 1 after any failed check, otherwise prints `passed`."""
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print(passed)
