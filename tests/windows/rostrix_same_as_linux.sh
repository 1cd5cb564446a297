#!/usr/bin/env bash
# rostrix.exe under wine against the Linux rostrix on the same schedules: the same
# standard output, standard error and exit status, but for the line ends, since the
# Windows C runtime writes each line feed as CR LF in text mode. Neither run has a
# console here, so console messages become the notice on standard output in both, and
# their texts go to standard error. The Linux run is in the C locale, whose own texts are
# the CP932 bytes that Windows writes into a file (a Japanese or UTF-8 locale would
# have Linux write them in its own characters).
# Usage: rostrix_same_as_linux.sh ROSTRIX_EXE LINUX_ROSTRIX WINE_LOADER
# (with ctest's wine environment)
set -euo pipefail
exe=$(realpath "$1")
linux=$(realpath "$2")
wine=$3
here=$(cd "$(dirname "$0")" && pwd)
examples=$(cd "$here/../../examples" && pwd)
[ -x "$linux" ] || { echo "no Linux rostrix to compare with at $linux (LINUX_ROSTRIX)" >&2; exit 1; }
work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
# The prefix's wine server is kept up while this script runs its programs one after
# another: left to itself it ends 3 s after its last program, and one that connects in
# that moment is dropped ("wine client error: recvmsg: Connection reset by peer").
# It holds only this script's files, never the test's output, and ends with it.
"$WINESERVER" -p </dev/null >/dev/null 2>&1

passed=0
failed=0
# compare NAME SCHEDULE_FILE_OR_EMPTY ARGS...
compare() {
  local name=$1 schedule=$2
  shift 2
  rm -rf "$work/case" && mkdir "$work/case"
  [ -n "$schedule" ] && cp "$schedule" "$work/case/SCHEDULE.txt"
  local ls=0 ws=0
  (cd "$work/case" && LC_ALL=C setsid "$linux" "$@" </dev/null >"$work/l.out" 2>"$work/l.err") || ls=$?
  (cd "$work/case" && setsid "$wine" "$exe" "$@" </dev/null >"$work/w.out" 2>"$work/w.err") || ws=$?
  sed -i 's/\r$//' "$work/w.out" "$work/w.err"
  if [ "$ls" = "$ws" ] && cmp -s "$work/l.out" "$work/w.out" && cmp -s "$work/l.err" "$work/w.err"; then
    passed=$((passed + 1))
    echo "ok: $name (status $ls)"
  else
    failed=$((failed + 1))
    echo "FAIL: $name: status $ls vs $ws"
    diff <(od -c "$work/l.out") <(od -c "$work/w.out") | head -10 || true
    diff "$work/l.err" "$work/w.err" | head -5 || true
  fi
}

schedule() { printf "$2" >"$work/$1"; echo "$work/$1"; }

compare "sample year" "$examples/SCHEDULE.txt" 20250401,20260331
compare "sample month" "$examples/SCHEDULE.txt" 20250501,20250531
compare "no argument" "$examples/SCHEDULE.txt"
compare "not two numbers" "$examples/SCHEDULE.txt" 20250401
compare "no schedule file" "" 20250401,20260331
compare "start before the file year" "$examples/SCHEDULE.txt" 20240401,20250331
compare "gap" "$(schedule gap 'YEAR=2023\r\nAPR\r\n01 WORK\r\n03 WORK\r\n')" 20230401,20230430
compare "two status codes" "$(schedule two 'YEAR=2023\nAPR\n01 WORK\n   NOWK\n')" 20230401,20230430
compare "day number 00" "$(schedule d00 'YEAR=2023\nAPR\n00 WORK\n')" 20230401,20230430
compare "no day in range" "$examples/SCHEDULE.txt" 20300101,20301231
compare "calendar's abnormal end" "$(schedule feb 'YEAR=2023\nFEB\n29 WORK\n')" 20230201,20230331
compare "0x1A ends the file" "$(schedule eof 'YEAR=2023\nAPR\n01 WORK\n\032\n02 WORK\n')" 20230401,20230430
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
