#!/usr/bin/env bash
# The main job on the shipped sample data: builds the release programs, then runs
# rostrix over examples/SCHEDULE.txt for its whole business year.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"

echo
echo "== rostrix 20250401,20260331 in examples/ =="
# On a terminal rostrix shows the Japanese texts in UTF-8 itself; into a file or a
# pipe it writes the CP932 bytes unchanged.
(cd examples && ../build/release/tally/rostrix 20250401,20260331)
