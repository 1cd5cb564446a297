#!/usr/bin/env bash
# Builds the sanitizer build and the fuzz target, then runs every test.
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
