#!/usr/bin/env bash
# The 32-bit wine wrapper's decisions under qemu, with a scripted loader in place of
# wine: a run that dies of a crash is run again, even when the crash left binary bytes
# in its output; three crashes in a row make the test "not run" (77); a run that ends
# with a result, right or wrong, is never run again.
# Usage: wine32_wrapper_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The loader plays the outcomes listed in $work/script, one line per run:
# "crash" (wine's client error among binary bytes), "pass" or "wrong".
cat >"$work/wine" <<'LOADER'
#!/usr/bin/env bash
dir=$(dirname "$0")
outcome=$(head -n1 "$dir/script")
sed -i 1d "$dir/script"
echo run >>"$dir/runs"
case $outcome in
  crash) printf 'junk\0\001wine client error:30: partial write\0\n' >&2; exit 5 ;;
  pass) echo "all passed"; exit 0 ;;
  wrong) echo "1 test failed"; exit 1 ;;
esac
LOADER
printf '#!/bin/sh\nexit 0\n' >"$work/wineserver"
chmod +x "$work/wine" "$work/wineserver"
mkdir "$work/prefix"
touch "$work/prefix/.made-under-qemu"

# OUTCOMES EXPECTED_STATUS EXPECTED_RUNS
check() {
  printf '%s\n' $1 >"$work/script"
  rm -f "$work/runs"
  local status=0
  KNITROST_WINE32=qemu KNITROST_WINE32_LOADER="$work/wine" WINEPREFIX="$work/prefix" \
    bash "$here/wine32.sh" program.exe >"$work/out" 2>"$work/err" || status=$?
  local runs
  runs=$(wc -l <"$work/runs")
  [ "$status" = "$2" ] && [ "$runs" = "$3" ] ||
    fail "$1: status $status after $runs runs, not $2 after $3: $(tr -d '\0' <"$work/err")"
  echo "ok: $1 -> status $status after $runs runs"
}
check "crash crash pass" 0 3
check "crash wrong" 1 2
check "wrong" 1 1
check "crash crash crash" 77 3
grep -q '^not run: ' "$work/err" || fail "no reason given for a test not run"
