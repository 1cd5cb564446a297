# Sourced by the window's scripts: a headless X display with a window manager, and
# clean-up of only the processes started here.
#   start_x            starts Xvfb (screen X_SCREEN, 1024x768x24 by default) and
#                      openbox, exports DISPLAY
#   stop_x             stops them (and anything registered with track_pid)
#   wait_window NAME   waits for a visible window titled NAME, prints its id
#   wait_gone NAME     waits until no visible window is titled NAME
#   wait_ended PID WHAT   waits until the process has ended, prints nothing; fails
#                      saying WHAT did not end it
#   wait_for WHAT COMMAND...   runs COMMAND until it succeeds; fails saying WHAT did
#                      not happen
# Each waits WINDOW_WAIT_SECONDS at most (60 by default), measured from its start.
#   click WINDOW X Y   clicks at a point of the window's client area
#   outer_size WINDOW  prints the window's size with its frame, as WxH
#   wait_focus WINDOW  waits until the window has the keyboard focus
#   appears_within NAME SECONDS   whether a window titled NAME shows within SECONDS
#   make_pieces DIR    writes DIR/kept.bin (300,001 random bytes) and its pieces
#                      DIR/data.bin.01 .. .04, as the Unix divider writes them
# The steps both knitbox windows (FLTK's, and knitbox.exe's under wine) are driven by;
# each fails the script through fail(), which a script may define again:
#   start_window CMD...     runs CMD in the background, waits for Form1: $pid, $win
#   end_window exit|close [SCALE]   EXIT (at SCALE times the designed place) or the
#                      title bar's close; the program must end with status 0
#   choose_piece NAME  FILE, then NAME typed into the open dialog
#   dismiss_message    waits for the message box, prints its text, closes it with Return
#   check_keys         Space and Enter press the focused FILE; Escape does nothing
#   check_resizable    the form takes another size
#   check_progress PIECE   a restore of PIECE's set shows a percentage in the title,
#                      and Form1 again before its message box
#   check_stop WAY NAME CMD...   CMD starts the window with a piece of NAME's set, long
#                      to restore; EXEC, then WAY (escape, alt+F4, exit) stops the
#                      restore: NAME keeps its bytes and nothing is left beside it;
#                      escape shows one box and keeps the window, the others end the
#                      program with status 0. Says how long the window took to
#                      answer. With STOP_PROBE (tests/gui/x_stop_probe.cpp) set, CMD
#                      holds itself at a chosen point of the restore (pause_at_copy's
#                      SIGSTOP): the request waits in its queue, and the answer is
#                      timed from the moment it goes on, from X events, within
#                      STOP_LIMIT_MS (100 by default): the title says "stopping", or
#                      the window is gone (a stop answered later is made once more,
#                      and fails when late again: over_the_promise); without, polled
#                      from the title and the window's state, within 1,000 ms
#   check_held_stop WAY NAME CMD...   as check_stop for WAY escape or close, with CMD
#                      holding the restore's thread alone inside one system call
#                      for seconds (pause_at_copy's PAUSE_THREAD_MS; PAUSE_HELD names
#                      the file it makes then): the window answers within
#                      STOP_LIMIT_MS all the same (the probe asks, from X events), and
#                      the restore ends once the call returns

_x_pids=()

track_pid() { _x_pids+=("$1"); }

start_x() {
  local fd_file
  fd_file=$(mktemp)
  # -displayfd picks a free display number and writes it once the server is ready.
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  track_pid $!
  for _ in $(seq 300); do
    [ -s "$fd_file" ] && break
    sleep 0.1
  done
  local number
  number=$(head -n1 "$fd_file")
  rm -f "$fd_file"
  [ -n "$number" ] || { echo "FAIL: Xvfb did not start within 30 s" >&2; return 1; }
  export DISPLAY=":$number"
  # The first program to ask for fonts on a new machine would build fontconfig's cache
  # while a test waits for its window; build it now.
  fc-list >/dev/null 2>&1 || true
  # Without a window manager, dialogs may not get the keyboard focus. It is ready once
  # it has announced itself on the root window. Measured: 25 starts of 25 announced
  # themselves at the first try on a quiet machine; one start on a loaded machine once
  # ended before it did, and what it said was not kept. So an openbox that ends first
  # is started again, and what it said is shown then, for the cause to be found.
  local wm_log wm try
  wm_log=$(mktemp)
  for try in 1 2 3; do
    openbox --sm-disable >>"$wm_log" 2>&1 &
    wm=$!
    track_pid "$wm"
    for _ in $(seq 300); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        rm -f "$wm_log"
        return 0
      fi
      if ! kill -0 "$wm" 2>/dev/null; then
        echo "openbox ended before it announced itself (try $try); it said:" >&2
        cat "$wm_log" >&2
        break
      fi
      sleep 0.1
    done
  done
  echo "FAIL: openbox did not start (three tries of 30 s at most); it said:" >&2
  cat "$wm_log" >&2
  rm -f "$wm_log"
  return 1
}

