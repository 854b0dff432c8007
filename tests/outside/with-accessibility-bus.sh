#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader's bus: a private D-Bus
# session, the accessibility bus (AT-SPI) and a private X server (Xvfb), with
# Qt's xcb platform and its accessibility switched on.
set -euo pipefail
if [ -z "${SCHEDULER_ON_PRIVATE_BUS:-}" ]; then
  # The accessibility bus keeps its socket in the runtime folder: one each,
  # so that runs side by side do not meet.
  runtime=$(mktemp -d)
  trap 'rm -rf "$runtime"' EXIT
  status=0
  env SCHEDULER_ON_PRIVATE_BUS=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 1280x1024
trap 'stop_xvfb $?' EXIT
# Asking for its address starts the accessibility bus; its registry is
# started on the first call to it. Both answer before the program starts.
address=""
for _ in $(seq 100); do
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' ') && [ -n "$address" ] && break
  sleep 0.1
done
[ -n "$address" ] || { echo "the accessibility bus did not start"; exit 1; }
for _ in $(seq 100); do
  dbus-send --bus="$address" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
  sleep 0.1
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
"$@"
