#!/usr/bin/env bash
# Says how this machine runs a 32-bit x86 program: prints "native" or "qemu" (through
# qemu-i386 registered with binfmt_misc, which scripts/deps.sh does where the kernel
# refuses 32-bit programs). Exit status 1, with the reason on standard error, when the
# program does not run at all. Changes nothing.
# Usage: how_32bit_runs.sh [PROGRAM]   (the 32-bit wine's loader by default)
set -uo pipefail
source "$(dirname "$0")/../../scripts/wine.sh"
probe=${1:-$WINE_DIR/wine}
qemu=$QEMU_I386_ENTRY

[ -x "$probe" ] || {
  echo "$probe is missing (scripts/deps.sh installs the 32-bit wine, wine32:i386)" >&2
  exit 1
}
if kernel_refuses_32bit "$probe"; then
  echo "the kernel refuses 32-bit programs, and no emulator is registered for them" \
    "(scripts/deps.sh registers qemu-i386, as root)" >&2
  exit 1
fi
if [ -e "$qemu" ] && head -n1 "$qemu" | grep -qx enabled; then
  echo "qemu ($(sed -n 's/^interpreter //p' "$qemu"))"
else
  echo native
fi
