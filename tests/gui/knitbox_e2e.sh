#!/usr/bin/env bash
# knitbox end to end: the real FLTK window on a headless display, driven with xdotool
# as a user would. Usage: knitbox_e2e.sh KNITBOX USE_FLTK_CHOOSER DROP_FROM_A_CLOSED_WINDOW
# X_STOP_PROBE PAUSE_AT_COPY X_FRAME_TIME
set -euo pipefail
knitbox=$1
use_fltk_chooser=$2
drop_from_a_closed_window=$3
export STOP_PROBE=$4
pause_at_copy=$5
frame_time=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
# The sanitizer build checks our code; the font libraries under FLTK keep some memory
# to the end, which is theirs to keep.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

work=$(mktemp -d)
# Out of the work folder first: a file system mounted in it, with the script's folder
# inside, could not be unmounted.
cleanup() { cd /; stop_x; umount "$work/fuse" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME=$work/home
mkdir -p "$HOME/.local/share"
"$use_fltk_chooser"

# 0. --help and --version answer on standard output, with status 0, and need no
# display: no window is opened.
version=$(env -u DISPLAY "$knitbox" --version) || fail "--version ended with status $?"
[[ "$version" =~ ^knitbox\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
for option in --help -h; do
  env -u DISPLAY "$knitbox" "$option" | grep -q '^Usage: knitbox \[PIECE\]' || fail "$option"
done
check "--version ($version), --help and -h without a display"

start_x

# Waits for the message box, checks its text, and dismisses it with Return.
expect_message() {
  local text
  text=$(dismiss_message)
  [ "$text" = "$1" ] || fail "message box says $text, not $1"
  check "message $1"
}

make_pieces "$work"

# 0b. The form is whole the moment it appears: its client area is never black and not
# resized after its first frame (grabbed every 2 ms from the map until it settles).
for round in 1 2 3; do
  read -r mapped drawn black resized < <(cd "$work" && "$frame_time" "$knitbox") ||
    fail "no window to time"
  [ "$black" = 0.0 ] || fail "round $round: the client area was black for $black ms after the map"
  [ "$resized" = 0 ] || fail "round $round: the form was resized after its first frame"
  check "round $round: mapped at $mapped ms, whole at $drawn ms, never black, never resized"
done

# 1. EXEC before FILE; FILE, a piece, EXEC; then EXIT ends with status 0. knitbox
# starts in the pieces' folder, where the dialog opens.
cd "$work"
start_window "$knitbox"
check "window shown"

click "$win" 216 100  # EXEC
expect_message '"Input File not defined!"'

choose_piece data.bin.02

click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =300001 BYTES"'  # xprop shows the line feed as \012
cmp "$work/data.bin" "$work/kept.bin" || fail "restored file differs"
check "restored file is the original"

end_window exit
check "EXIT, status 0"

# 2. Closing from the title bar ends the program as EXIT does.
start_window "$knitbox"
end_window close
check "closed from the title bar, status 0"

# 3. Started with standard output closed, the window still restores exactly and shows
# its message box: no file the program opens takes descriptor 1. The piece names
# printed pass the 4 KiB that standard output buffers, so they would reach whatever
# held descriptor 1.
long=$(printf 'q%.0s' $(seq 40))
head -c 9900 /dev/urandom >"$work/long.kept"
cp "$work/long.kept" "$work/$long"
(cd "$work" && split -d -a 2 --numeric-suffixes=1 -b 100 "$long" "$long." && rm "$long")
start_window "$knitbox" >&-
choose_piece "$long.99"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =9900 BYTES"'
cmp "$work/$long" "$work/long.kept" || fail "restored file differs with standard output closed"
end_window exit
check "standard output closed: restored, message shown, status 0"

# 3b. FLTK's own chooser shows a code page 932 name as its Japanese, in the list and in
# the name field, and the name confirmed so is the file of those bytes.
mkdir -p "$work/cp932-fltk"
name=$(printf '\x83\x65\x83\x58\x83\x67')  # テスト in code page 932
printf 'cp932 set' >"$work/cp932-fltk/$name.01"
printf 'other' >"$work/cp932-fltk/other.01"
cd "$work/cp932-fltk"
start_window "$knitbox" "$work/cp932-fltk/$name.01"
click "$win" 108 100  # FILE
dialog=$(wait_window Open) || fail "FILE opened no dialog"
wait_focus "$dialog" || fail "the dialog did not get the focus"
xdotool key Return  # the piece given at start, preselected: shown as テスト.01
wait_gone Open || fail "Return did not confirm the chooser"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =9 BYTES"'
end_window exit
check "FLTK's chooser: a code page 932 piece shown converted is taken by its bytes"

# 4. Keys and size as a form has them. FILE has the focus at start; Space and Enter
# both press it; Escape does nothing, since the form has no cancel button. Then a
# long restore, of 300 MiB in /dev/shm, where this window starts.
shm=$(mktemp -d /dev/shm/knitbox-e2e.XXXXXX)
cleanup() { cd /; stop_x; umount "$work/fuse" 2>/dev/null || true; rm -rf "$work" "$shm"; }
for n in 01 02 03; do truncate -s 100M "$shm/big.$n"; done
cd "$shm"
start_window "$knitbox"
check_keys
check_resizable
check_progress big.01
end_window exit

# 4b. A restore can be stopped, in the copy and in the final flush: Escape keeps the
# window, Alt+F4 (the close box's way) and EXIT end the program, each answered at once,
# NAME as it was. The program holds itself at a chosen chunk of
# the copy, or part of the flush, while the request is made, so the test does not
# race the restore, however busy the machine; 2.1 GB of pieces on the disk.
mkdir -p "$work/stop"
for n in 01 02 03; do truncate -s 700M "$work/stop/big.$n"; done
cd "$work/stop"
held=(env LD_PRELOAD="$pause_at_copy" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")
for way in escape alt+F4 exit; do
  check_stop "$way" "$work/stop/big" "${held[@]}" PAUSE_AT_COPY=3 "$knitbox" big.01
  check_stop "$way" "$work/stop/big" "${held[@]}" PAUSE_AT_SYNC=2 "$knitbox" big.01
done
# A flush part the disk holds for two seconds (another program writing, a slow disk):
# the window says at once that the restore is stopping, and the restore ends after it.
export PAUSE_HELD=$work/held
for way in escape close; do
  check_held_stop "$way" "$work/stop/big" "${held[@]}" PAUSE_AT_SYNC=2 PAUSE_THREAD_MS=2000 \
    "$knitbox" big.01
done
rm -rf "$work/stop"

# 5. Started with a piece whose name is Japanese (as a desktop's "open with" starts
# it): taken as if chosen with FILE, restored by EXEC. The window is as designed:
# its outer size, its class for the desktop entry, its icon.
mkdir -p "$work/写真"
head -c 5000 /dev/urandom >"$work/写真/写真.kept"
split -d -a 2 --numeric-suffixes=1 -b 2000 "$work/写真/写真.kept" "$work/写真/写真.tif."
cd "$work/写真"
start_window "$knitbox" 写真.tif.02
# The window is mapped first and fitted to its frame once the window manager has
# framed it: its size settles within moments.
WINDOW_WAIT_SECONDS=5 wait_for "an outer size of 737x239" eval '[ "$(outer_size "$win")" = 737x239 ]' ||
  fail "outer size $(outer_size "$win"), not 737x239"
check "outer size 737x239, as designed, with openbox's handle"
xprop -id "$win" WM_CLASS | grep -q '= "knitbox", ' || fail "class $(xprop -id "$win" WM_CLASS)"
# The icon is set as the window is shown: give the server a moment to have it.
has_icon() {
  WINDOW_WAIT_SECONDS=5 wait_for "the icon on window $win" \
    eval 'xprop -id "$win" _NET_WM_ICON | grep -q "Icon (48 x 48)"'
}
if ! has_icon; then
  # Seen in about one full run of four, also before the window became a module: the
  # window found is knitbox's form, of the right class, and FLTK never set the icon on
  # it. Said here, with the window's properties; a second window must have it.
  echo "NOTE: window $win of process $pid has no icon; the windows titled Form1:" \
    "$(xdotool search --name '^Form1$' | tr '\n' ' '); its properties:"
  xprop -id "$win" | grep -v '^[[:space:]]' | cut -c1-120
  end_window exit
  start_window "$knitbox" 写真.tif.02
  has_icon || fail "the window has no icon, shown twice"
fi
check "WM_CLASS knitbox and the program's icon"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =5000 BYTES"'
cmp "$work/写真/写真.tif" "$work/写真/写真.kept" || fail "the piece given at start was not restored"
check "a piece given at start is taken as FILE takes it"
# A box that names a Japanese file: its icon name is COMPOUND_TEXT, which a reader of
# the Latin-1 STRING it is otherwise declared as would get wrong.
mkdir "$work/写真/写真.tif.04"
click "$win" 216 100  # EXEC
box=$(wait_window knitbox) || fail "no message box"
xprop -id "$box" WM_ICON_NAME | grep -q '^WM_ICON_NAME(COMPOUND_TEXT) = "READ ERROR.*写真' ||
  fail "the box's icon name: $(xprop -id "$box" WM_ICON_NAME)"
xprop -id "$box" _NET_WM_ICON_NAME | grep -q '写真' || fail "$(xprop -id "$box" _NET_WM_ICON_NAME)"
# A box can be neither maximised nor resized: what the window manager allows it says so.
actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
case $actions in
  *_NET_WM_ACTION_CLOSE*) case $actions in *MAXIMIZE* | *RESIZE*) fail "the box: $actions" ;; esac ;;
  *) fail "no allowed actions on the box: $actions" ;;
esac
xdotool windowactivate --sync "$box" key Return
wait_gone knitbox || fail "the message box did not close"
rmdir "$work/写真/写真.tif.04"
end_window exit
check "a box naming a Japanese file has its icon name as COMPOUND_TEXT and UTF-8; no maximise"

# 6. On a screen of twice the density, twice the size.
echo "Xft.dpi: 192" | xrdb -merge
start_window "$knitbox"
WINDOW_WAIT_SECONDS=5 wait_for "an outer size of 1474x478" eval '[ "$(outer_size "$win")" = 1474x478 ]' ||
  fail "at 192 dpi the outer size is $(outer_size "$win")"
xrdb -remove
end_window exit 2
check "at 192 dpi the window is 1474x478"

# 7. A long message wraps within the screen. A piece that is a folder cannot be read:
# the error names it, and its path is far wider than the screen.
long=$(printf 'w%.0s' $(seq 250))
mkdir -p "$work/deep"
echo one >"$work/deep/$long.01"
mkdir "$work/deep/$long.02"
cd "$work/deep"
start_window "$knitbox" "$long.01"
click "$win" 216 100  # EXEC
box=$(wait_window knitbox)
xprop -id "$box" WM_ICON_NAME | grep -q 'READ ERROR' || fail "no read error: $(xprop -id "$box" WM_ICON_NAME)"
box_width=$(xdotool getwindowgeometry "$box" | awk '/Geometry:/ { split($2, s, "x"); print s[1] }')
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ "$box_width" -le "$screen_width" ] || fail "the box is $box_width px wide on a $screen_width px screen"
xdotool windowactivate --sync "$box" key Return
wait_gone knitbox || fail "the message box did not close"
end_window exit
check "a message with a ${#long}-byte name is $box_width px wide on a $screen_width px screen"

