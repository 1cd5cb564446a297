#!/usr/bin/env bash
# How soon knitbox's window is on the screen, beside the floor FLTK sets: a "hello"
# built here with fltk-config --compile (bench/fltk_hello.cpp), and xlogo (plain Xlib,
# no toolkit) for reference. Each is timed from the fork to the first window mapped
# (the window manager's frame, from X events: bench/x_map_time.cpp), under Xvfb and
# openbox, in the same locale, in interleaved rounds; prints each one's median and
# knitbox's ratio to the hello.
#   bash bench/time_to_window.sh [ROUNDS]   (15 by default; needs a release build)
# LANG is kept as it is given (C.UTF-8 when unset). BASELINE=OTHER_KNITBOX times another
# build in the same rounds, for a before-and-after comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
export LANG=${LANG:-C.UTF-8}
knitbox=$PWD/build/release/restore/knitbox
[ -x "$knitbox" ] || { echo "build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
source tests/gui/xsession.sh
trap 'stop_x; rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -o "$work/x_map_time" bench/x_map_time.cpp -lX11
(cd "$work" && fltk-config --compile "$OLDPWD/bench/fltk_hello.cpp" >/dev/null)
start_x
programs=("$knitbox" "$work/fltk_hello")
if [ -n "${BASELINE:-}" ]; then
  mkdir "$work/baseline"
  ln -s "$BASELINE" "$work/baseline/knitbox-baseline"
  # The module is looked for beside the program's real path.
  programs+=("$work/baseline/knitbox-baseline")
fi
command -v xlogo >/dev/null && programs+=(xlogo)
# One round first, not counted: the first start of each reads its libraries from the disk.
for p in "${programs[@]}"; do "$work/x_map_time" "$p" >/dev/null 2>&1; done
for _ in $(seq "$rounds"); do
  for p in "${programs[@]}"; do echo "$(basename "$p") $("$work/x_map_time" "$p" 2>/dev/null)"; done
done >"$work/times"
python3 - "$work/times" "$rounds" "$LANG" <<'PY'
import collections, statistics, sys
times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    name, ms = line.split()
    times[name].append(float(ms))
print(f"fork to window mapped (ms), median of {sys.argv[2]} interleaved rounds, LANG={sys.argv[3]}")
for name, values in times.items():
    print(f"  {name:12} {statistics.median(values):6.1f}")
print(f"knitbox / FLTK hello: {statistics.median(times['knitbox']) / statistics.median(times['fltk_hello']):.2f}")
PY
