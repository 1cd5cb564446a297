#!/usr/bin/env bash
# Builds every package into dist/ and lists them:
#   knitbox-rostrix_VERSION_amd64.deb        Debian package, from the release build
#   knitbox-rostrix-VERSION-win32.zip        the 32-bit Windows programs
#   knitbox-rostrix-VERSION-win64.zip        the 64-bit Windows programs
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
rm -rf dist
for preset in release windows-x86 windows-x64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  (cd "build/$preset" && cpack >/dev/null)
done
echo
echo "Packages in dist/:"
ls -l dist/*.deb dist/*.zip | awk '{ printf "  %-44s %9d bytes\n", $NF, $5 }'
