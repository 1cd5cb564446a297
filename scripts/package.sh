#!/usr/bin/env bash
# Builds every package into dist/ and lists them:
#   knitbox_VERSION_amd64.deb                knitbox and its command line (Debian)
#   knitbox-window_VERSION_amd64.deb         knitbox's window (Debian)
#   rostrix_VERSION_amd64.deb                the console tool (Debian)
#   knitbox-rostrix-VERSION-win32.zip        the 32-bit Windows programs
#   knitbox-rostrix-VERSION-win64.zip        the 64-bit Windows programs
# It installs what it builds with first (scripts/deps.sh package: the compilers, the
# Windows cross compilers, dpkg's tools). Two runs on the same commit
# give the same bytes: file times are the last commit's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
rm -rf dist
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
for preset in release windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  # Only what goes into the packages, not the tests; cpack then takes what was built.
  cmake --build --preset "$preset" -j"$(nproc)" --target installable
  (cd "build/$preset" && cpack >/dev/null)
done

# The same commit gives the same .deb bytes, whenever it is packaged.
bash packaging/reproducible_deb.sh dist/*.deb

echo
echo "Packages in dist/:"
ls -l dist/*.deb dist/*.zip | awk '{ printf "  %-44s %9d bytes\n", $NF, $5 }'
