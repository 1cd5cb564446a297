#!/usr/bin/env bash
# The 32-bit wine as the tests run it: wine32.sh PROGRAM ARGS...
#
# Where the kernel runs 32-bit code itself, this is the plain loader. Where it runs it
# only under qemu-i386 (KNITROST_WINE32=qemu, which scripts/test.sh sets), qemu's wine
# now and then crashes on its own, so there:
# - programs start without "wineboot --init": it starts services the tests never use,
#   tends to crash under qemu, and then leaves every later program of the session
#   waiting minutes for it. The prefix is made beforehand (wine_prefix.sh).
# - a run that dies of such a crash (qemu's, or wine's loader's or client's own
#   message, or no end within its time) is run again, three runs at most; a run that
#   ends with a result, right or wrong, never is. Its output is held back until the
#   last run, so that a repeated run's output is not doubled.
# - when qemu keeps crashing, or the stage's time budget is spent
#   (KNITROST_WINE32_DEADLINE, in seconds since the epoch), it exits 77, which ctest
#   reports as a test not run, with the reason on standard error.
set -uo pipefail
loader=${KNITROST_WINE32_LOADER:-/usr/lib/wine/wine}  # another loader for trying the wrapper
[ "${KNITROST_WINE32:-native}" = qemu ] || exec "$loader" "$@"

case "${1:-}" in
  wineboot) ;;
  *)
    if [ -n "${WINEPREFIX:-}" ] && [ ! -e "$WINEPREFIX/.made-under-qemu" ]; then
      echo "not run: there is no whole wine prefix (see wine_prefix_ready)" >&2
      exit 77
    fi
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}wineboot.exe=d"
    # A death test starts the program again for each case, two minutes each under
    # qemu; they run in the Linux i386 build and under wine64.
    export GTEST_FILTER="${GTEST_FILTER:--*DeathTest*}"
    ;;
esac
# qemu's own crash, or the wine loader or client losing its footing under it: none of
# these is a result of the program under test.
crash='qemu: uncaught target signal|could not load kernel32.dll|stack smashing detected|wine client error'
per_run=${KNITROST_WINE32_RUN_SECONDS:-1200}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for run in 1 2 3; do
  now=$(date +%s)
  left=$((${KNITROST_WINE32_DEADLINE:-$((now + per_run))} - now))
  if ((left <= 0)); then
    echo "not run: the time budget of the 32-bit stage is spent, before: $*" >&2
    exit 77
  fi
  limit=$((left < per_run ? left : per_run))
  timeout --kill-after=10 "$limit" "$loader" "$@" >"$out" 2>"$err"
  status=$?
  why=
  if ((status == 124 || status == 137)); then
    why="killed, or no end within $limit s"
  elif ((status != 0)) && grep -aqE "$crash" "$err"; then
    # -a: a crashing wine may leave binary bytes in its output, on which grep would
    # say only "binary file matches" and name nothing.
    why=$(grep -a -m1 -oE "$crash" "$err" | head -n1)
    why=${why:-a crash}
  fi
  if [ -z "$why" ]; then
    cat "$out"
    cat "$err" >&2
    exit "$status"
  fi
  echo "wine32.sh: run $run of $* died under qemu ($why)" >&2
  # What the crashed run left in the wine session goes with it, before the next run
  # starts: a server still ending its session would take the next run with it.
  "$(dirname "$loader")/wineserver" -k 2>/dev/null
  timeout 60 "$(dirname "$loader")/wineserver" -w 2>/dev/null
done
echo "not run: qemu's 32-bit wine crashed three times in a row on: $*" >&2
exit 77
