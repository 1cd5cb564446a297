#!/usr/bin/env bash
# Fuzzes the schedule reader and tally for longer: bash scripts/fuzz.sh [SECONDS]
# Findings stay in build/fuzz/tests/fuzz (crash-* files, and the grown corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)" --target schedule_fuzz
cd build/fuzz/tests/fuzz
./schedule_fuzz -max_total_time="${1:-600}" -max_len=20000 -timeout=10 corpus ../../../../tests/fuzz/corpus
