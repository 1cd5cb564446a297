#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping those already
# there, and lets this machine run 32-bit x86 programs. Runs as root on Debian 12;
# "apt-get update" runs once, and only when something is missing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config       # the build
  libgtest-dev                    # GoogleTest, the unit and end-to-end test framework
  libfltk1.3-dev                  # FLTK, knitbox's window on Linux
  libfontconfig-dev               # fontconfig: which installed face draws Japanese
  fonts-ipafont-gothic            # a Japanese face, as a Japanese desktop has one
  clang libclang-rt-14-dev        # clang's libFuzzer, for the fuzz target
  xvfb xfonts-base openbox xdotool  # a headless X display and its fonts, a window manager, synthetic input
  x11-apps x11-utils imagemagick  # xwd, xwininfo, xprop and convert, to look at the window
  x11-xserver-utils               # xrdb: a dense screen's Xft.dpi for the window test
  g++-mingw-w64-x86-64-posix      # 64-bit Windows cross compiler (tested under wine)
  g++-mingw-w64-i686-posix        # 32-bit Windows cross compiler (the deliverables)
  g++-multilib                    # 32-bit Linux build of the logic's tests
  wine64                          # runs the 64-bit Windows build's tests
  wine32:i386                     # runs the 32-bit deliverables' tests
  qemu-user-static                # runs 32-bit programs where the kernel refuses them
  dpkg-dev lintian                # the Debian package's dependencies, and its check
  desktop-file-utils groff-base man-db  # checks of the desktop entry and the man pages
  python3-pefile unzip            # reading the Windows programs' resources back, the ZIPs
  xfsprogs btrfs-progs e2fsprogs  # file systems made for the restore's tests and benchmark
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # The 32-bit wine comes from Debian's i386 packages.
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  # Another apt (an unattended upgrade) may hold the package lock: wait for it.
  apt-get -o DPkg::Lock::Timeout=600 update
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

# 32-bit x86 programs (the 32-bit wine, the Linux i386 tests): a kernel built or booted
# without 32-bit support refuses them ("Exec format error"); then qemu's user-mode
# emulator is registered for them through binfmt_misc, for the whole machine, once per
# boot. The F flag keeps it usable inside any mount namespace.
probe=/usr/lib/wine/wine
emulator=/usr/bin/qemu-i386-static
binfmt=/proc/sys/fs/binfmt_misc
if ! "$probe" --version >/dev/null 2>&1; then
  [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
  if [ ! -e "$binfmt/qemu-i386" ]; then
    # The ELF header of a 32-bit x86 executable (class 1, little-endian, machine 3),
    # with the mask that lets executables and shared objects both match.
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":qemu-i386:M::$magic:$mask:$emulator:F" >"$binfmt/register"
    echo "Registered $emulator for 32-bit x86 programs"
  fi
fi
