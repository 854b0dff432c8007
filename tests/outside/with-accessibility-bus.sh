#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader's bus: a private D-Bus
# session, the accessibility bus (AT-SPI) and a private X server (Xvfb), with
# Qt's xcb platform and its accessibility switched on.
set -euo pipefail
if [ -z "${SCHEDULER_ON_PRIVATE_BUS:-}" ]; then
  exec env SCHEDULER_ON_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
launcher=$!
trap 'kill "$launcher" "$xvfb" 2>/dev/null || true' EXIT

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
# libxkbcommon-x11 hands strndup a buffer that is not NUL-terminated, which
# AddressSanitizer's strndup wrapper reports though strndup reads no further.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_strndup=0"
"$@"
