#!/usr/bin/env bash
# Runs every example of rostrix's man page table of day lines through rostrix, and
# checks that rostrix does what the page says: the page and the program cannot drift
# apart. Each example follows "YEAR=2025" and "APR"; the range is April 2025.
# Usage: rostrix_man_examples.sh ROSTRIX MAN_PAGE_SOURCE
set -euo pipefail
rostrix=$(realpath "$1")
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The table's rows: the line as troff writes it, a tab, what the page says.
rows=$(sed -n '/layout-examples-begin/,/layout-examples-end/p' "$page" |
  sed -n '/^_$/,/^\.TE$/p' | sed '1d;$d')
[ "$(wc -l <<<"$rows")" -ge 10 ] || fail "no table of examples in $page"

count=0
while IFS=$'\t' read -r line says; do
  # The page's notation back to bytes: unpaddable blanks, tabs, inner line ends,
  # and a file that ends without a line end.
  text=${line//'\ '/ }
  text=${text//<TAB>/$'\t'}
  text=${text//<LF>/$'\n'}
  ending=$'\n'
  if [[ $text == *'<EOF>' ]]; then
    text=${text%<EOF>}
    ending=
  fi
  printf 'YEAR=2025\nAPR\n%s%s' "$text" "$ending" | iconv -f UTF-8 -t CP932 >"$work/SCHEDULE.txt"
  # A terminal of its own, so that the messages rostrix writes to the terminal are
  # read with the rest; on a terminal it writes UTF-8.
  (cd "$work" && script -qec "$rostrix 20250401,20250430" /dev/null </dev/null) |
    tr -d '\r' >"$work/out" || true
  out=$(cat "$work/out")
  case $says in
    "listed as "*)
      for code in ${says#listed as }; do
        [ "$code" = and ] && continue
        grep -q "^20250401 TUE $code\$" <<<"$out" || fail "'$line': not listed as $code: $out"
      done ;;
    "a day without a code")
      grep -q '^20250401' <<<"$out" && fail "'$line': listed: $out"
      grep -q '経過日数=1 ' <<<"$out" || fail "'$line': not one elapsed day: $out" ;;
    ignored)
      grep -q '集計範囲はschedule.txtに含まれない' <<<"$out" || fail "'$line': not ignored: $out" ;;
    "stops: "*)
      [[ $out == "${says#stops: }"* ]] || fail "'$line': does not stop with '${says#stops: }': $out" ;;
    *) fail "the page says '$says' of '$line', which this test cannot check" ;;
  esac
  count=$((count + 1))
done <<<"$rows"
echo "ok: rostrix does what its man page says of all $count example lines"
