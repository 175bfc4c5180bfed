#!/bin/sh
# Runs a test program on a display of its own: Xvfb with the openbox window manager, so that
# windows, dialogs and the always-on-top state behave as they do on a desktop.
#   run_under_x11.sh PROGRAM [ARGS...]
# Xvfb, openbox and xprop (x11-utils) come with scripts/setup.sh; without them the test
# fails, it does not skip.
set -eu

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run_under_x11: $tool is missing; scripts/setup.sh installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Waits up to 10 s for CHECK to pass while PID runs; otherwise shows LOG and fails.
#   wait_for NAME PID LOG CHECK
wait_for() {
  tries=0
  until "$4"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$2" 2>/dev/null; then
      echo "run_under_x11: $1 did not start" >&2
      cat "$3" >&2
      exit 1
    fi
    sleep 0.05
  done
}
display_written() { [ -s "$work/display" ]; }
# The window manager is up once it has announced itself on the root window.
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for Xvfb "$xvfb_pid" "$work/xvfb.log" display_written
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for openbox "$wm_pid" "$work/openbox.log" wm_announced

QT_QPA_PLATFORM=xcb "$@"
