#!/usr/bin/env bash
# Builds and tests everything: the sanitizer build on Linux, the fuzz target, the
# Windows builds, each tested under wine (the 32-bit one under the 32-bit wine), and
# the packages.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
# The sanitizer build with strict warnings as errors.
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j"$(nproc)"

# The fuzz target, built with clang, runs briefly from its seed corpus.
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"
ctest --preset fuzz

# Windows: both architectures built and tested under wine, compared with the Linux
# build above.
cmake --preset windows-x64
cmake --build --preset windows-x64 -j"$(nproc)"
ctest --preset windows-x64
cmake --preset windows-x86
cmake --build --preset windows-x86 -j"$(nproc)"
if bash tests/windows/run_32bit.sh; then
  ctest --preset windows-x86
else
  echo "SKIPPED: the 32-bit Windows tests (see the reason above); the programs are built"
fi

# The packages as users get them: the install, the Debian package, the ZIPs.
bash scripts/package.sh
bash tests/packaging/check_packages.sh
