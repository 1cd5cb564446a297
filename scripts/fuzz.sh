#!/usr/bin/env bash
# Fuzzes the schedule reader and tally for longer: bash scripts/fuzz.sh [SECONDS]
# The same CTest target as the test command's short run, for SECONDS (default 600).
# Findings stay in build/fuzz/tests/fuzz (crash-* files, and the grown corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset fuzz -DFUZZ_SECONDS="${1:-600}"
cmake --build --preset fuzz -j"$(nproc)" --target schedule_fuzz
ctest --preset fuzz
