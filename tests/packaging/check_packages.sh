#!/usr/bin/env bash
# Checks what scripts/package.sh made, as a user would meet it: the install from
# source, the man pages and desktop entry, the Debian package, and the Windows ZIPs.
# Usage: check_packages.sh   (from anywhere; after scripts/package.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/wine.sh
version=$(sed -n 's/^project(knitbox-rostrix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
check() { echo "ok: $*"; }

# The sample's report, as the release build prints it: what every copy must print.
(cd examples && ../build/release/tally/rostrix 20250401,20260331 </dev/null >"$work/expected" 2>&1)
runs_sample() {  # PROGRAM FOLDER_WITH_SCHEDULE
  (cd "$2" && "$1" 20250401,20260331 </dev/null >"$work/got" 2>&1) || fail "$1 failed"
  cmp -s "$work/expected" "$work/got" || fail "$1 prints another report"
}

# 1. cmake --install into a staging folder.
stage=$work/stage
DESTDIR=$stage cmake --install build/release --prefix /usr >/dev/null
for f in bin/knitbox bin/rostrix lib/x86_64-linux-gnu/knitbox/knitbox-window.so share/man/man1/knitbox.1.gz share/man/man1/rostrix.1.gz \
         share/applications/knitbox.desktop share/icons/hicolor/scalable/apps/knitbox.svg \
         share/icons/hicolor/48x48/apps/knitbox.png share/doc/rostrix/examples/SCHEDULE.txt \
         share/doc/rostrix/copyright share/doc/rostrix/changelog.gz \
         share/doc/knitbox/copyright share/doc/knitbox/changelog.gz \
         share/doc/knitbox-window/copyright share/doc/knitbox-window/changelog.gz; do
  [ -f "$stage/usr/$f" ] || fail "not installed: $f"
done
[ -z "$(find "$stage" -name 'README*')" ] || fail "the developers' README is installed"
runs_sample "$stage/usr/bin/rostrix" "$stage/usr/share/doc/rostrix/examples"
# The installed knitbox finds its window's module (without a display, FLTK is what
# fails: no server listens at :65000), and restores without a window.
(env DISPLAY=:65000 "$stage/usr/bin/knitbox" </dev/null >/dev/null 2>"$work/window" || true)
grep -q "Can't open display" "$work/window" || fail "the installed knitbox: $(cat "$work/window")"
printf 'one ' >"$work/set.01" && printf 'two' >"$work/set.02"
"$stage/usr/bin/knitbox" --restore "$work/set.01" >/dev/null 2>&1 || fail "the installed knitbox --restore"
[ "$(cat "$work/set")" = "one two" ] || fail "the installed knitbox --restore made $(cat "$work/set")"
check "installed where GNUInstallDirs puts things; the installed rostrix reports the sample," \
  "the installed knitbox finds its window and restores without one"

# 2. The man pages render without a warning, and the desktop entry is valid.
for page in knitbox rostrix; do
  zcat "$stage/usr/share/man/man1/$page.1.gz" >"$work/$page.1"
  warnings=$(groff -k -t -ww -z -man -Tutf8 "$work/$page.1" 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
  warnings=$(MANWIDTH=80 man -l "$work/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
done
desktop-file-validate "$stage/usr/share/applications/knitbox.desktop" || fail "desktop entry"
check "man pages lint clean; the desktop entry validates"

# 3. The Debian packages: rostrix, the console tool, and knitbox, the program with its
# command line, need nothing of X or FLTK; knitbox-window, the window, does.
for package in knitbox knitbox-window rostrix; do
  deb=dist/${package}_${version}_amd64.deb
  [ -f "$deb" ] || fail "no $deb"
  depends=$(dpkg-deb --field "$deb" Depends)
  grep -q 'libc6' <<<"$depends" || fail "$deb: dependencies not found by dpkg-shlibdeps: $depends"
  case $package in
    knitbox-window)
      grep -q 'libfltk1.3' <<<"$depends" || fail "$deb: no FLTK in $depends"
      grep -q "knitbox (= $version)" <<<"$depends" || fail "$deb: not on its own knitbox: $depends"
      dpkg-deb --field "$deb" Recommends | grep -q fonts- || fail "$deb: no Japanese face" ;;
    knitbox | rostrix)
      ! grep -Eq 'libx11|libfltk|libfontconfig|libfreetype' <<<"$depends" ||
        fail "$deb: a program for the console depends on $depends" ;;
  esac
  dpkg-deb -c "$deb" | grep -q README && fail "$deb ships the developers' README"
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'root privileges' >"$work/lintian" || true
  grep -q '^[EW]:' "$work/lintian" && { cat "$work/lintian"; fail "lintian on $deb"; }
  check "$deb ($(stat -c %s "$deb") bytes): depends on $depends; lintian: no errors or warnings"
done
dpkg-deb --field "dist/knitbox_${version}_amd64.deb" Recommends | grep -qx knitbox-window ||
  fail "knitbox does not recommend its window"
# knitbox alone restores, and says where its window is; with knitbox-window unpacked
# beside it, the program that the desktop entry runs finds its window.
dpkg-deb -x "dist/knitbox_${version}_amd64.deb" "$work/root"
printf 'one ' >"$work/set.01" && printf 'two' >"$work/set.02" && rm -f "$work/set"
"$work/root/usr/bin/knitbox" --restore "$work/set.01" >/dev/null 2>&1 ||
  fail "the packaged knitbox --restore"
[ "$(cat "$work/set")" = "one two" ] || fail "the packaged knitbox --restore made $(cat "$work/set")"
(env DISPLAY=:65000 "$work/root/usr/bin/knitbox" </dev/null >/dev/null 2>"$work/window" || true)
grep -q "package knitbox-window" "$work/window" || fail "knitbox without its window: $(cat "$work/window")"
dpkg-deb -x "dist/knitbox-window_${version}_amd64.deb" "$work/root"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$work/root/usr/share/applications/knitbox.desktop")
(env DISPLAY=:65000 "$work/root/usr/bin/$program" </dev/null >/dev/null 2>"$work/window" || true)
grep -q "Can't open display" "$work/window" || fail "the desktop entry's $program: $(cat "$work/window")"
check "the packaged knitbox restores alone and names its window's package; with knitbox-window," \
  "the desktop entry's program finds its window"
dpkg-deb -x "dist/rostrix_${version}_amd64.deb" "$work/deb"
runs_sample "$work/deb/usr/bin/rostrix" "$work/deb/usr/share/doc/rostrix/examples"
check "the packaged rostrix reports the packaged sample"
# Packaged again, the same bytes.
mkdir "$work/again"
cp dist/*.deb "$work/again/"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
# A second later than the first packaging, so that a file time taken from the clock
# rather than from SOURCE_DATE_EPOCH would show as a difference.
(cd build/release && sleep 1 && cpack >/dev/null 2>&1) || fail "cpack failed"
bash packaging/reproducible_deb.sh dist/*.deb
for deb in "$work"/again/*.deb; do
  cmp -s "$deb" "dist/$(basename "$deb")" || fail "$(basename "$deb") differs when packaged again"
done
check "packaged again, both .debs are the same bytes"

# 4. The Windows ZIPs. Each is unpacked into a folder of its own, kept for the run.
declare -A unpacked
for arch in win32 win64; do
  zip=dist/knitbox-rostrix-${version}-$arch.zip
  [ -f "$zip" ] || fail "no $zip"
  rm -rf "$work/$arch" && mkdir "$work/$arch" && unzip -q "$zip" -d "$work/$arch"
  files=$(cd "$work/$arch" && find . -type f -printf '%f\n' | sort | tr '\n' ' ')
  [ "$files" = "LICENSE.txt SCHEDULE.txt knitbox.exe knitboxc.exe readme.txt rostrix.exe " ] ||
    fail "$zip holds $files"
  dir=$(dirname "$(find "$work/$arch" -name rostrix.exe)")
  unpacked[$arch]=$dir
  iconv -f CP932 -t UTF-8 "$dir/readme.txt" >/dev/null || fail "readme.txt is not code page 932"
  [ "$(grep -c $'\r$' "$dir/readme.txt")" = "$(wc -l <"$dir/readme.txt")" ] ||
    fail "readme.txt has lines without CR LF"
  # Its examples name the folder the ZIP unpacks to.
  [ "$(basename "$dir")" = "knitbox-rostrix-${version}-$arch" ] || fail "$zip unpacks to $dir"
  # grep reads the whole text (no -q): stopping at the first match could end iconv with
  # a broken pipe, which pipefail would count as a failure.
  iconv -f CP932 -t UTF-8 "$dir/readme.txt" | grep -F "cd /d C:\\Tools\\knitbox-rostrix-${version}-$arch" >/dev/null ||
    fail "readme.txt does not name the folder knitbox-rostrix-${version}-$arch"
  /usr/bin/python3 tests/packaging/check_exe.py "$version" "$dir/knitbox.exe" --icon
  /usr/bin/python3 tests/packaging/check_exe.py "$version" "$dir/knitboxc.exe" --icon
  /usr/bin/python3 tests/packaging/check_exe.py "$version" "$dir/rostrix.exe"
  check "$zip: $files"
done
# The 64-bit rostrix.exe out of its ZIP, under wine64, prints the sample's report.
# shellcheck disable=SC2086 # WINE_QUIET is assignments separated by blanks
export WINEPREFIX=$PWD/build/windows-x64/wineprefix $WINE_QUIET
(cd "${unpacked[win64]}" && setsid "$WINE_DIR/wine64" ./rostrix.exe 20250401,20260331 </dev/null \
  >"$work/got" 2>&1) || fail "rostrix.exe failed under wine64"
sed -i 's/\r$//' "$work/got"
cmp -s "$work/expected" "$work/got" || fail "rostrix.exe from the ZIP prints another report"
check "the 64-bit rostrix.exe from its ZIP reports the sample under wine64"
