#!/bin/sh
# Runs a test program against a private PulseAudio server with three null sinks: "desk"
# (the server's default), "hall" and "phones", each described by that name, so the program
# lists them so. The test records a sink with `parec -d NAME.monitor` and may unplug one
# with pactl, or end a stream with `pacmd kill-sink-input` (pactl has no such command); it
# finds the server through PULSE_SERVER, and SDL takes the pulse driver.
#   run_with_pulseaudio.sh PROGRAM [ARGS...]
# pulseaudio and pulseaudio-utils come with scripts/setup.sh; without them, or when the
# server does not start, the test fails, it does not skip.
# A test may end the server and start a fresh one on the same socket, with the same sinks,
# as a desktop's restart of its sound server would:
#   "$OVAX_PULSE_CONTROL" stop     ends it at once (SIGKILL) and waits until it is gone
#   "$OVAX_PULSE_CONTROL" start    starts it again and returns once it answers
set -eu

# Runs in the folder and environment the wrapper made (exported below).
start_server() {
  # -n: no default modules (no device of the machine, no rescue of streams); only ours.
  # pacmd finds the server by its pid file and the command socket in XDG_RUNTIME_DIR/pulse.
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false \
    -L "module-native-protocol-unix socket=$OVAX_PULSE_WORK/native auth-anonymous=1" \
    -L "module-cli-protocol-unix" \
    >>"$OVAX_PULSE_WORK/pulseaudio.log" 2>&1 &
  echo $! >"$OVAX_PULSE_WORK/pulseaudio.pid"
  tries=0
  until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$(cat "$OVAX_PULSE_WORK/pulseaudio.pid")" 2>/dev/null; then
      echo "run_with_pulseaudio: pulseaudio did not start" >&2
      cat "$OVAX_PULSE_WORK/pulseaudio.log" >&2
      return 1
    fi
    sleep 0.05
  done
  for sink in desk hall phones; do
    pactl load-module module-null-sink "sink_name=$sink" "sink_properties=device.description=$sink" \
      >/dev/null
  done
  pactl set-default-sink desk
}

stop_server() {
  pid=$(cat "$OVAX_PULSE_WORK/pulseaudio.pid" 2>/dev/null || true)
  [ -n "$pid" ] || return 0
  kill -KILL "$pid" 2>/dev/null || true
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 200 ]; do
    tries=$((tries + 1))
    sleep 0.01
  done
  : >"$OVAX_PULSE_WORK/pulseaudio.pid"
}

case "${1:-}" in
  start)
    start_server
    exit
    ;;
  stop)
    stop_server
    exit
    ;;
  freeze | thaw)
    # The server stops answering (SIGSTOP) but keeps its connections, or goes on.
    pid=$(cat "$OVAX_PULSE_WORK/pulseaudio.pid" 2>/dev/null || true)
    [ -n "$pid" ] || exit 1
    if [ "$1" = freeze ]; then kill -STOP "$pid"; else kill -CONT "$pid"; fi
    exit
    ;;
esac

for tool in pulseaudio pactl pacmd parec; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run_with_pulseaudio: $tool is missing; scripts/setup.sh installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
cleanup() {
  OVAX_PULSE_WORK="$work" stop_server
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export HOME="$work"
export OVAX_PULSE_WORK="$work"
export PULSE_SERVER="unix:$work/native"
start_server
OVAX_PULSE_CONTROL="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
export OVAX_PULSE_CONTROL

export SDL_AUDIODRIVER=pulseaudio
# The test's own home must not move this runtime folder: pacmd finds the server there.
export OVAX_TEST_KEEP_RUNTIME_DIR=1
"$@"
