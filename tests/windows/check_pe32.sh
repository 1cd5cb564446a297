#!/usr/bin/env bash
# The 32-bit deliverables exist and are PE32 programs for i386, for the GUI and the
# console subsystems. They cannot run here. Usage: check_pe32.sh BUILD_WINDOWS_X86
set -euo pipefail
dir=$1
check() {
  local exe=$1 subsystem=$2 header
  [ -f "$exe" ] || { echo "FAIL: $exe missing (build the windows-x86 preset)"; exit 1; }
  header=$(i686-w64-mingw32-objdump -p "$exe")
  grep -q "file format pei-i386" <<<"$header" || { echo "FAIL: $exe is not PE32 i386"; exit 1; }
  grep -Eq "^Subsystem[[:space:]]+0000000$subsystem" <<<"$header" ||
    { echo "FAIL: $exe subsystem"; exit 1; }
  echo "ok: $exe"
}
check "$dir/restore/knitbox.exe" 2  # GUI
check "$dir/tally/rostrix.exe" 3    # console
