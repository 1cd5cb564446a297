#!/usr/bin/env bash
# knitbox's window module is a boundary: it shows the program one name, knitbox_window;
# everything of the engine, the file layer and the text and layout libraries that it
# calls is the program's, found there, and not a second copy in the module.
# Usage: module_boundary.sh PROGRAM MODULE
set -euo pipefail
program=$1 module=$2
fail() { echo "FAIL: $*"; exit 1; }

exported=$(nm -D --defined-only "$module" | awk '{ print $3 }')
[ "$exported" = knitbox_window ] || fail "the module exports more than knitbox_window:
$exported"

names() { nm -D "$@" | awk '{ print $NF }' | sort -u; }
offered=$(names --defined-only "$program")
wanted=$(names --undefined-only "$module" | c++filt | grep -E '^(restore|platform|vcl)::' || true)
[ -n "$wanted" ] || fail "the module calls nothing of the program's: is it linked whole?"
missing=$(comm -23 <(names --undefined-only "$module" | grep -E '^_ZN(K)?[0-9]+(restore|platform|vcl)' ) <(echo "$offered"))
[ -z "$missing" ] || fail "the module calls what the program does not offer: $(echo "$missing" | c++filt)"

# A function or datum the program holds, defined in the module too, would be a second
# copy with state of its own (inline functions, weak in both, are alike everywhere).
strong=$(nm -D --defined-only "$program" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort -u)
twice=$(comm -12 <(echo "$strong" | grep -E '^_ZN(K)?[0-9]+(restore|platform|vcl)') \
                 <(nm --defined-only "$module" | awk '{ print $3 }' | sort -u))
[ -z "$twice" ] || fail "defined in both the program and the module: $(echo "$twice" | c++filt)"
echo "ok: the module exports knitbox_window alone and takes $(echo "$wanted" | wc -l) names from the program"