# 8. A piece in a folder deeper than the toolkit's path buffers (2 KiB), then FILE,
# twice, in the desktop's own dialog (GTK where installed): the dialog opens and the
# window goes on. The piece is given at start: typing its path would take minutes.
rm -rf "$HOME/.fltk"
deep=$work/deep
for _ in $(seq 11); do deep=$deep/$(printf 'd%.0s' $(seq 200)); done
mkdir -p "$deep"
echo piece >"$deep/p.01"
start_window "$knitbox" "$deep/p.01"
for round in 1 2; do
  click "$win" 108 100  # FILE
  dialog=$(wait_window Open) || fail "FILE round $round opened no dialog"
  xdotool windowactivate --sync "$dialog" key Escape
  wait_gone Open || fail "the dialog did not close"
  kill -0 "$pid" 2>/dev/null || fail "knitbox ended after FILE round $round"
done
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =6 BYTES"'
end_window exit
check "a piece ${#deep} bytes deep: FILE twice, then restored"

# 9. The desktop's dialog (GTK's, where installed) opens with the last chosen piece
# selected: Return at once takes it again. The first piece of the folder is another
# set, of another size.
mkdir -p "$work/two"
printf 'aaaa' >"$work/two/a.01"
printf 'bbbbbbbb' >"$work/two/b.01"
cd "$work/two"
start_window "$knitbox" "$work/two/b.01"
click "$win" 108 100  # FILE
dialog=$(wait_window Open) || fail "FILE opened no dialog"
wait_focus "$dialog" || fail "the dialog did not get the focus"
# A dialog of the form's: modal, out of the task bar; a click on the form gives it the
# focus back.
xprop -id "$dialog" _NET_WM_STATE | grep -q '_NET_WM_STATE_MODAL' || fail "the dialog is not modal"
xprop -id "$dialog" _NET_WM_STATE | grep -q '_NET_WM_STATE_SKIP_TASKBAR' || fail "the dialog is in the task bar"
click "$win" 400 150
WINDOW_WAIT_SECONDS=3 wait_for "the focus back on the dialog" eval '[ "$(xdotool getwindowfocus)" = "$dialog" ]' ||
  fail "a click on the form took the focus from the dialog"
