#!/usr/bin/env bash
# knitbox end to end: the real FLTK window on a headless display, driven with xdotool
# as a user would. Usage: knitbox_e2e.sh KNITBOX USE_FLTK_CHOOSER
set -euo pipefail
knitbox=$1
use_fltk_chooser=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
# The sanitizer build checks our code; the font libraries under FLTK keep some memory
# to the end, which is theirs to keep.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

work=$(mktemp -d)
cleanup() { stop_x; rm -rf "$work"; }
trap cleanup EXIT
export HOME=$work/home
mkdir -p "$HOME"
"$use_fltk_chooser"
start_x

fail() { echo "FAIL: $*" >&2; exit 1; }
check() { echo "ok: $*"; }

# Waits for the message box, checks its text, and dismisses it with Return.
expect_message() {
  local box text
  box=$(wait_window knitbox)
  text=$(xprop -id "$box" WM_ICON_NAME | sed 's/^[^=]*= //')
  [ "$text" = "$1" ] || fail "message box says $text, not $1"
  xdotool windowactivate --sync "$box" key Return
  wait_gone knitbox || fail "the message box did not close"
  check "message $1"
}

# FILE, then the piece typed into FLTK's chooser, whose file name field has the focus
# and holds the folder. The chooser completes names as they are typed and selects
# what it added: Delete takes that away again before Return.
choose_piece() {
  local dialog
  click "$1" 108 100  # FILE
  dialog=$(wait_window Open)
  wait_focus "$dialog" || fail "the dialog did not get the focus"
  xdotool key End
  xdotool type --delay 30 "$2"
  xdotool key Delete Return
  wait_gone Open || fail "the dialog did not close"
  check "piece $2 chosen"
}

# Starts knitbox with its arguments in the background and waits for its window: the
# process id in $pid, the window's in $win.
start_knitbox() {
  "$knitbox" "$@" &
  pid=$!
  track_pid "$pid"
  win=$(wait_window Form1)
}

# EXIT, where the designer put it; at twice the density, twice as far.
exit_knitbox() {
  local scale=${2:-1}
  click "$1" $((316 * scale)) $((100 * scale))  # EXIT
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "EXIT ended with status $status"
}

make_pieces "$work"

# 1. EXEC before FILE; FILE, a piece, EXEC; then EXIT ends with status 0. knitbox
# starts in the pieces' folder, where the dialog opens.
cd "$work"
"$knitbox" &
pid=$!
track_pid "$pid"
win=$(wait_window Form1)
check "window shown"

click "$win" 216 100  # EXEC
expect_message '"Input File not defined!"'

choose_piece "$win" data.bin.02

click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =300001 BYTES"'  # xprop shows the line feed as \012
cmp "$work/data.bin" "$work/kept.bin" || fail "restored file differs"
check "restored file is the original"

click "$win" 316 100  # EXIT
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "EXIT ended with status $status"
check "EXIT, status 0"

# 2. Closing from the title bar ends the program as EXIT does.
"$knitbox" &
pid=$!
track_pid "$pid"
win=$(wait_window Form1)
xdotool windowactivate --sync "$win" key alt+F4
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "closing the window ended with status $status"
check "closed from the title bar, status 0"

# 3. Started with standard output closed, the window still restores exactly and shows
# its message box: no file the program opens takes descriptor 1. The piece names
# printed pass the 4 KiB that standard output buffers, so they would reach whatever
# held descriptor 1.
long=$(printf 'q%.0s' $(seq 40))
head -c 9900 /dev/urandom >"$work/long.kept"
cp "$work/long.kept" "$work/$long"
(cd "$work" && split -d -a 2 --numeric-suffixes=1 -b 100 "$long" "$long." && rm "$long")
"$knitbox" >&- &
pid=$!
track_pid "$pid"
win=$(wait_window Form1)
choose_piece "$win" "$long.99"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =9900 BYTES"'
cmp "$work/$long" "$work/long.kept" || fail "restored file differs with standard output closed"
click "$win" 316 100  # EXIT
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "EXIT ended with status $status"
check "standard output closed: restored, message shown, status 0"

# 4. Keys and size as a form has them. FILE has the focus at start; Space and Enter
# both press it; Escape does nothing, since the form has no cancel button. Then a
# long restore, of 300 MiB in /dev/shm, where this window starts.
shm=$(mktemp -d /dev/shm/knitbox-e2e.XXXXXX)
cleanup() { stop_x; rm -rf "$work" "$shm"; }
for n in 01 02 03; do truncate -s 100M "$shm/big.$n"; done
cd "$shm"
"$knitbox" &
pid=$!
track_pid "$pid"
win=$(wait_window Form1)
for key in space Return; do
  xdotool windowactivate --sync "$win" key "$key"
  dialog=$(wait_window Open) || fail "$key on the focused FILE button opened no dialog"
  xdotool windowactivate --sync "$dialog" key Escape
  wait_gone Open || fail "the dialog did not close"
  check "$key presses the focused FILE button"
