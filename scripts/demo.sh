#!/usr/bin/env bash
# The main job on the shipped sample data: builds the release programs, then runs
# rostrix over examples/SCHEDULE.txt for its whole business year.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh demo
cmake --preset release
# The two programs only, not the tests.
cmake --build --preset release -j"$(nproc)" --target knitbox rostrix

echo
echo "== rostrix 20250401,20260331 in examples/ =="
# On a terminal rostrix shows the Japanese texts in UTF-8 itself; into a file or a
# pipe it writes the CP932 bytes unchanged.
(cd examples && ../build/release/tally/rostrix 20250401,20260331)

# knitbox on a sample set of pieces: the sample schedule, divided as a divider would.
demo=build/demo
rm -rf "$demo" && mkdir -p "$demo"
cp examples/SCHEDULE.txt "$demo/schedule-copy.txt"
(cd "$demo" && split -d -a 2 --numeric-suffixes=1 -b 2000 schedule-copy.txt schedule-copy.txt. &&
  rm schedule-copy.txt)
echo
echo "== knitbox: pieces in $demo =="
ls "$demo"
if [ -n "${DISPLAY:-}" ]; then
  echo "FILE: pick any schedule-copy.txt.NN; EXEC: restores schedule-copy.txt; EXIT: quits."
  (cd "$demo" && ../release/restore/knitbox)
else
  echo "No display here, so the same restore without a window (with one, the window:"
  echo "cd $demo && ../release/restore/knitbox):"
  echo "\$ knitbox --restore schedule-copy.txt.01"
  (cd "$demo" && ../release/restore/knitbox --restore schedule-copy.txt.01)
  echo
  cmp "$demo/schedule-copy.txt" examples/SCHEDULE.txt && echo "schedule-copy.txt is the sample again, byte for byte."
fi
