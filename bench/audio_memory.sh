#!/usr/bin/env bash
# Peak memory (maximum resident set) of `ovx play` on a 60-minute MP3 against a 1-minute
# one: the engine decodes into a fixed ring, so the two should cost the same.
# Usage: bench/audio_memory.sh [OVX]   (default build-bench-audio/bin/ovx)
set -euo pipefail
cd "$(dirname "$0")/.."
OVX=${1:-build-bench-audio/bin/ovx}
SECONDS_PLAYED=${SECONDS_PLAYED:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -v error -f lavfi -i 'sine=f=440:r=44100:beep_factor=4:d=60' -ac 2 -b:a 192k "$work/one.mp3"
for i in $(seq 60); do echo "file '$work/one.mp3'"; done > "$work/list.txt"
ffmpeg -nostdin -v error -f concat -safe 0 -i "$work/list.txt" -c copy "$work/sixty.mp3"

peak() {  # kB
  SDL_AUDIODRIVER=dummy /usr/bin/time -f %M "$OVX" play "$1" --from "$2" --seconds "$SECONDS_PLAYED" 2>&1 >/dev/null | tail -1
}
one=$(peak "$work/one.mp3" 00:10)
sixty=$(peak "$work/sixty.mp3" 45:10)
printf '1-minute file: %d kB\n60-minute file: %d kB\ndifference: %d kB\n' "$one" "$sixty" $((sixty - one))
