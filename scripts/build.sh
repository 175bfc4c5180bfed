#!/usr/bin/env bash
# Sets up the machine, then configures and builds the player and its tools into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVAX_TESTS=OFF
. scripts/jobs.sh
cmake --build build -j"$JOBS"
