#!/usr/bin/env bash
# The X server's messages reach a failing test: a server that cannot start
# is reported with what it said, and one that started says its messages
# when the test ends in failure, and nothing when it passes. A stand-in
# Xvfb on the PATH plays both servers.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<'SERVER'
#!/bin/sh
echo "_XSERVTransMakeAllCOTSServerListeners: server already running" >&2
if [ "$XVFB_STAND_IN" = starts ]; then
  echo 42 >&3
  exec sleep 60
fi
echo "Fatal server error: Cannot establish any listening sockets" >&2
exit 1
SERVER
chmod +x "$work/bin/Xvfb"
export PATH="$work/bin:$PATH"

XVFB_STAND_IN=fails bash -c "source '$here/../support/xvfb.sh'; start_xvfb 640x480" 2>"$work/err" \
  && fail "start_xvfb succeeded with a server that could not start"
grep -q "Fatal server error: Cannot establish any listening sockets" "$work/err" \
  || fail "the server's reason is not printed: $(cat "$work/err")"

for status in 0 1; do
  XVFB_STAND_IN=starts bash -c "source '$here/../support/xvfb.sh'; start_xvfb 640x480 || exit 9
    [ \"\$DISPLAY\" = :42 ] || exit 8; stop_xvfb $status" 2>"$work/err"
  result=$?
  [ "$result" -eq 0 ] || fail "the started stand-in gave status $result: $(cat "$work/err")"
  if [ "$status" -eq 0 ]; then
    [ -s "$work/err" ] && fail "a passing test printed the server's messages: $(cat "$work/err")"
  else
    grep -q "server already running" "$work/err" || fail "a failing test did not print them: $(cat "$work/err")"
  fi
done
echo "the X server's messages: kept, and printed on failure"