xdotool key Return
wait_gone Open || fail "Return did not confirm the dialog"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =8 BYTES"'
end_window exit
check "the dialog opened with the last piece selected, modal, and kept the focus"

# 9a. A piece chosen in the desktop's list, then confirmed from the location field
# (Ctrl+L opens it empty on a fresh profile): the piece chosen in the list is taken.
start_window "$knitbox" "$work/two/b.01"
click "$win" 108 100  # FILE
dialog=$(wait_window Open) || fail "FILE opened no dialog"
wait_focus "$dialog" || fail "the dialog did not get the focus"
# GTK lists the folder in the background: Home chooses the first row once it is
# there (two files, listed well within two seconds at a load of 12).
sleep 2
xdotool key Home ctrl+l Return
wait_gone Open || fail "Return in the empty location field did not confirm the dialog"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =4 BYTES"'
end_window exit
check "a piece chosen in the list and confirmed from the empty location field is taken"

# 9b. A piece with a code page 932 name, chosen in the desktop's dialog in the mode
# that shows a location field (GTK keeps it once the user has typed a path there): the
# file is taken by its own bytes, not by the text the field shows for it.
mkdir -p "$HOME/.config/gtk-2.0" "$HOME/.config/gtk-3.0"
for version in 2.0 3.0; do
  printf '[Filechooser Settings]\nLocationMode=filename-entry\n' \
    >"$HOME/.config/gtk-$version/gtkfilechooser.ini"
