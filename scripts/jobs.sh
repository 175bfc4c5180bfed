# Sourced by the build scripts: JOBS, the parallel jobs for builds and tests, the machine's
# cores, at most 8 (OVAX_JOBS overrides).
JOBS=${OVAX_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ "$JOBS" -gt 8 ]; then
  JOBS=8
fi