done
xdotool windowactivate --sync "$win" key Escape
# Closing would take the window away: give it the time it takes to vanish, then look.
! appears_within Open 1 && kill -0 "$pid" 2>/dev/null &&
  xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "Escape closed the window"
check "Escape leaves the window open"
xdotool windowsize --sync "$win" 900 400
size=$(xdotool getwindowgeometry "$win" | awk '/Geometry:/ { print $2 }')
[ "$size" = 900x400 ] || fail "the window could not be resized: $size"
check "the window can be resized"

# The long restore: the title tells how far it is and is Form1 again before the
# message box. xprop reports every change of the title.
xprop -id "$win" -spy WM_NAME >"$work/titles" &
track_pid $!
choose_piece "$win" big.01
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =314572800 BYTES"'
grep -Eq '"Form1 - [0-9]+%"' "$work/titles" || fail "no percentage in the title: $(cat "$work/titles")"
tail -n1 "$work/titles" | grep -q '= "Form1"$' || fail "the title did not return to Form1"
check "a long restore shows $(grep -c '%' "$work/titles") percentages in the title, then Form1"
click "$win" 316 100  # EXIT
wait "$pid" || fail "EXIT ended with status $?"

# 5. Started with a piece whose name is Japanese (as a desktop's "open with" starts
# it): taken as if chosen with FILE, restored by EXEC. The window is as designed:
# its outer size, its class for the desktop entry, its icon.
mkdir -p "$work/写真"
head -c 5000 /dev/urandom >"$work/写真/写真.kept"
split -d -a 2 --numeric-suffixes=1 -b 2000 "$work/写真/写真.kept" "$work/写真/写真.tif."
cd "$work/写真"
start_knitbox 写真.tif.02
[ "$(outer_size "$win")" = 737x239 ] || fail "outer size $(outer_size "$win"), not 737x239"
check "outer size 737x239, as designed, with openbox's handle"
xprop -id "$win" WM_CLASS | grep -q '= "knitbox", ' || fail "class $(xprop -id "$win" WM_CLASS)"
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (48 x 48)' || fail "the window has no icon"
check "WM_CLASS knitbox and the program's icon"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =5000 BYTES"'
cmp "$work/写真/写真.tif" "$work/写真/写真.kept" || fail "the piece given at start was not restored"
exit_knitbox "$win"
check "a piece given at start is taken as FILE takes it"

# 6. On a screen of twice the density, twice the size.
echo "Xft.dpi: 192" | xrdb -merge
start_knitbox
[ "$(outer_size "$win")" = 1474x478 ] || fail "at 192 dpi the outer size is $(outer_size "$win")"
xrdb -remove
exit_knitbox "$win" 2
check "at 192 dpi the window is 1474x478"

# 7. A long message wraps within the screen. A piece that is a folder cannot be read:
# the error names it, and its path is far wider than the screen.
long=$(printf 'w%.0s' $(seq 250))
mkdir -p "$work/deep"
echo one >"$work/deep/$long.01"
mkdir "$work/deep/$long.02"
cd "$work/deep"
start_knitbox "$long.01"
click "$win" 216 100  # EXEC
box=$(wait_window knitbox)
xprop -id "$box" WM_ICON_NAME | grep -q 'READ ERROR' || fail "no read error: $(xprop -id "$box" WM_ICON_NAME)"
box_width=$(xdotool getwindowgeometry "$box" | awk '/Geometry:/ { split($2, s, "x"); print s[1] }')
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ "$box_width" -le "$screen_width" ] || fail "the box is $box_width px wide on a $screen_width px screen"
xdotool windowactivate --sync "$box" key Return
wait_gone knitbox || fail "the message box did not close"
exit_knitbox "$win"
check "a message with a ${#long}-byte name is $box_width px wide on a $screen_width px screen"

# 8. A piece in a folder deeper than the toolkit's path buffers (2 KiB), then FILE,
# twice, in the desktop's own dialog (GTK where installed): the dialog opens and the
# window goes on. The piece is given at start: typing its path would take minutes.
rm -rf "$HOME/.fltk"
deep=$work/deep
for _ in $(seq 11); do deep=$deep/$(printf 'd%.0s' $(seq 200)); done
mkdir -p "$deep"
echo piece >"$deep/p.01"
start_knitbox "$deep/p.01"
for round in 1 2; do
  click "$win" 108 100  # FILE
  dialog=$(wait_window Open) || fail "FILE round $round opened no dialog"
  xdotool windowactivate --sync "$dialog" key Escape
  wait_gone Open || fail "the dialog did not close"
  kill -0 "$pid" 2>/dev/null || fail "knitbox ended after FILE round $round"
done
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =6 BYTES"'
exit_knitbox "$win"
check "a piece ${#deep} bytes deep: FILE twice, then restored"
