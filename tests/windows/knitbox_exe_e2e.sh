#!/usr/bin/env bash
# knitbox.exe under wine64 on a headless display: the window shows (a screenshot is
# saved beside the exe), FILE picks a piece in the system's open dialog, EXEC restores
# the set, and closing the window ends the program with status 0.
# Usage: knitbox_exe_e2e.sh KNITBOX_EXE
set -euo pipefail
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_env.sh" "$(dirname "$exe")"
source "$here/../gui/xsession.sh"
work=$(mktemp -d)
cleanup() { stop_x; "${wine%64}server" -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "wine said:" >&2
  cat "$work/wine.log" >&2 || true
  exit 1
}
check() { echo "ok: $*"; }

make_pieces "$work"

start_x
# A wine server left from a run without a display would keep serving a desktop that
# no one can see: end it, so that this program's wine starts one on our display.
"${wine%64}server" -k 2>/dev/null || true
"${wine%64}server" -w 2>/dev/null || true
(cd "$work" && exec "$wine" "$exe" 2>"$work/wine.log") &
pid=$!
track_pid "$pid"
win=$(wait_window Form1) || fail "knitbox.exe shows no window"
sleep 2
xwd -silent -root | convert xwd:- -crop 737x239+245+247 "$(dirname "$exe")/knitbox-wine.png"
check "window shown, screenshot saved"

click "$win" 108 100  # FILE
wait_window Open >/dev/null || fail "no open dialog"
sleep 1
# The dialog opens in the current folder with the file name field focused.
xdotool type --delay 50 "data.bin.02"
xdotool key Return
while xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; do sleep 0.2; done
check "piece chosen"

click "$win" 216 100  # EXEC
box=$(wait_window knitbox) || fail "no message box"
cmp "$work/data.bin" "$work/kept.bin" || fail "restored file differs"
check "restored, message box captioned knitbox"
xdotool windowactivate --sync "$box" key Return
while xdotool search --onlyvisible --name '^knitbox$' >/dev/null 2>&1; do sleep 0.2; done

xdotool windowactivate --sync "$win" key alt+F4
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "closing the window ended with status $status"
check "closed, status 0"
