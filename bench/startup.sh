#!/usr/bin/env bash
# Start-up time of the player against a bare Qt window of the same size, both started the
# same way under Xvfb with openbox: from launch to the window being mapped on screen
# (polled with xdotool search --onlyvisible). The player opens a 30-row show given on its
# command line. A session bus runs as on a desktop (without one, Qt starts one for each
# program, which both pay). Prints each launch, then the medians and their ratio.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is an optimised build (default build-package, as scripts/package.sh makes it);
# the bare window is built there first.
# Needs xvfb-run, dbus-run-session, openbox, xdotool and ffmpeg (scripts/setup.sh installs
# them).
set -euo pipefail
build=$(realpath "${1:-build-package}")
runs=${2:-5}
player=$build/bin/ovax-player
bare=$build/bin/ovax-bare-window
ovx=$build/bin/ovx
if [ -z "${OVAX_STARTUP_INNER:-}" ]; then
  cmake --build "$build" --target ovax-player ovx ovax-bare-window >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A home of its own, so that the player's data folder and association land here.
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=3" -ac 2 -ar 44100 \
    "$work/song.mp3"
  songs=()
  for _ in $(seq 30); do songs+=("$work/song.mp3"); done
  HOME=$work/home "$ovx" new "$work/show.ovx" "${songs[@]}" >/dev/null
  export OVAX_STARTUP_INNER=1 WORK=$work
  env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" "$build" "$runs"
  exit
fi

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1

# Milliseconds from launch to a mapped window of the started process.
launch_ms() {
  local start end pid deadline
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  deadline=$((start + 30000000000))
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "no window from: $*" >&2
      kill "$pid" 2>/dev/null || true
      return 1
    fi
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# One launch of each first: the association is written, the caches are warm.
launch_ms "$bare" >/dev/null
launch_ms "$player" "$WORK/show.ovx" >/dev/null
bare_ms=()
player_ms=()
for i in $(seq "$runs"); do
  bare_ms+=("$(launch_ms "$bare")")
  player_ms+=("$(launch_ms "$player" "$WORK/show.ovx")")
  echo "launch $i: bare window ${bare_ms[-1]} ms, player ${player_ms[-1]} ms"
done
b=$(median "${bare_ms[@]}")
p=$(median "${player_ms[@]}")
echo "median of $runs: bare window $b ms, player with a 30-row show $p ms, ratio $(awk -v p="$p" -v b="$b" 'BEGIN {printf "%.2f", p / b}')"
