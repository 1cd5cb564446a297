#!/usr/bin/env bash
# How soon knitbox's window repaints while it restores: during whole restores of three
# pieces (700 MiB each by default, under BENCH_DIR, /var/tmp by default), the form is
# covered for 100 ms every 400 ms, and the time from its uncovering to its client area
# shown again as before is taken (grabbed every 2 ms: bench/x_repaint_time.cpp). Under
# the loads of
# bench/window_stop.sh (LOADS; the throttled disk as there, as root), beside another
# build when BASELINE names one, in interleaved rounds; prints the median, 95th
# percentile and largest of each load and build.
#   bash bench/window_repaint.sh [ROUNDS]   (3 by default; needs a release build)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
loads=${LOADS:-quiet hogs compilers writer throttled}
piece_mb=${PIECE_MB:-700}
knitbox=$PWD/build/release/restore/knitbox
[ -x "$knitbox" ] || { echo "build the release preset first" >&2; exit 1; }
builds=(ours)
[ -n "${BASELINE:-}" ] && builds+=(baseline)
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/knitbox-repaint.XXXXXX")
g++ -std=c++17 -O2 -o "$work/x_repaint_time" bench/x_repaint_time.cpp -lX11
source tests/gui/xsession.sh
source bench/loads.sh
trap 'stop_load; stop_x; remove_group; rm -rf "$work"' EXIT
case " $loads " in *" throttled "*) make_group ;; esac

for i in 01 02 03; do head -c "${piece_mb}M" /dev/zero >"$work/big.$i"; done
start_x
results=$work/results
: >"$results"
for round in $(seq "$rounds"); do
  for load in $loads; do
    start_load "$load"
    for build in "${builds[@]}"; do
      (run_build "$build" "$load") &
      pid=$!
      track_pid "$pid"
      win=$(wait_window Form1)
      wait_focus "$win" >/dev/null
      click "$win" 216 100  # EXEC
      wait_for "a share in the title" eval 'xprop -id "$win" WM_NAME | grep -q "%"'
      "$work/x_repaint_time" "$win" 120 | sed "s/^/$load $build /" >>"$results"
      dismiss_message >/dev/null
      click "$win" 316 100  # EXIT
      wait "$pid" 2>/dev/null || true
      rm -f "$work/big"
    done
    stop_load
  done
done
python3 - "$results" "$rounds" "${builds[@]}" <<'PY'
import collections, math, statistics, sys
path, rounds, builds = sys.argv[1], sys.argv[2], sys.argv[3:]
back = collections.defaultdict(list)
order = []
for line in open(path):
    load, build, ms = line.split()
    if load not in order:
        order.append(load)
    back[(load, build)].append(int(ms))
def p95(values):
    v = sorted(values)
    return v[max(0, math.ceil(0.95 * len(v)) - 1)]
print(f"form repainted after an expose (ms), covered 100 ms every 400 ms through {rounds} whole")
print("restores: median / 95th percentile / largest (how many times)")
print(f"{'load':10}" + "".join(f"{b:>30}" for b in builds))
for load in order:
    cells = ""
    for b in builds:
        v = back.get((load, b), [])
        cells += (f"{statistics.median(v):9.0f} /{p95(v):5d} /{max(v):6d} ({len(v):3d})" if v else f"{'':>30}")
    print(f"{load:10}{cells}")
PY
