#!/usr/bin/env bash
# The Windows deliverables are PE programs of the build's architecture: knitbox.exe
# for the GUI subsystem, knitboxc.exe and rostrix.exe for the console.
# Usage: check_pe.sh OBJDUMP KNITBOX_EXE ROSTRIX_EXE KNITBOXC_EXE
set -euo pipefail
objdump=$1
check() {
  local exe=$1 subsystem=$2 header
  header=$("$objdump" -p "$exe")
  grep -Eq "file format pei-(i386|x86-64)" <<<"$header" || { echo "FAIL: $exe is no PE program"; exit 1; }
  grep -Eq "^Subsystem[[:space:]]+0000000$subsystem" <<<"$header" ||
    { echo "FAIL: $exe subsystem"; exit 1; }
  echo "ok: $exe ($(grep -Eo 'pei-[a-z0-9-]+' <<<"$header" | head -n1))"
}
check "$2" 2  # GUI
check "$3" 3  # console
check "$4" 3  # console
