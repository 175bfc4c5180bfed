#!/usr/bin/env bash
# `ovx durations` over 300 generated MP3s against a shell loop of ffprobe over the same
# files, in one run: the time of each, their ratio, and whether every 时长 text agrees
# with the length of the file's full decode by ffmpeg (untimed, after both runs).
# Usage: bench/durations_vs_ffprobe.sh [OVX]   (default build-bench-audio/bin/ovx)
set -euo pipefail
cd "$(dirname "$0")/.."
OVX=${1:-build-bench-audio/bin/ovx}
COUNT=${COUNT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One 2-minute encode, cut by stream copy into files of 1 to 119 seconds.
ffmpeg -nostdin -v error -f lavfi -i 'sine=f=440:r=44100:beep_factor=4:d=120' -ac 2 -b:a 128k "$work/source.mp3"
for i in $(seq 1 "$COUNT"); do
  ffmpeg -nostdin -v error -i "$work/source.mp3" -t $((1 + (i * 7) % 119)) -c copy "$work/$(printf 'song%03d' "$i").mp3"
done
files=("$work"/song*.mp3)

now() { date +%s.%N; }
t0=$(now)
SDL_AUDIODRIVER=dummy "$OVX" durations "${files[@]}" > "$work/ovx.txt"
t1=$(now)
for f in "${files[@]}"; do
  printf '%s\t%s\n' "$(ffprobe -v error -show_entries format=duration,start_time -of csv=p=0 "$f")" "$f"
done > "$work/ffprobe.csv"
t2=$(now)

# The LengthText of each file's fully decoded length in bytes (44100 Hz, 16-bit stereo).
for f in "${files[@]}"; do
  printf '%s\t%s\n' "$(ffmpeg -nostdin -v error -i "$f" -f s16le -ac 2 -ar 44100 - | wc -c)" "$f"
done | awk -F'\t' '{
  bytes = $1; m = int(bytes / 10666800); s = int((bytes / 177780) % 60);
  printf "%s%d:%s%d\t%s\n", (m < 10 ? "0" : ""), m, (s < 10 ? "0" : ""), s, $2 }' \
  > "$work/expected.txt"

differ=$(diff "$work/ovx.txt" "$work/expected.txt" | grep -c '^<' || true)
ovx_s=$(echo "$t1 - $t0" | bc -l)
ffprobe_s=$(echo "$t2 - $t1" | bc -l)
printf 'files: %d\novx durations: %.3f s\nffprobe loop: %.3f s\nratio (ffprobe / ovx): %.1fx\ntexts that differ: %d\n' \
  "${#files[@]}" "$ovx_s" "$ffprobe_s" "$(echo "$ffprobe_s / $ovx_s" | bc -l)" "$differ"
