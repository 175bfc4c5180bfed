#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# then runs each fuzz target for a short fixed time on the seed corpus the tests made, then
# builds the Debian package (an optimised build of its own: some minutes) and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVAX_SANITIZE=ON -DOVAX_BENCH=OFF
cmake --build build-test -j2
(cd build-test && ctest --output-on-failure -j2)

FUZZ_SECONDS=${FUZZ_SECONDS:-45}
if [ "$FUZZ_SECONDS" -gt 0 ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVAX_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  cmake --build build-fuzz -j2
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
