#!/usr/bin/env bash
# Starts knitbox on a headless display and saves a picture of its window:
#   bash scripts/screenshot.sh [OUT.png]   (default docs/knitbox.png; needs a build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/knitbox.png}
knitbox=build/release/restore/knitbox
[ -x "$knitbox" ] || knitbox=build/dev/restore/knitbox

source tests/gui/xsession.sh
trap stop_x EXIT
start_x
"$knitbox" &
track_pid $!
wid=$(wait_window Form1)
sleep 1
# The window with its frame: the frame is the window manager's parent of ours.
frame=$(xwininfo -id "$wid" -children | awk '/Parent window id:/ { print $4 }')
xwd -silent -id "$frame" | convert xwd:- "$out"
echo "saved $out"
