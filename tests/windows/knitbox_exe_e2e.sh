#!/usr/bin/env bash
# knitbox.exe under wine on a headless display: the window shows (a screenshot is saved
# beside the exe), FILE picks a piece in the system's open dialog, EXEC restores the
# set, Space and Enter press the focused FILE button, Escape does nothing, the window
# can be resized, a long restore shows its progress in the title, and closing the
# window ends the program with status 0.
# Usage: knitbox_exe_e2e.sh KNITBOX_EXE WINE_LOADER   (with ctest's wine environment)
set -euo pipefail
exe=$(realpath "$1")
wine=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../gui/xsession.sh"
work=$(mktemp -d)
dense=no  # the prefix is set to 192 dpi: set it back, whatever happens
cleanup() {
  [ "$dense" = no ] || "$wine" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  stop_x
  "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "wine said:" >&2
  cat "$work/wine.log" >&2 || true
  exit 1
}

# The system's open dialog holds the last name chosen, selected.
export NAME_FIELD_KEY=ctrl+a
# A message box's text is inside the box, not in its X properties.
export BOX_TEXT_SHOWN=no

# knitbox.exe in the work folder with the given arguments.
run_exe() { cd "$work" && exec "$wine" "$exe" "$@" 2>>"$work/wine.log"; }

make_pieces "$work"
# Three sparse pieces of 100 MiB for a restore long enough to watch.
for n in 01 02 03; do truncate -s 100M "$work/big.$n"; done

# Room for the window at twice the density.
export X_SCREEN=1600x1200x24
start_x
# A wine server left from a run without a display would keep serving a desktop that
# no one can see: end it, so that this program's wine starts one on our display.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
start_window run_exe
wait_focus "$win" || fail "the window did not get the focus"
# The window with the frame the window manager drew around it.
read -r left right top bottom <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/^[^=]*= //; s/,//g')"
read -r x y width height <<<"$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $4 }
  /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
xwd -silent -root | convert xwd:- \
  -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
  "$(dirname "$exe")/knitbox-wine.png"
# The client area at the designer's density, for the comparison at 192 dpi. (Wine
# sizes its frame as Windows would; openbox then draws its own.)
client_96=$(xdotool getwindowgeometry "$win" | awk '/Geometry:/ { print $2 }')
check "window shown, screenshot saved"

check_keys
choose_piece data.bin.02
click "$win" 216 100  # EXEC
dismiss_message >/dev/null
cmp "$work/data.bin" "$work/kept.bin" || fail "restored file differs"
check "restored, message box captioned knitbox"
check_resizable
check_progress big.01
rm -f "$work"/big*
end_window close
check "closed, status 0"

# A restore can be stopped: Escape keeps the window; Alt+F4 (the system menu's Close)
# and EXIT end the program; NAME as it was.
for n in 01 02 03; do truncate -s 700M "$work/big.$n"; done
for way in escape alt+F4 exit; do check_stop "$way" "$work/big" run_exe big.01; done
rm -f "$work"/big*

# The form carries the program's icon: the 32-pixel image of knitbox.ico, pixel for
# pixel, not wine's default.
start_window run_exe
wait_focus "$win" || fail "the window did not get the focus"
xprop -id "$win" -notype 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 | tr , '\n' >"$work/icon.x"
ico=$here/../../packaging/icons/knitbox.ico
frame=$(identify -format '%p %w\n' "$ico" | awk '$2 == 32 { print $1 }')
convert "$ico[$frame]" -depth 8 rgba:- | od -An -v -tu1 -w4 |
  awk '{ printf "%d\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$work/icon.ours"
awk 'NR > 2 && NR <= 2 + 1024' "$work/icon.x" | awk '{ printf "%d\n", $1 }' >"$work/icon.shown"
same=$(paste "$work/icon.shown" "$work/icon.ours" | awk '$1 == $2' | wc -l)
[ "$same" -ge 1000 ] || fail "the window's icon is not knitbox.ico's ($same of 1024 pixels alike)"
check "the window shows the program's icon"

