#!/usr/bin/env bash
# The time from a start to the first sample at a real sound server's output, and the gaps
# heard in a long play with the rehearsal running alongside.
#   bench/output_latency.sh BUILD_DIR [SOAK_SECONDS] [TEST_BUILD_DIR]
# Builds ovax-output-latency in BUILD_DIR, makes the tones with ffmpeg, and measures 60
# starts through tests/run_with_pulseaudio.sh (a private PulseAudio with the null sink
# "hall", read from its monitor); the engine plays there through a PulseAudio stream of its
# own (src/audio/pulse_output.h). SOAK_SECONDS (default 600) of one tone are then played
# while bench/rehearsal_soak.sh runs the rehearsal of TEST_BUILD_DIR (default build-test,
# a build with the tests); 0 skips it.
set -euo pipefail
build=${1:?usage: output_latency.sh BUILD_DIR [SOAK_SECONDS] [TEST_BUILD_DIR]}
soak=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)
tests=${3:-$here/../build-test}
period=$(sed -n 's/.*kPeriodFrames = \([0-9]*\);.*/\1/p' "$here/../src/audio/output_sink.h")

cmake --build "$build" --target ovax-output-latency >/dev/null
work=$(mktemp -d)
soak_pid=
cleanup() {
  [ -n "$soak_pid" ] && kill -- -"$soak_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.2" "$work/tone.wav"
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$(( soak + 5 ))" \
  "$work/long.wav"

if [ "$soak" -gt 0 ]; then
  echo "soak: $soak s of one tone, the rehearsal of $tests running alongside"
  # In a session of its own, so that the whole rehearsal stops with it.
  setsid "$here/rehearsal_soak.sh" "$tests" 1000000 1 >/dev/null 2>&1 &
  soak_pid=$!
fi
"$here/../tests/run_with_pulseaudio.sh" "$build/bin/ovax-output-latency" \
  "$work/tone.wav" "$work/long.wav" "$period" 60 "$soak"
