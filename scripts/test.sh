#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer (with the benchmarks
# and every tool the README names, compiled, not run), runs every test, runs the audio and
# player tests once more built with ThreadSanitizer, then runs each fuzz target for a short
# fixed time on the seed corpus the tests made, then builds the Debian package (an optimised
# build of its own: some minutes) and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
. scripts/jobs.sh

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVAX_SANITIZE=ON -DOVAX_BENCH=ON
cmake --build build-test -j"$JOBS"
# The programs bench/*.sh build on demand.
cmake --build build-test -j"$JOBS" --target ovax-bare-window ovax-output-latency
(cd build-test && ctest --output-on-failure -j"$JOBS")

# The audio engine's atomics and hand-offs, which only ThreadSanitizer sees break. The
# rehearsal is left out: it opens the general tab, whose GStreamer elements each start
# threads in ways ThreadSanitizer cannot follow.
TSAN_TESTS=(audio_engine_test audio_clock_test audio_song_length_test audio_output_device_test
  audio_server_restart_test
  player_tests player_live_tests player_window_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVAX_TSAN=ON -DOVAX_BENCH=OFF
cmake --build build-tsan -j"$JOBS" --target "${TSAN_TESTS[@]}"
tsan_names=$(IFS='|'; echo "${TSAN_TESTS[*]}")
(cd build-tsan &&
  TSAN_OPTIONS="suppressions=$PWD/../tests/tsan.supp halt_on_error=1" \
    ctest --output-on-failure -j"$JOBS" -R "^($tsan_names)\$")

FUZZ_SECONDS=${FUZZ_SECONDS:-45}
if [ "$FUZZ_SECONDS" -gt 0 ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVAX_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build build-fuzz -j"$JOBS"
  for fuzzer in build-fuzz/bin/*_fuzz; do
    name=$(basename "$fuzzer")
    corpus=build-test/fuzz-corpus/${name%_fuzz}
    work=build-fuzz/corpus/$name
    mkdir -p "$corpus" "$work"
    echo "== $name for ${FUZZ_SECONDS}s"
    "$fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -rss_limit_mb=1024 "$work" "$corpus"
  done
fi
if [ "${PACKAGE:-1}" != 0 ]; then
  ./scripts/package.sh
fi
echo "All tests passed."
