# Sourced by the packaging tests: a private X server for starting the
# installed program, and waits on what a user would see. Needs Xvfb and
# xdotool. Every wait has a time limit and polls a condition.

fail() { echo "FAIL: $*"; exit 1; }

# A temporary folder in $tmp, removed with the X server and the program
# started as $app when the script ends.
tmp=$(mktemp -d)
cleanup() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$tmp"; }
trap cleanup EXIT

# start_xvfb WORKDIR: starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
  unset QT_QPA_PLATFORM  # the tests run under ctest with the offscreen platform set
  local fifo=$1/displayfd
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$1/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local number
  if ! read -r -t 30 number <"$fifo"; then
    echo "Xvfb did not start:"; cat "$1/xvfb.log"; return 1
  fi
  export DISPLAY=:$number
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}

# wait_for_window REGEX: waits until a window whose title matches REGEX is
# mapped; prints its id.
# A window that closes while xdotool walks the tree ends that search with
# an X error (BadWindow), so the search is asked again until the time is up.
wait_for_window() {
  local end=$((SECONDS + 60)) win
  while [ "$SECONDS" -lt "$end" ]; do
    win=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.2
  done
  return 1
}
