#!/usr/bin/env bash
# Installs the Debian packages that one job needs, skipping those already there.
# Runs as root on Debian 12; "apt-get update" runs once, and only when something is
# missing.
#
# Usage: deps.sh [demo|package|test]   (test, the default, is everything)
#   demo     the release programs: the compiler, CMake, FLTK and fontconfig. Changes
#            nothing else on the machine.
#   package  the packages: the demo's, the Windows cross compilers, dpkg's tools.
#   test     every build and test: the above, wine, the 32-bit wine and the rest. Where
#            the kernel refuses 32-bit x86 programs, this also registers a current qemu
#            for them (below).
set -euo pipefail
job=${1:-test}

demo=(
  g++ cmake make pkg-config       # the build
  libfltk1.3-dev                  # FLTK, knitbox's window on Linux
  libfontconfig-dev               # fontconfig: which installed face draws Japanese
  libacl1-dev libattr1-dev        # libacl and libattr: a restored file keeps its ACLs and attributes
)
package=(
  "${demo[@]}"
  libgtest-dev                    # GoogleTest: the default build configures the tests
  g++-mingw-w64-x86-64-posix      # 64-bit Windows cross compiler
  g++-mingw-w64-i686-posix        # 32-bit Windows cross compiler (the deliverables)
  dpkg-dev                        # dpkg-shlibdeps: the Debian package's dependencies
)
test=(
  "${package[@]}"
  fonts-ipafont-gothic            # Japanese faces, as a Japanese desktop has them
  fonts-vlgothic fonts-noto-cjk   #   (the window's stand-in faces are checked on each)
  clang libclang-rt-14-dev        # clang's libFuzzer, for the fuzz target
  xvfb xfonts-base openbox xdotool  # a headless X display and its fonts, a window manager, synthetic input
  x11-apps x11-utils imagemagick  # xwd, xwininfo, xprop and convert, to look at the window
  x11-xserver-utils               # xrdb: a dense screen's Xft.dpi for the window test
  wine64                          # runs the 64-bit Windows build's tests
  wine32:i386                     # runs the 32-bit deliverables' tests
  lintian                         # the Debian package's check
  desktop-file-utils groff-base man-db  # checks of the desktop entry and the man pages
  python3-pefile unzip            # reading the Windows programs' resources back, the ZIPs
  xfsprogs btrfs-progs e2fsprogs  # file systems made for the restore's tests and benchmark
  bindfs                          # a FUSE file system with no files without a name (as vfat): the window's test of a named new file
  acl attr                        # getfacl/setfacl, getfattr/setfattr: what a restore keeps
  locales                         # ja_JP.UTF-8, in which wine runs as a Japanese Windows (code page 932)
)
case "$job" in
  demo) packages=("${demo[@]}") ;;
  package) packages=("${package[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: deps.sh [demo|package|test]" >&2
    exit 2
    ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
export DEBIAN_FRONTEND=noninteractive
updated=
apt_update() {
  [ -n "$updated" ] && return
  # Another apt (an unattended upgrade) may hold the package lock: wait for it.
  apt-get -o DPkg::Lock::Timeout=600 update
  updated=1
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # The 32-bit wine comes from Debian's i386 packages; only the test job adds them.
  if [ "$job" = test ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt_update
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
[ "$job" = test ] || exit 0

# Wine takes its ANSI code page from the locale: in ja_JP.UTF-8 it is 932, as on a
# Japanese Windows, for the test of Japanese names in the Windows console program.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi

# 32-bit x86 programs (the 32-bit wine, the Linux i386 tests): a kernel built or booted
# without 32-bit support refuses them ("Exec format error", status 126). There they run
# through qemu's user-mode emulator, registered for them with binfmt_misc for the whole
# machine. Debian 12's own qemu (7.2) crashes the 32-bit wine often and runs it slowly;
# the qemu of Debian's bookworm-backports suite (10.0 and later) runs it reliably, so
# that one is installed, from the same mirror apt already uses, for that package alone.
source "$(dirname "$0")/wine.sh"
probe=$WINE_DIR/wine
emulator=/usr/bin/qemu-i386
entry=$QEMU_I386_ENTRY
binfmt=$(dirname "$entry")
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
# An entry left by an earlier run would answer for the kernel: set it aside while the
# kernel itself is asked.
was_enabled=
if [ -e "$entry" ] && head -n1 "$entry" | grep -qx enabled; then
  was_enabled=1
  echo 0 >"$entry"
fi
if ! kernel_refuses_32bit "$probe"; then
  # The kernel runs 32-bit programs itself (or the probe failed for another reason,
  # which is no cause to change the machine): leave everything as it was.
  [ -z "$was_enabled" ] || echo 1 >"$entry"
  exit 0
fi

backports=/etc/apt/sources.list.d/knitrost-bookworm-backports.sources
if ! grep -rqs '^[^#]*bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The mirror of the machine's own bookworm suite, whichever form its list takes.
  mirror=$(grep -rhoE '^URIs: *\S+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '{print $2}' | grep -v security | head -n1 || true)
  [ -n "$mirror" ] || mirror=$(grep -hoE '^deb +\S+' /etc/apt/sources.list 2>/dev/null |
    awk '{print $2}' | grep -v security | head -n1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" >"$backports"
  updated=
  apt_update
fi
# Backports are never chosen by default: name the suite for this one package.
if ! dpkg-query -W -f='${Version}' qemu-user 2>/dev/null | grep -q bpo; then
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends qemu-user/bookworm-backports
fi

# The ELF header of a 32-bit x86 executable (class 1, little-endian, machine 3), with
# the mask that lets executables and shared objects both match. The F flag keeps the
# emulator usable inside any mount namespace.
if [ -e "$entry" ] && ! grep -qx "interpreter $emulator" "$entry"; then
  echo -1 >"$entry" # another emulator's entry (Debian 12's qemu): replaced
fi
if [ -e "$entry" ]; then
  echo 1 >"$entry"
else
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf '%s' ":qemu-i386:M::$magic:$mask:$emulator:F" >"$binfmt/register"
fi
echo "32-bit x86 programs run through $("$emulator" --version | head -n1)"
