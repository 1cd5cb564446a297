#!/usr/bin/env bash
# Starts knitbox on a headless display and saves a picture of its window, with a
# piece of a Japanese name chosen:
#   bash scripts/screenshot.sh [OUT.png [DPI]]   (default docs/knitbox.png at 96 dpi;
#                                                 needs a build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/knitbox.png}
dpi=${2:-96}
knitbox=build/release/restore/knitbox
[ -x "$knitbox" ] || knitbox=build/dev/restore/knitbox

source tests/gui/xsession.sh
pieces=$(mktemp -d)
trap 'stop_x; rm -rf "$pieces"' EXIT
mkdir "$pieces/写真"
echo piece >"$pieces/写真/旅行.tif.01"
export X_SCREEN=2048x1200x24  # room for the window at 192 dpi
start_x
echo "Xft.dpi: $dpi" | xrdb -merge
(cd "$pieces" && exec "$OLDPWD/$knitbox" 写真/旅行.tif.01 >/dev/null) &
track_pid $!
wid=$(wait_window Form1)
sleep 1  # the first paint
# The window with its frame: the frame is the window manager's parent of ours.
frame=$(xwininfo -id "$wid" -children | awk '/Parent window id:/ { print $4 }')
xwd -silent -id "$frame" | convert xwd:- "$out"
echo "saved $out"
