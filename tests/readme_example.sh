#!/usr/bin/env bash
# README's first schedule, saved as it stands there, gives the output README shows.
# Usage: readme_example.sh ROSTRIX README.md
set -euo pipefail
rostrix=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first two code blocks after the heading: the schedule, then the run and its output.
awk '/^### Your first schedule/ { on = 1 } on && /^```/ { block++; next }
     on && block == 1 { print > "'"$work"'/schedule" }
     on && block == 3 { print > "'"$work"'/run" }
     block >= 4 { exit }' "$readme"
iconv -f UTF-8 -t CP932 < "$work/schedule" > "$work/SCHEDULE.txt"
command=$(head -n 1 "$work/run")
range=${command#\$ rostrix }
tail -n +2 "$work/run" > "$work/expected"
(cd "$work" && "$rostrix" "$range") | iconv -f CP932 -t UTF-8 > "$work/got"
diff -u "$work/expected" "$work/got"
echo "README's example: $(wc -l < "$work/got") lines as shown"
