#!/usr/bin/env bash
# How soon knitbox's window answers a stop, and how soon the restore has ended: a
# restore of three pieces (700 MiB each by default, on the disk under BENCH_DIR,
# /var/tmp by default) is stopped at 30% and during the final flush (the title at
# 100%), by Escape, by the close message (the close box, Alt+F4) and by a click on EXIT,
# under each load, in interleaved rounds, beside another build when BASELINE names one.
# The times are from the request to the window's answer (the title says "stopping", is
# Form1 again, or the window is gone) and to the end (Form1 again, or the window
# gone), taken from X events by tests/gui/x_stop_probe.cpp, not by polling. Prints the
# median and 95th percentile of each way, phase and load, for each build side by side.
#   bash bench/window_stop.sh [ROUNDS]      (5 by default; needs a release build, and
#                                            root for the throttled disk)
# Loads (LOADS, all by default): quiet, hogs, compilers, writer, throttled, as
# bench/loads.sh says.
# BASELINE=OTHER_KNITBOX times another build in the same rounds (its window module
# beside it); WAYS and PHASES choose fewer (escape close exit; 30 100).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
loads=${LOADS:-quiet hogs compilers writer throttled}
ways=${WAYS:-escape close exit}
phases=${PHASES:-30 100}
piece_mb=${PIECE_MB:-700}
knitbox=$PWD/build/release/restore/knitbox
[ -x "$knitbox" ] || { echo "build the release preset first" >&2; exit 1; }
builds=(ours)
[ -n "${BASELINE:-}" ] && builds+=(baseline)
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/knitbox-stop.XXXXXX")
probe=$work/x_stop_probe
g++ -std=c++17 -O2 -o "$probe" tests/gui/x_stop_probe.cpp -lX11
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
    for phase in $phases; do
      for way in $ways; do
        for build in "${builds[@]}"; do
          printf 'old NAME' >"$work/big"
          (run_build "$build" "$load") &
          pid=$!
          track_pid "$pid"
          win=$(wait_window Form1)
          wait_focus "$win" >/dev/null
          click "$win" 216 100  # EXEC
          read -r answered ended < <("$probe" "$win" "$way" "$phase") || { answered=-1 ended=-1; }
          if [ "$way" = escape ]; then
            dismiss_message >/dev/null
            click "$win" 316 100  # EXIT
          fi
          wait "$pid" 2>/dev/null || true
          [ "$(cat "$work/big")" = "old NAME" ] ||
            echo "round $round, $load, $phase%, $way, $build: NAME changed (the stop came after the rename)" >&2
          rm -f "$work/big"
          echo "$load $phase% $way $build $answered $ended" >>"$results"
        done
      done
    done
    stop_load
  done
done
python3 - "$results" "$rounds" "${builds[@]}" <<'PY'
import collections, math, statistics, sys
path, rounds, builds = sys.argv[1], sys.argv[2], sys.argv[3:]
answered, ended = collections.defaultdict(list), collections.defaultdict(list)
order = []
for line in open(path):
    load, phase, way, build, a, e = line.split()
    key = (load, phase, way)
    if key not in order:
        order.append(key)
    answered[key + (build,)].append(int(a))
    ended[key + (build,)].append(int(e))
def p95(values):  # nearest rank
    v = sorted(values)
    return v[max(0, math.ceil(0.95 * len(v)) - 1)]
print(f"stop answered / restore ended (ms) after the request, {rounds} rounds: median and 95th percentile")
head = "".join(f"{b + ' answered':>18} {b + ' ended':>16}" for b in builds)
print(f"{'load':10} {'phase':6} {'way':7}{head}")
for key in order:
    cells = ""
    for b in builds:
        a, e = answered.get(key + (b,)), ended.get(key + (b,))
        if not a:
            cells += f"{'':>18} {'':>16}"
            continue
        cells += f"{statistics.median(a):10.0f} /{p95(a):6d} {statistics.median(e):8.0f} /{p95(e):6d}"
    print(f"{key[0]:10} {key[1]:6} {key[2]:7}{cells}")
PY