done
mkdir -p "$work/cp932"
name=$(printf '\x83\x65\x83\x58\x83\x67')  # テスト in code page 932
printf 'cp932 set' >"$work/cp932/$name.01"
cd "$work/cp932"
start_window "$knitbox" "$work/cp932/$name.01"
click "$win" 108 100  # FILE
dialog=$(wait_window Open) || fail "FILE opened no dialog"
wait_focus "$dialog" || fail "the dialog did not get the focus"
# GTK fills the location field once it has listed the folder, in the background; a
# Return before that does nothing (seen once in some twenty runs on a loaded machine).
# Pressed again while the dialog still has the focus.
confirmed=no
for _ in 1 2 3 4 5; do
  [ "$(xdotool getwindowfocus)" = "$dialog" ] && xdotool key Return
  if WINDOW_WAIT_SECONDS=3 wait_gone Open 2>/dev/null; then confirmed=yes && break; fi
done
[ "$confirmed" = yes ] || fail "Return did not confirm the dialog"
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =9 BYTES"'
[ "$(cat "$work/cp932/$name")" = "cp932 set" ] || fail "the code page 932 set was not restored"
end_window exit
rm -f "$HOME"/.config/gtk-*/gtkfilechooser.ini
check "a code page 932 piece confirmed in the dialog's location field is taken by its bytes"