# A message box stays in front of the form that owns it: with the form moved under
# the box, EXEC before FILE, then a click on the form beside the box.
xdotool windowmove --sync "$win" 430 480
click "$win" 216 100  # EXEC
box=$(wait_window knitbox) || fail "no message box"
click "$win" 20 200
# Ids in stacking order, bottom first: the box must come after the form.
box_above_form() {
  local stack form_at box_at i=0
  stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/, / /g')
  for id in $stack; do
    [ "$((id))" = "$((win))" ] && form_at=$i
    [ "$((id))" = "$((box))" ] && box_at=$i
    i=$((i + 1))
  done
  [ -n "${form_at:-}" ] && [ -n "${box_at:-}" ] && [ "$box_at" -gt "$form_at" ]
}
WINDOW_WAIT_SECONDS=2 wait_for "the box above the form" box_above_form || fail "the form came in front of its message box"
xdotool search --onlyvisible --name '^knitbox$' >/dev/null || fail "the message box was hidden"
dismiss_message >/dev/null
end_window close
check "a message box stays in front of the form"

# A piece given on the command line (as "Open with", or a file dropped on the
# program's icon) is taken as FILE takes it; EXEC restores it.
rm -f "$work/data.bin"
start_window run_exe data.bin.03
click "$win" 216 100  # EXEC
dismiss_message >/dev/null
cmp "$work/data.bin" "$work/kept.bin" || fail "the piece given at start was not restored"
end_window close
check "a piece given at start is restored by EXEC"

# knitbox.exe --restore, as from Explorer's Run, has no console to restore in: one
# box says where knitboxc.exe is, and the program ends with status 2, restoring nothing.
rm -f "$work/data.bin"
run_exe --restore data.bin.01 &
pid=$!
track_pid "$pid"
dismiss_message >/dev/null
status=0
wait_ended "$pid" "the box's OK" || status=$?
[ "$status" -eq 2 ] || fail "knitbox.exe --restore ended with status $status, not 2"
[ ! -e "$work/data.bin" ] || fail "knitbox.exe --restore restored"
check "knitbox.exe --restore points to knitboxc.exe in a box, status 2"

# A box whose text is narrower than its caption ("txt", the end of a name that is no
# piece) still shows its caption whole: wide enough for "knitbox" and the close button.
start_window run_exe notes.txt
first=$(wait_window knitbox) || fail "no message box"  # INPUTFILE INVALID
xdotool windowactivate --sync "$first" key Return
# The second box has the same title: the one that is not the first.
second_box() { xdotool search --onlyvisible --name '^knitbox$' 2>/dev/null | grep -vx "$first" | head -n1 | grep .; }
wait_for "a second message box" second_box || fail "no second message box"
box=$(second_box)
box_width=$(xdotool getwindowgeometry "$box" | awk '/Geometry:/ { split($2, s, "x"); print s[1] }')
echo "the box of \"txt\" is $box_width px wide"
[ "$box_width" -ge "${CAPTION_BOX_WIDTH:-150}" ] || fail "the box of \"txt\" is only $box_width px wide: its caption is cut"
xdotool windowactivate --sync "$box" key Return
wait_gone knitbox || fail "the message box did not close"
end_window close
check "a box narrower than its caption is widened to show it whole ($box_width px)"

# A piece typed into the dialog with a path past MAX_PATH (260) is taken, and the
# program goes on: wine's dialog crashed on such a path. (Windows' ANSI file functions
# then stop at MAX_PATH themselves: what EXEC says of it is the system's.)
part=$(printf 'd%.0s' $(seq 100))
mkdir -p "$work/$part/$part/$part"
echo piece >"$work/$part/$part/$part/p.01"
long="$part\\$part\\$part\\p.01"
start_window run_exe
choose_piece "$long"
kill -0 "$pid" 2>/dev/null || fail "knitbox.exe ended in the dialog"
click "$win" 216 100  # EXEC
dismiss_message >/dev/null
end_window close
check "a piece typed with a path of more than 300 bytes is taken, and EXEC answers"

# At 192 dpi, the form at twice its size. Wine reads the density when a program
# starts.
dense=yes
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
start_window run_exe
size=$(xdotool getwindowgeometry "$win" | awk '/Geometry:/ { print $2 }')
end_window close
"$wine" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
dense=no
# Twice the size but for the title bar and borders, which grow with the density too.
w=${size%x*} h=${size#*x} w96=${client_96%x*} h96=${client_96#*x}
[ $((w * 10)) -ge $((w96 * 19)) ] && [ $((h * 10)) -ge $((h96 * 19)) ] ||
  fail "at 192 dpi the client area is $size, at 96 dpi $client_96"
check "at 192 dpi the client area is $size, at 96 dpi $client_96"
