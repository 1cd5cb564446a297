# Sourced by bench/window_stop.sh and bench/window_repaint.sh: the loads knitbox's window
# is measured under, and how each build is started. Needs $work (the pieces' folder,
# big.01 to big.03), $knitbox, $BASELINE (for the build "baseline") and $loads.
#   quiet      nothing else
#   hogs       two processes that spin on the CPU
#   compilers  two g++ compiling the whole C++ library header, over and over
#   writer     another program writing 2 GiB files to the same file system, flushed
#   throttled  knitbox in a control group whose reads and writes of the disk are held
#              to THROTTLE_MB MB/s (20 by default): cgroup v2's io.max where the io
#              controller is there, else cgroup v1's blkio throttle (which holds the
#              flush knitbox asks for, not the kernel's own write-back)
#   start_load LOAD, stop_load   start and stop a load's processes
#   make_group, remove_group     the throttled load's control group (as root)
#   run_build BUILD LOAD         replaces the shell with BUILD (ours, baseline) started
#                                in $work with big.01, in the group for throttled

load_pids=()
group=

# Each load runs in a process group of its own (setsid), ended whole by its id.
start_load() {
  local work_file=$work/other
  case $1 in
    hogs)
      for _ in 1 2; do setsid bash -c 'while :; do :; done' & load_pids+=($!); done ;;
    compilers)
      for _ in 1 2; do
        setsid bash -c "while :; do echo '#include <bits/stdc++.h>' | g++ -O2 -x c++ -c - -o /dev/null; done" &
        load_pids+=($!)
      done ;;
    writer)
      setsid bash -c 'while :; do dd if=/dev/zero of="$1" bs=1M count=2048 conv=fsync status=none; done' \
        sh "$work_file" &
      load_pids+=($!) ;;
  esac
}

stop_load() {
  local p
  for p in "${load_pids[@]}"; do
    kill -- "-$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  load_pids=()
  rm -f "$work/other"
}

make_group() {
  # The disk under the pieces (a whole disk here; a partition's disk otherwise).
  local number device bps=$((${THROTTLE_MB:-20} * 1000000))
  number=$(stat -c %d "$work")
  device="$((number >> 8)):$((number & 255))"
  if grep -qw io /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
    group=/sys/fs/cgroup/knitbox-bench.$$
    mkdir "$group"
    echo "$device rbps=$bps wbps=$bps" >"$group/io.max"
  elif [ -w /sys/fs/cgroup/blkio ]; then
    group=/sys/fs/cgroup/blkio/knitbox-bench.$$
    mkdir "$group"
    echo "$device $bps" >"$group/blkio.throttle.read_bps_device"
    echo "$device $bps" >"$group/blkio.throttle.write_bps_device"
  else
    echo "no control group to throttle the disk with: the throttled load is left out" >&2
    loads=${loads//throttled/}
  fi
}

remove_group() { [ -z "$group" ] || rmdir "$group" 2>/dev/null || true; }

run_build() {
  local program=$knitbox
  [ "$1" = baseline ] && program=$BASELINE
  cd "$work"
  if [ "$2" = throttled ]; then
    exec sh -c 'echo $$ >"$1/cgroup.procs" && exec "$2" big.01' sh "$group" "$program" >/dev/null 2>&1
  fi
  exec "$program" big.01 >/dev/null 2>&1
}