stop_x() {
  local i pid
  # Last started first: the programs, then the window manager, then the display.
  for ((i = ${#_x_pids[@]} - 1; i >= 0; i--)); do
    pid=${_x_pids[i]}
    # A program held stopped (SIGSTOP) takes its signal once it goes on; one that does
    # not end in 10 s is killed.
    kill "$pid" 2>/dev/null || true
    kill -CONT "$pid" 2>/dev/null || true
    WINDOW_WAIT_SECONDS=10 wait_ended "$pid" "stop_x" 2>/dev/null || {
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    }
  done
  _x_pids=()
}

# Milliseconds since the epoch, without a process of its own.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

wait_for() {
  local what=$1 limit=${WINDOW_WAIT_SECONDS:-60} deadline
  shift
  deadline=$(($(now_ms) + limit * 1000))
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || { echo "FAIL: $what did not happen within $limit s" >&2; return 1; }
    sleep 0.02
  done
}

# Whether a child of this shell has ended (a zombie still answers kill -0).
has_ended() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

wait_ended() {
  wait_for "the end of process $1 after $2" has_ended "$1" || return 1
  wait "$1"
}

is_held() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; }

# The first visible window titled NAME, waited for by xdotool itself. A window that
# goes while xdotool looks through the windows makes it fail (BadWindow): that is only
# a miss, and it looks again until the deadline.
wait_window() {
  local id limit=${WINDOW_WAIT_SECONDS:-60} deadline left
  deadline=$(($(now_ms) + limit * 1000))
  while :; do
    left=$(((deadline - $(now_ms) + 999) / 1000))
    [ "$left" -gt 0 ] || { echo "FAIL: no window titled $1 within $limit s" >&2; return 1; }
    id=$(timeout "$left" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

not_visible() { ! xdotool search --onlyvisible --name "^$1\$"; }
wait_gone() { wait_for "the closing of the window titled $1" not_visible "$1"; }

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The outer size of a window: its client area and the frame the window manager drew.
outer_size() {
  local size extents left right top bottom
  size=$(xdotool getwindowgeometry "$1" | awk '/Geometry:/ { print $2 }')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^[^=]*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  echo "$((${size%x*} + left + right))x$((${size#*x} + top + bottom))"
}

# Waits until the window has the keyboard focus (WINDOW_WAIT_SECONDS at most).
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
  xdotool windowactivate "$1" 2>/dev/null
  return 1
}
wait_focus() { wait_for "the keyboard focus on window $1" has_focus "$1"; }

# True when a visible window titled NAME appears within SECONDS: for checks that
# something does not happen, which can only wait a while and look.
appears_within() { WINDOW_WAIT_SECONDS=$2 wait_window "$1" >/dev/null 2>&1; }

make_pieces() {
  head -c 300001 /dev/urandom >"$1/kept.bin"
  cp "$1/kept.bin" "$1/data.bin"
  (cd "$1" && split -d -a 2 --numeric-suffixes=1 -b 100000 data.bin data.bin. && rm data.bin)
}

fail() { echo "FAIL: $*" >&2; exit 1; }
check() { echo "ok: $*"; }

start_window() {
  "$@" &
  pid=$!
  track_pid "$pid"
  win=$(wait_window Form1) || fail "no window Form1"
}

end_window() {
  local scale=${2:-1} status=0
  if [ "$1" = exit ]; then
    click "$win" $((316 * scale)) $((100 * scale))  # EXIT
  else
    # The window manager closes the window that has the focus: the form's, first.
    wait_focus "$win" || fail "the window did not get the focus"
    xdotool windowactivate --sync "$win" key alt+F4
  fi
  wait_for "the window's going after its $1" eval '! xwininfo -id "$win" | grep -q IsViewable' ||
    fail "the window's $1 left the window on the screen"
  # A program under emulation (the 32-bit wine through qemu) takes its time to end.
  WINDOW_WAIT_SECONDS=$((${WINDOW_WAIT_SECONDS:-60} * 2)) wait_ended "$pid" "the window's $1" || status=$?
  [ "$status" -eq 0 ] || fail "the window's $1 ended the program with status $status"
}

# The dialog opens with its file name field focused. FLTK's chooser holds the folder
# there and completes names as they are typed, selecting what it added: End first,
# and Delete takes the completion away again before Return. Windows' dialog holds the
# last name chosen: NAME_FIELD_KEY=ctrl+a takes it all, for the typed name to replace.
choose_piece() {
  local dialog
  click "$win" 108 100  # FILE
  dialog=$(wait_window Open) || fail "FILE opened no dialog"
  wait_focus "$dialog" || fail "the dialog did not get the focus"
  xdotool key "${NAME_FIELD_KEY:-End}"
  xdotool type --delay 40 "$1"
  xdotool key Delete Return
  wait_gone Open || fail "the dialog did not close"
  check "piece $1 chosen"
}

dismiss_message() {
  local box
  box=$(wait_window knitbox) || fail "no message box"
  xprop -id "$box" WM_ICON_NAME | sed 's/^[^=]*= //'
  xdotool windowactivate --sync "$box" key Return
  wait_gone knitbox || fail "the message box did not close"
}

check_keys() {
  local key dialog
  for key in space Return; do
    wait_focus "$win" || fail "the window did not get the focus"
    xdotool key "$key"
    dialog=$(wait_window Open) || fail "$key on the focused FILE button opened no dialog"
    wait_focus "$dialog" || fail "the dialog did not get the focus"
    xdotool key Escape
    wait_gone Open || fail "the dialog did not close"
    check "$key presses the focused FILE button"
  done
  xdotool windowactivate --sync "$win" key Escape
  # Something that does not happen can only be waited for a while.
  ! appears_within Open 2 || fail "Escape opened the dialog"
  kill -0 "$pid" 2>/dev/null || fail "Escape ended the program"
  xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "Escape closed the window"
  check "Escape leaves the window as it is"
}

check_resizable() {
  xdotool windowsize --sync "$win" 900 400 || true
  wait_for "a resize of the window to 900x400" eval \
    'xdotool getwindowgeometry "$win" | grep -q "Geometry: 900x400"' || fail "the window could not be resized"
  check "the window can be resized"
}

check_progress() {
  local titles spy
  titles=$(mktemp)
  # xprop reports every change of the title.
  xprop -id "$win" -spy WM_NAME >"$titles" &
  spy=$!
  track_pid "$spy"
  choose_piece "$1"
  click "$win" 216 100  # EXEC
  dismiss_message >/dev/null
  # xprop may still be catching up with the title's changes: wait until it has shown
  # the last one, then stop it.
  wait_for "the title's return to Form1 in xprop's record" eval \
    'grep -q "%" "$titles" && tail -n1 "$titles" | grep -q "= \"Form1\"\$"' || true
  kill "$spy" 2>/dev/null || true
  grep -Eq '"Form1 - [0-9]+%"' "$titles" || fail "no percentage in the title: $(cat "$titles")"
  tail -n1 "$titles" | grep -q '= "Form1"$' || fail "the title did not return to Form1"
  check "a long restore shows $(grep -c '%' "$titles") percentages in the title, then Form1"
  rm -f "$titles"
}

check_stop() {
  local way=$1 name=$2 started stopped status=0 text took ended=
  shift 2
  printf 'old NAME' >"$name"
  start_window "$@"
  wait_focus "$win" || fail "the window did not get the focus"
  click "$win" 216 100  # EXEC
  if [ -n "${STOP_PROBE:-}" ]; then
    wait_for "the restore's pause" is_held "$pid" || fail "the restore did not reach its pause"
  else
    # The restore is under way once the title shows its percentage.
    wait_for "a percentage in the title" eval 'xprop -id "$win" WM_NAME | grep -q "%"' ||
      fail "the restore did not start"
  fi
  started=$(now_ms)
  case $way in
    escape) xdotool key Escape ;;
    alt+F4) xdotool key alt+F4 ;;
    exit) click "$win" 316 100 ;;
  esac
  if [ -n "${STOP_PROBE:-}" ]; then
    # The request is in the window's queue (the window manager's close message on its
    # way); the probe lets the process go on.
    local answer=gone
    [ "$way" = escape ] && answer=form1
    read -r took ended < <("$STOP_PROBE" "$win" "$answer" "$pid") ||
      fail "$way: the window did not answer within 60 s"
  else
    # Polled: the title says "stopping" or is the form's own again, or the window is gone.
    wait_for "the window's answer" eval 'xprop -id "$win" WM_NAME 2>/dev/null |
      grep -Eq "= \"Form1( - stopping)?\"\$" || ! xwininfo -id "$win" 2>/dev/null | grep -q IsViewable'
    took=$(($(now_ms) - started))
  fi
  if [ "$way" = escape ]; then
    # The restore has ended when the title is the form's own again.
    [ -n "${STOP_PROBE:-}" ] ||
      wait_for "the title's return to Form1" eval 'xprop -id "$win" WM_NAME | grep -q "= \"Form1\"\$"'
    stopped=$(now_ms)
    text=$(dismiss_message)
    # Wine's boxes show X their caption alone (BOX_TEXT_SHOWN=no).
    case $text in
      '"RESTORE STOPPED\012'*'\012FILE NOT RESTORED"') ;;
      '"knitbox"') [ "${BOX_TEXT_SHOWN:-yes}" = no ] || fail "Escape during a restore showed $text" ;;
      *) fail "Escape during a restore showed $text" ;;
    esac
    kill -0 "$pid" 2>/dev/null || fail "Escape during a restore ended the program"
    end_window exit
  else
    # The restore has ended when the window is gone; the program then ends.
    [ -n "${STOP_PROBE:-}" ] ||
      wait_for "the window's going" eval '! xwininfo -id "$win" | grep -q IsViewable'
    stopped=$(now_ms)
    WINDOW_WAIT_SECONDS=$((${WINDOW_WAIT_SECONDS:-60} * 2)) wait_ended "$pid" "$way" || status=$?
    [ "$status" -eq 0 ] || fail "$way during a restore ended the program with status $status"
  fi
  [ "$(cat "$name")" = "old NAME" ] || fail "$way during a restore changed NAME"
  ! ls -a "$(dirname "$name")" | grep -q '^knitbox-' || fail "$way during a restore left a file"
  if [ -n "${STOP_PROBE:-}" ]; then
    # The window's thread never waits on the disk: whatever the restore's thread is
    # held in, the title says "stopping" (or the window goes) within the promise.
    if [ "$took" -gt "${STOP_LIMIT_MS:-100}" ]; then
      over_the_promise "$way" "$took" check_stop "$way" "$name" "$@"
      return
    fi
  else
    # Polled through xprop and xwininfo, each a process of its own: their time counts.
    [ "$took" -le 1000 ] || fail "$way took $took ms to be answered"
    ended=$((stopped - started))
  fi
  check "$way stopped the restore, answered in $took ms${ended:+, ended in $ended ms}: NAME as it was, nothing left"
}

