#!/usr/bin/env bash
# The time from a start to the first sample at a real sound server's output, for a few
# device periods, and the gaps heard in a long play with the rehearsal running alongside.
#   bench/output_latency.sh BUILD_DIR [SOAK_SECONDS] [PERIODS...]
# Builds ovax-output-latency in BUILD_DIR, makes the tones with ffmpeg, and runs each
# period through tests/run_with_pulseaudio.sh (a private PulseAudio with the null sink
# "hall", read from its monitor). SOAK_SECONDS (default 600) of one tone are played with
# the period the program uses, while bench/rehearsal_soak.sh loads the machine; 0 skips it.
set -euo pipefail
build=${1:?usage: output_latency.sh BUILD_DIR [SOAK_SECONDS] [PERIODS...]}
soak=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
periods=("$@")
[ ${#periods[@]} -gt 0 ] || periods=(256 512 1024 2048)
here=$(cd "$(dirname "$0")" && pwd)
program_period=$(sed -n 's/.*kPeriodFrames = \([0-9]*\);.*/\1/p' "$here/../src/audio/output_sink.h")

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

for period in "${periods[@]}"; do
  "$here/../tests/run_with_pulseaudio.sh" "$build/bin/ovax-output-latency" \
    "$work/tone.wav" "$work/long.wav" "$period" 60 0
done

if [ "$soak" -gt 0 ]; then
  echo "soak: period $program_period frames for $soak s, rehearsal running alongside"
  # In a session of its own, so that the whole rehearsal stops with it.
  setsid "$here/rehearsal_soak.sh" "$build" 1000000 1 >/dev/null 2>&1 &
  soak_pid=$!
  "$here/../tests/run_with_pulseaudio.sh" "$build/bin/ovax-output-latency" \
    "$work/tone.wav" "$work/long.wav" "$program_period" 60 "$soak"
fi
