# Sourced first by the shell tests of scheduler-replay, which take the tool
# as their first argument. Sets $tool, $here (the test's own folder, where
# the worked examples are) and $work, a scratch folder made the current one
# and removed on exit. run ARGS... runs the tool with its standard error in
# ./err and leaves its status in $status; fail MESSAGE ends the test with the
# message and what the tool last said on standard error.
set -uo pipefail
tool=$1
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

run() { "$tool" "$@" 2>err; status=$?; }
fail() {
  echo "FAIL: $*"
  if [ -s err ]; then
    echo "standard error:"
    head -c 2000 err
  fi
  exit 1
}
