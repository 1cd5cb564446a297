#!/usr/bin/env bash
# Creates (or updates) the wine prefix named by WINEPREFIX and waits until wine is
# idle. Usage: wine_prefix.sh WINE_LOADER
#
# Under qemu (KNITROST_WINE32=qemu) only the prefix's files and registry are made
# ("wineboot --update"), without the services that a session's start runs and the
# tests never use: under qemu they cost minutes and crash. The session's own start
# ("wineboot --init") still crashes there more often than not, and makes the loader's
# status meaningless, so the prefix counts as made when its registry is filled;
# otherwise it is made again (three times at most, within the stage's time budget);
# exit status 77, a test not run, when it never is.
set -euo pipefail
wine=$1
unset DISPLAY
if [ "${KNITROST_WINE32:-native}" != qemu ]; then
  "$wine" wineboot --init
  /usr/lib/wine/wineserver -w
  echo "ok: wine prefix $WINEPREFIX ($WINEARCH)"
  exit 0
fi

export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}services.exe,winedevice.exe,plugplay.exe,explorer.exe,svchost.exe,rpcss.exe=d"
# Made once for the tree: the mark is left only when wine said it finished.
ready=$WINEPREFIX/.made-under-qemu
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for run in 1 2 3; do
  [ -e "$ready" ] && break
  left=$((${KNITROST_WINE32_DEADLINE:-$(($(date +%s) + 1800))} - $(date +%s)))
  if ((left <= 0)); then
    echo "not run: the time budget of the 32-bit stage was spent making the wine prefix" >&2
    exit 77
  fi
  limit=$((left < 1800 ? left : 1800))
  echo "making the prefix under qemu, run $run (at most $limit s)"
  status=0
  timeout --kill-after=10 "$limit" /usr/lib/wine/wine wineboot --update >"$log" 2>&1 || status=$?
  cat "$log"
  # The loader may return while the setup it started still fills the registry: wait
  # for the session to end by itself, within the budget, before judging the prefix.
  left=$((${KNITROST_WINE32_DEADLINE:-$(($(date +%s) + 1800))} - $(date +%s)))
  timeout $((left > 10 ? left : 10)) /usr/lib/wine/wineserver -w 2>/dev/null || true
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  # A whole prefix's registry holds every class wine.inf registers: over a megabyte;
  # one whose setup died holds some tens of kilobytes.
  if [ "$(stat -c %s "$WINEPREFIX/system.reg" 2>/dev/null || echo 0)" -gt 1000000 ]; then
    touch "$ready"
  else
    echo "wineboot ended with status $status before the registry was filled"
  fi
done
if [ ! -e "$ready" ]; then
  echo "not run: qemu's 32-bit wine could not make the wine prefix in three runs" >&2
  exit 77
fi
echo "ok: wine prefix $WINEPREFIX ($WINEARCH, under qemu)"
