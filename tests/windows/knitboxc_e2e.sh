#!/usr/bin/env bash
# knitboxc.exe, knitbox --restore for the Windows console, under wine as a Japanese
# Windows runs it (code page 932): a set with a Japanese name restored, its names
# byte-exact on redirected standard output and error, shown right in a console (a
# terminal here), with the progress line there only; a failing set and a usage error
# with their statuses.
# Usage: knitboxc_e2e.sh KNITBOXC_EXE WINE_LOADER   (with ctest's wine environment)
set -euo pipefail
exe=$(realpath "$1")
wine=$2
work=$(mktemp -d)
trap '"$WINESERVER" -k 2>/dev/null; rm -rf "$work"' EXIT
# The prefix's wine server is kept up while this script runs its programs one after
# another: left to itself it ends 3 s after its last program, and one that connects in
# that moment is dropped ("wine client error: recvmsg: Connection reset by peer").
# It holds only this script's files, never the test's output, and ends with it.
"$WINESERVER" -p </dev/null >/dev/null 2>&1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
check() { echo "ok: $*"; }
export LC_ALL=ja_JP.UTF-8
unset DISPLAY

# The Japanese name as Windows programs of code page 932 see it, and as Linux stores it.
name=テスト
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
cd "$work"
printf 'first ' >"$name.01"
printf 'second' >"$name.02"
printf 'A' >"${name}2.01"
mkdir "${name}2.02"  # a piece that is no file: READ ERROR

# Redirected, as a script runs it: the bytes as they are.
status=0
"$wine" "$exe" --restore "$name.02" "${name}2.01" >out 2>err || status=$?
[ "$status" = 1 ] || fail "status $status for a restored and a failing set (want 1)"
[ "$(cat "$name")" = "first second" ] || fail "the Japanese set was not restored: $(cat "$name" 2>&1)"
[ ! -e "${name}2" ] || fail "the failing set's NAME was made"
cmp -s out <(cp932 "$name.01 $name.02 ") ||
  fail "standard output: $(od -c out | head -n3)"
expected=$(printf 'knitbox: FILE RESTORED\nknitbox: SIZE =12 BYTES\nknitbox: '; cp932 "$name"
  printf ': restored from 2 pieces\n'
  printf 'knitbox: READ ERROR\nknitbox: '; cp932 "${name}2.02"
  printf '\nknitbox: FILE NOT RESTORED\n'; printf 'x')
expected=${expected%x}
# Then the system's reason, in the system's words (wine's, in its language).
bytes=$(printf '%s' "$expected" | wc -c)
head -c "$bytes" err | cmp -s - <(printf '%s' "$expected") ||
  fail "standard error: $(od -c err | head -n6)"
tail -c +"$((bytes + 1))" err | LC_ALL=C grep -aq "^knitbox: $(cp932 "${name}2.02"): ." ||
  fail "no reason after the lines: $(od -c err | tail -n4)"
check "two sets from one call: status 1, the good one restored, names in code page 932, the reason"

# In a console (a terminal): the names shown as the characters they are, the progress
# line, then the messages.
rm "$name"
script -qfec "\"$wine\" \"$exe\" -r \"$name.01\"" /dev/null >console 2>&1 ||
  fail "in a console: status $? $(cat console)"
grep -aF "$name.01" console >/dev/null || fail "the console does not show $name.01: $(od -c console | head)"
grep -aF "% of 12 bytes  $name.0" console >/dev/null || fail "no progress line: $(od -c console | head)"
grep -aF "knitbox: SIZE =12 BYTES" console >/dev/null || fail "no message in the console"
[ "$(cat "$name")" = "first second" ] || fail "not restored from the console"
check "in a console: the Japanese name shown, the progress line, the messages"

status=0
"$wine" "$exe" --restore >out 2>err || status=$?
[ "$status" = 2 ] || fail "status $status for no PIECE (want 2)"
grep -F "knitbox: --restore needs at least one PIECE" err >/dev/null || fail "usage: $(cat err)"
check "no PIECE: status 2"
