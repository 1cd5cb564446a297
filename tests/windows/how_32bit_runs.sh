#!/usr/bin/env bash
# Says how this machine runs 32-bit x86 programs, the 32-bit wine among them: prints
# "native" or "qemu" (through qemu-i386 registered with binfmt_misc, which
# scripts/deps.sh does where the kernel refuses them). Exit status 1, with the reason
# on standard error, when they do not run at all. Changes nothing.
set -uo pipefail
probe=/usr/lib/wine/wine
qemu=/proc/sys/fs/binfmt_misc/qemu-i386

[ -x "$probe" ] || { echo "$probe is missing (scripts/deps.sh installs wine32:i386)" >&2; exit 1; }
if ! "$probe" --version >/dev/null 2>&1; then
  echo "the kernel refuses 32-bit programs, and no emulator is registered for them" \
    "(scripts/deps.sh registers qemu-i386, as root)" >&2
  exit 1
fi
if [ -e "$qemu" ] && head -n1 "$qemu" | grep -qx enabled; then
  echo qemu
else
  echo native
fi
