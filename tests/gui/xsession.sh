# Sourced by the window's scripts: a headless X display with a window manager, and
# clean-up of only the processes started here.
#   start_x            starts Xvfb (screen X_SCREEN, 1024x768x24 by default) and
#                      openbox, exports DISPLAY
#   stop_x             stops them (and anything registered with track_pid)
#   wait_window NAME   waits for a visible window titled NAME, prints its id
#   wait_gone NAME     waits until no visible window is titled NAME
# Both wait WINDOW_WAIT_SECONDS at most (60 by default).
#   click WINDOW X Y   clicks at a point of the window's client area
#   outer_size WINDOW  prints the window's size with its frame, as WxH
#   wait_focus WINDOW  waits until the window has the keyboard focus
#   appears_within NAME SECONDS   whether a window titled NAME shows within SECONDS
#   make_pieces DIR    writes DIR/kept.bin (300,001 random bytes) and its pieces
#                      DIR/data.bin.01 .. .04, as the Unix divider writes them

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
  # it has announced itself on the root window.
  openbox --sm-disable >/dev/null 2>&1 &
  track_pid $!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "FAIL: openbox did not start within 30 s" >&2
  return 1
}

stop_x() {
  local i pid
  # Last started first: the programs, then the window manager, then the display.
  for ((i = ${#_x_pids[@]} - 1; i >= 0; i--)); do
    pid=${_x_pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  _x_pids=()
}

wait_window() {
  local id limit=${WINDOW_WAIT_SECONDS:-60}
  id=$(timeout "$limit" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || true
  [ -n "$id" ] || { echo "FAIL: no window titled $1 within $limit s" >&2; return 1; }
  echo "$id"
}

wait_gone() {
  local _ limit=${WINDOW_WAIT_SECONDS:-60}
  for _ in $(seq $((limit * 10))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "FAIL: the window titled $1 is still there after $limit s" >&2
  return 1
}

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
wait_focus() {
  local _
  for _ in $(seq $((${WINDOW_WAIT_SECONDS:-60} * 10))); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    xdotool windowactivate "$1" 2>/dev/null || true
    sleep 0.1
  done
  echo "FAIL: window $1 never got the keyboard focus" >&2
  return 1
}

# True when a visible window titled NAME appears within SECONDS: for checks that
# something does not happen, which can only wait a while and look.
appears_within() { timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

make_pieces() {
  head -c 300001 /dev/urandom >"$1/kept.bin"
  cp "$1/kept.bin" "$1/data.bin"
  (cd "$1" && split -d -a 2 --numeric-suffixes=1 -b 100000 data.bin data.bin. && rm data.bin)
}