# 10. Nothing but the user ends knitbox: after the desktop's dialog (GTK's, which put an
# X error handler of its own in place that ended the program), an X error is a warning.
# A drag whose source window is gone before the drop's replies makes one; the window
# goes on and restores.
cd "$work/two"
start_window "$knitbox" "$work/two/a.01"
click "$win" 108 100  # FILE
dialog=$(wait_window Open) || fail "FILE opened no dialog"
xdotool windowactivate --sync "$dialog" key Escape
wait_gone Open || fail "the dialog did not close"
"$drop_from_a_closed_window" "$win"
"$drop_from_a_closed_window" "$win"
# The window handles its events in order: the box EXEC shows comes after the drops'
# errors, and only from a window that lived through them.
click "$win" 216 100  # EXEC
expect_message '"FILE RESTORED\012SIZE =4 BYTES"'
end_window exit
check "an X error after the desktop's dialog is a warning: knitbox lives and restores"

# 10b. The desktop's dialog talks to the X server over a connection of its own, which
# the user may end (xkill): on the dialog while it is up, that is a Cancel; on GTK's
# hidden leader window afterwards, the next FILE finds it gone. Either way knitbox
# lives, and FILE then opens FLTK's own chooser, through which a piece is taken.
for target in dialog leader; do
  start_window "$knitbox"
  click "$win" 108 100  # FILE
  dialog=$(wait_window Open) || fail "FILE opened no dialog"
  if [ "$target" = leader ]; then
    xdotool windowactivate --sync "$dialog" key Escape
    wait_gone Open || fail "the dialog did not close"
    # GTK's windows are the ones that name the process; the form does not.
    dialog=$(xdotool search --pid "$pid" 2>/dev/null | grep -vx "$((win))" | head -n1)
    [ -n "$dialog" ] || fail "no window of GTK's connection to end"
  fi
  xkill -id "$dialog" >/dev/null
  [ "$target" = leader ] || wait_gone Open || fail "the killed dialog stayed"
  choose_piece a.01
  click "$win" 216 100  # EXEC
  expect_message '"FILE RESTORED\012SIZE =4 BYTES"'
  end_window exit
  check "GTK's connection ended on its $target: knitbox lives, and FLTK's chooser takes a piece"
done

# 11. The X server goes away during a restore on a file system without files that have
# no name (here a FUSE one, bindfs; vfat and exfat, where pieces travel, are alike): the
# toolkit ends the program through exit(), whose clean-up removes the named new file.
# NAME as it was. Last, as it ends the display. (As root, who may mount it.)
if [ "$(id -u)" -ne 0 ] || ! command -v bindfs >/dev/null; then
  echo "skipped: the X server ended during a restore on a FUSE file system (root and bindfs)"
  exit 0
fi
mkdir "$work/fuse-under" "$work/fuse"
bindfs "$work/fuse-under" "$work/fuse"
for n in 01 02 03; do truncate -s 700M "$work/fuse/big.$n"; done
printf 'old NAME' >"$work/fuse/big"
cd "$work/fuse"
start_window "$knitbox" big.01
click "$win" 216 100  # EXEC
wait_for "a named new file" eval 'ls "$work/fuse" | grep -q "^knitbox-.*\.tmp\$"' ||
  fail "no named new file during the restore"
kill "${_x_pids[0]}"  # Xvfb
status=0
wait_ended "$pid" "the display's end" 2>/dev/null || status=$?
[ "$status" -ne 0 ] || fail "knitbox said nothing of losing its display"
[ "$(cat "$work/fuse/big")" = "old NAME" ] || fail "NAME changed when the display went away"
! ls "$work/fuse" | grep -q '^knitbox-' || fail "the named new file was left when the display went away"
cd "$work"
umount "$work/fuse"
check "the X server ended during a restore without O_TMPFILE (status $status): NAME as it was, nothing left"
