#!/usr/bin/env bash
# Starts knitbox on a headless display and saves a picture of its window, with a
# piece of a Japanese name chosen; with "box", of the message box that EXEC then shows
# for a set whose second piece cannot be read (names in code page 932 bytes, as an
# archive from a Japanese Windows holds them):
#   bash scripts/screenshot.sh [OUT.png [DPI [box]]]   (default docs/knitbox.png at
#                                                       96 dpi; needs a build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/knitbox.png}
dpi=${2:-96}
what=${3:-window}
knitbox=build/release/restore/knitbox
[ -x "$knitbox" ] || knitbox=build/dev/restore/knitbox

source tests/gui/xsession.sh
pieces=$(mktemp -d)
trap 'stop_x; rm -rf "$pieces"' EXIT
mkdir "$pieces/写真"
echo piece >"$pieces/写真/旅行.tif.01"
if [ "$what" = box ]; then
  name=$(printf '表ソ能.bin' | iconv -f UTF-8 -t CP932)
  echo piece >"$pieces/写真/$name.01"
  mkdir "$pieces/写真/$name.02"
  piece=写真/$name.01
else
  piece=写真/旅行.tif.01
fi
export X_SCREEN=2048x1200x24  # room for the window at 192 dpi
start_x
echo "Xft.dpi: $dpi" | xrdb -merge
(cd "$pieces" && exec "$OLDPWD/$knitbox" "$piece" >/dev/null) &
track_pid $!
wid=$(wait_window Form1)
if [ "$what" = box ]; then
  win=$wid
  scale=$((dpi / 96))
  xdotool mousemove --window "$win" $((216 * scale)) $((100 * scale)) click 1  # EXEC
  wid=$(wait_window knitbox)
fi
sleep 1  # the first paint
# The window with its frame: the frame is the window manager's parent of ours.
frame=$(xwininfo -id "$wid" -children | awk '/Parent window id:/ { print $4 }')
xwd -silent -id "$frame" | convert xwd:- "$out"
echo "saved $out"
