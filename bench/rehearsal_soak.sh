#!/usr/bin/env bash
# A long rehearsal: the random walk of host actions of player_rehearsal_test, with many
# steps and several seeds, under the sanitizers of the test build.
#   bench/rehearsal_soak.sh BUILD_DIR [STEPS_PER_SEED] [SEEDS...]
# Prints one line per seed; stops at the first failure, whose seed and steps it shows.
set -euo pipefail
build=${1:?usage: rehearsal_soak.sh BUILD_DIR [STEPS_PER_SEED] [SEEDS...]}
steps=${2:-5000}
shift $(( $# >= 2 ? 2 : 1 ))
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4)
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
for seed in "${seeds[@]}"; do
  start=$(date +%s)
  log=$(mktemp)
  status=0
  OVAX_REHEARSAL_STEPS=$steps OVAX_REHEARSAL_SEED=$seed \
    "$build/tests/player_rehearsal_test" --gtest_brief=1 >"$log" 2>&1 || status=$?
  grep -E -A60 "rehearsal:|Failure" "$log" || true
  rm -f "$log"
  echo "seed $seed: $steps steps, exit $status, $(( $(date +%s) - start )) s"
  [ "$status" -eq 0 ] || exit "$status"
done
