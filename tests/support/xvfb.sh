# Sourced by the scripts that start the real program on a private X server.
# start_xvfb WIDTHxHEIGHT: starts Xvfb on a free display, sets DISPLAY and
# Qt's xcb platform, and leaves the server's process id in $xvfb.
start_xvfb() {
  local folder display
  folder=$(mktemp -d)
  mkfifo "$folder/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$folder/display" 2>/dev/null &
  xvfb=$!
  read -r display <"$folder/display"
  rm -rf "$folder"
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
  # libxkbcommon-x11 hands strndup a buffer that is not NUL-terminated, which
  # AddressSanitizer's strndup wrapper reports though strndup reads no further.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:intercept_strndup=0"
}
