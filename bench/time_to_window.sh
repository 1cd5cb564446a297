#!/usr/bin/env bash
# How soon knitbox's window is on the screen, and drawn, beside the floor FLTK sets: a
# "hello" built here with fltk-config --compile (bench/fltk_hello.cpp). Each program is
# timed from the fork to its window mapped and to its first complete frame (the client
# area grabbed every 2 ms until it keeps what it shows: tests/gui/x_frame_time.cpp), with
# how long the client area was black meanwhile and whether it was resized after it was
# first drawn; under Xvfb and openbox, in interleaved rounds, in each locale. Prints
# the medians and knitbox's ratio to the hello, side by side.
#   bash bench/time_to_window.sh [ROUNDS]   (15 by default; needs a release build)
# LOCALES lists the locales (C.UTF-8 and ja_JP.UTF-8 by default). BASELINE=OTHER_KNITBOX
# times another build in the same rounds, for a before-and-after comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
locales=${LOCALES:-C.UTF-8 ja_JP.UTF-8}
knitbox=$PWD/build/release/restore/knitbox
[ -x "$knitbox" ] || { echo "build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
source tests/gui/xsession.sh
trap 'stop_x; rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -o "$work/x_frame_time" tests/gui/x_frame_time.cpp -lX11
(cd "$work" && fltk-config --compile "$OLDPWD/bench/fltk_hello.cpp" >/dev/null)
start_x
programs=("$knitbox" "$work/fltk_hello")
if [ -n "${BASELINE:-}" ]; then
  mkdir "$work/baseline"
  ln -s "$BASELINE" "$work/baseline/knitbox-baseline"
  # The module is looked for beside the program's real path.
  programs+=("$work/baseline/knitbox-baseline")
fi
for locale in $locales; do
  # One round first, not counted: the first start of each reads its libraries from the disk.
  for p in "${programs[@]}"; do LANG=$locale "$work/x_frame_time" "$p" >/dev/null 2>&1 || true; done
  for _ in $(seq "$rounds"); do
    for p in "${programs[@]}"; do
      echo "$locale $(basename "$p") $(LANG=$locale "$work/x_frame_time" "$p" 2>/dev/null)"
    done
  done
done >"$work/times"
python3 - "$work/times" "$rounds" <<'PY'
import collections, statistics, sys
rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    fields = line.split()
    if len(fields) != 6:
        continue
    locale, name, mapped, frame, black, resized = fields
    rows[(locale, name)].append((float(mapped), float(frame), float(black), int(resized)))
print(f"fork to window (ms), median of {sys.argv[2]} interleaved rounds; black: ms of the client")
print("area mostly black, median and most; resized: rounds resized after their first frame")
print(f"{'locale':12} {'program':18} {'mapped':>7} {'drawn':>7} {'black':>11} {'resized':>8}")
for (locale, name), r in rows.items():
    med = lambda k: statistics.median(x[k] for x in r)
    print(f"{locale:12} {name:18} {med(0):7.1f} {med(1):7.1f} {med(2):5.1f}/{max(x[2] for x in r):5.1f}"
          f" {sum(x[3] for x in r):5d}/{len(r)}")
for locale in dict.fromkeys(l for l, _ in rows):
    hello = statistics.median(x[1] for x in rows[(locale, 'fltk_hello')])
    for name in ('knitbox', 'knitbox-baseline'):
        if (locale, name) in rows:
            ours = statistics.median(x[1] for x in rows[(locale, name)])
            print(f"{locale}: {name} / FLTK hello, first complete frame: {ours / hello:.2f}")
PY
