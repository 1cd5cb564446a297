#!/usr/bin/env bash
# Makes 32-bit x86 programs, and so the 32-bit wine, runnable on this machine, and says
# what it did. A kernel without 32-bit support refuses them ("Exec format error"); then,
# as root, qemu's user-mode emulator is registered for them through binfmt_misc (the F
# flag keeps it usable inside any mount namespace). Idempotent. Exit status 0 when
# 32-bit programs run, 1 with the reason on standard error when they cannot be made to.
set -uo pipefail
probe=/usr/lib/wine/wine
emulator=/usr/bin/qemu-i386-static
binfmt=/proc/sys/fs/binfmt_misc

runs() { "$probe" --version >/dev/null 2>&1; }
no() { echo "32-bit programs cannot run here: $*" >&2; exit 1; }

[ -x "$probe" ] || no "$probe is missing (scripts/deps.sh installs wine32:i386)"
if runs; then
  echo "32-bit programs run here"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || no "the kernel refuses them, and only root can register an emulator"
[ -x "$emulator" ] || no "$emulator is missing (scripts/deps.sh installs qemu-user-static)"
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || no "binfmt_misc cannot be mounted"
  echo "mounted binfmt_misc"
fi
if [ ! -e "$binfmt/qemu-i386" ]; then
  # The ELF header of a 32-bit x86 executable (class 1, little-endian, machine 3),
  # with the mask that lets executables and shared objects both match.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf '%s' ":qemu-i386:M::$magic:$mask:$emulator:F" >"$binfmt/register" ||
    no "registering $emulator with binfmt_misc failed"
  echo "registered $emulator for 32-bit x86 programs"
fi
runs || no "the kernel still refuses them with $emulator registered"
echo "32-bit programs run here, under $emulator (slowly)"
