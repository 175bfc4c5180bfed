#!/usr/bin/env bash
# Sets up, builds and starts the player; arguments go to the player (a show file).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/bin/ovax-player "$@"
