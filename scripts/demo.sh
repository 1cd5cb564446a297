#!/usr/bin/env bash
# The main job on the shipped sample data: builds the release programs, then runs
# rostrix over examples/SCHEDULE.txt for its whole business year, and knitbox on a
# sample set of pieces. Afterwards `cmake --install build/release` installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh demo
# What an install takes (the programs, the window, the man pages), not the tests.
# CMake's own lines go to a log, which is shown only where the build fails.
mkdir -p build
log=build/demo-build.log
echo "== building knitbox and rostrix (CMake's output: $log) =="
if ! { cmake --preset release && cmake --build --preset release -j"$(nproc)" --target installable; } >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "the build failed; all of CMake's output is in $log" >&2
  exit 1
fi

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
