#!/usr/bin/env bash
# Builds knitbox.exe, knitboxc.exe and rostrix.exe for Windows:
#   bash scripts/build-windows.sh x86   32-bit, the deliverables: build/windows-x86/{restore,tally}/
#   bash scripts/build-windows.sh x64   64-bit: build/windows-x64/{restore,tally}/
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-x86}
bash scripts/deps.sh package  # the compilers and the cross compilers, not the test tools
cmake --preset "windows-$arch"
cmake --build --preset "windows-$arch" -j"$(nproc)" --target knitbox knitboxc rostrix
ls -l "build/windows-$arch/restore/knitbox.exe" "build/windows-$arch/restore/knitboxc.exe" \
  "build/windows-$arch/tally/rostrix.exe"