check_held_stop() {
  local way=$1 name=$2 took ended status=0 text
  shift 2
  printf 'old NAME' >"$name"
  rm -f "$PAUSE_HELD"
  start_window "$@"
  wait_focus "$win" || fail "the window did not get the focus"
  click "$win" 216 100  # EXEC
  wait_for "the hold of the restore's thread" test -e "$PAUSE_HELD" || fail "the restore was not held"
  read -r took ended < <("$STOP_PROBE" "$win" "$way" 0) || fail "$way: the window did not answer within 60 s"
  if [ "$way" = escape ]; then
    text=$(dismiss_message)
    case $text in
      '"RESTORE STOPPED\012'*'\012FILE NOT RESTORED"') ;;
      *) fail "Escape during a held restore showed $text" ;;
    esac
    end_window exit
  else
    WINDOW_WAIT_SECONDS=$((${WINDOW_WAIT_SECONDS:-60} * 2)) wait_ended "$pid" "$way" || status=$?
    [ "$status" -eq 0 ] || fail "$way during a held restore ended the program with status $status"
  fi
  [ "$(cat "$name")" = "old NAME" ] || fail "$way during a held restore changed NAME"
  ! ls -a "$(dirname "$name")" | grep -q '^knitbox-' || fail "$way during a held restore left a file"
  if [ "$took" -gt "${STOP_LIMIT_MS:-100}" ]; then
    over_the_promise "$way" "$took" check_held_stop "$way" "$name" "$@"
    return
  fi
  check "$way answered in $took ms while the restore's thread was held; it ended in $ended ms: NAME as it was, nothing left"
}

# A stop answered later than the promise, once: the promise is of the median and the
# 95th percentile, and on a machine at load 12 the scheduler alone may keep the
# window's thread, the X server and the probe from their turns for longer than 100 ms
# now and then. The same stop is made again; a window that waits on anything of its
# own (the disk, the restore) misses it again and fails.
over_the_promise() {
  local way=$1 took=$2
  shift 2
  [ -z "${_stop_again:-}" ] || fail "$way took $took ms to be answered, twice over ${STOP_LIMIT_MS:-100} ms"
  echo "NOTE: $way took $took ms to be answered; the same stop once more"
  _stop_again=yes "$@"
}
