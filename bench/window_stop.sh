#!/usr/bin/env bash
# How soon knitbox's window answers a stop: a restore of 2.1 GB (three pieces of
# 700 MiB, on the disk under BENCH_DIR, /var/tmp by default) is stopped at 30% and
# during the final flush (the title at 100%), by Escape and by the close message (the
# close box, Alt+F4), on a quiet machine and beside two CPU hogs, in interleaved
# rounds; the median and the largest of each are printed. The time is from the request
# to the window's answer (title back to Form1, or the window gone), taken from X
# events by tests/gui/x_stop_probe.cpp, not by polling.
#   bash bench/window_stop.sh [ROUNDS]      (5 by default; needs a release build, as
#                                            root or with room under BENCH_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
knitbox=$PWD/build/release/restore/knitbox
[ -x "$knitbox" ] || { echo "build the release preset first" >&2; exit 1; }
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/knitbox-stop.XXXXXX")
probe=$work/x_stop_probe
g++ -std=c++17 -O2 -o "$probe" tests/gui/x_stop_probe.cpp -lX11
source tests/gui/xsession.sh
hogs=()
stop_hogs() { for h in "${hogs[@]}"; do kill "$h" 2>/dev/null || true; wait "$h" 2>/dev/null || true; done; hogs=(); }
trap 'stop_hogs; stop_x; rm -rf "$work"' EXIT
for i in 01 02 03; do head -c 700M /dev/zero >"$work/big.$i"; done
start_x
results=$work/results
: >"$results"
for round in $(seq "$rounds"); do
  for load in quiet hogs; do
    if [ "$load" = hogs ]; then
      for _ in 1 2; do (while :; do :; done) & hogs+=($!); done
    fi
    for point in 30 100; do
      for way in escape close; do
        printf 'old NAME' >"$work/big"
        (cd "$work" && exec "$knitbox" big.01 >/dev/null 2>&1) &
        pid=$!
        track_pid "$pid"
        win=$(wait_window Form1)
        wait_focus "$win" >/dev/null
        click "$win" 216 100  # EXEC
        ms=$("$probe" "$win" "$way" "$point")
        if [ "$way" = escape ]; then
          dismiss_message >/dev/null
          click "$win" 316 100  # EXIT
        fi
        wait "$pid" 2>/dev/null || true
        [ "$(cat "$work/big")" = "old NAME" ] || echo "round $round $load $point $way: NAME changed" >&2
        echo "$load $point% $way $ms" >>"$results"
      done
    done
    stop_hogs
  done
done
python3 - "$results" "$rounds" <<'PY'
import collections, statistics, sys
times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    load, point, way, ms = line.split()
    times[(load, point, way)].append(int(ms))
print(f"stop answered (ms), {sys.argv[2]} rounds: median / largest")
for key in sorted(times):
    print(f"{' '.join(key):22} {statistics.median(times[key]):6.0f} / {max(times[key]):5d}")
PY
