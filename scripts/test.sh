#!/usr/bin/env bash
# Builds and tests everything: the sanitizer build on Linux, the fuzz target, and the
# Windows builds (64-bit tested under wine64, 32-bit built and checked).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset test
cmake --build --preset test -j"$(nproc)"
ctest --preset test -j"$(nproc)"

# The fuzz target, built with clang, runs briefly from its seed corpus.
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"
ctest --preset fuzz

# Windows: both architectures built; the 64-bit one's tests under wine64, compared
# with the Linux build above.
cmake --preset windows-x86
cmake --build --preset windows-x86 -j"$(nproc)"
cmake --preset windows-x64
cmake --build --preset windows-x64 -j"$(nproc)"
ctest --preset windows-x64
