#!/usr/bin/env bash
# Creates (or updates) the wine prefix named by WINEPREFIX and waits until wine is
# idle. Usage: wine_prefix.sh WINE_LOADER
#
# Under qemu (KNITROST_WINE32=qemu) only the prefix's files and registry are made
# ("wineboot --update"), without the services that a session's start runs and the
# tests never use: under qemu they cost minutes and crash. The session's own start
# ("wineboot --init") still crashes there more often than not, and makes the loader's
# status meaningless, so the prefix is judged by what it holds, and made again (three
# times at most, within the stage's time budget) when it is not whole; exit status 77,
# a test not run, when it never is.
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
whole() {
  [ -s "$WINEPREFIX/system.reg" ] && [ -s "$WINEPREFIX/user.reg" ] &&
    [ -e "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] &&
    [ "$(cat "$WINEPREFIX/.update-timestamp" 2>/dev/null)" = "$(stat -c %Y /usr/share/wine/wine.inf)" ]
}
for run in 1 2 3; do
  whole && break
  left=$((${KNITROST_WINE32_DEADLINE:-$(($(date +%s) + 1800))} - $(date +%s)))
  if ((left <= 0)); then
    echo "not run: the time budget of the 32-bit stage was spent making the wine prefix" >&2
    exit 77
  fi
  echo "making the prefix under qemu, run $run (at most $((left < 1800 ? left : 1800)) s)"
  timeout --kill-after=10 $((left < 1800 ? left : 1800)) /usr/lib/wine/wine wineboot --update ||
    echo "wineboot ended with status $? (the prefix is judged by what it holds)"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
done
if ! whole; then
  echo "not run: qemu's 32-bit wine could not make a whole wine prefix in three runs" >&2
  exit 77
fi
echo "ok: wine prefix $WINEPREFIX ($WINEARCH, under qemu)"
