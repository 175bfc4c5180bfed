#!/usr/bin/env bash
# Key to silence (a pause with fade 0) and key to sound (the resume) through a real sound
# server, for the engine, paplay and mpv on the same private PulseAudio and sink.
#   bench/key_latency.sh BUILD_DIR [TRIES]
# Builds ovax-key-latency in BUILD_DIR, makes a tone with ffmpeg and runs it through
# tests/run_with_pulseaudio.sh (the null sink "hall", read from its monitor). mpv comes with
# scripts/setup.sh; without it, its lines say so.
set -euo pipefail
build=${1:?usage: key_latency.sh BUILD_DIR [TRIES]}
tries=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)

cmake --build "$build" --target ovax-key-latency >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=120" "$work/long.wav"
"$here/../tests/run_with_pulseaudio.sh" "$build/bin/ovax-key-latency" "$work/long.wav" "$tries"
