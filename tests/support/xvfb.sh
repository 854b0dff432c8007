# Sourced by the scripts that start the real program on a private X server.
# start_xvfb WIDTHxHEIGHT: starts Xvfb on a free display, sets DISPLAY and
# Qt's xcb platform, and leaves the server's process id in $xvfb. The
# server's messages go to $xvfb_log: a server that cannot start prints them
# and fails, and a test that fails later prints them with xvfb_messages.
start_xvfb() {
  local folder display=""
  folder=$(mktemp -d)
  mkfifo "$folder/display"
  xvfb_log=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$folder/display" 2>"$xvfb_log" &
  xvfb=$!
  read -r display <"$folder/display" || true
  rm -rf "$folder"
  if [ -z "$display" ]; then
    echo "Xvfb could not start:" >&2
    cat "$xvfb_log" >&2
    return 1
  fi
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
  # libxkbcommon-x11 hands strndup a buffer that is not NUL-terminated, which
  # AddressSanitizer's strndup wrapper reports though strndup reads no further.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_strndup=0"
}

# Prints what the X server said, if anything, on standard error.
xvfb_messages() {
  if [ -s "${xvfb_log:-}" ]; then
    echo "Xvfb said:" >&2
    cat "$xvfb_log" >&2
  fi
}

# Stops the server; with a status other than 0, prints its messages first.
stop_xvfb() {
  [ "${1:-0}" -eq 0 ] || xvfb_messages
  kill "$xvfb" 2>/dev/null || true
  rm -f "${xvfb_log:-}"
}
