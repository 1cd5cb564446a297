#!/usr/bin/env bash
# Builds and tests everything: the sanitizer build on Linux, the fuzz target, the
# Windows builds, each tested under wine (the 32-bit deliverables, and so the logic in
# 32 bits, under the 32-bit wine), and the packages. Ends with each stage's time, and says which
# of the 32-bit Windows checks ran.
#
# A deliverable that can be tested here and was not is a failure: every 32-bit test runs
# as it would on a machine that runs 32-bit code natively (where the kernel refuses it,
# through the qemu that scripts/deps.sh registers). The one way out is
# SKIP_32BIT_WINE="the reason": the 32-bit wine stage is then left out, and the summary
# says so with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
# Where wine's loaders and server are (Debian keeps them off PATH).
source scripts/wine.sh
# rostrix.exe is compared with the Linux build of the first stage.
linux_rostrix=$PWD/build/dev/tally/rostrix

summary=()
stage_start=0
begin() {
  stage_start=$(date +%s)
  echo "=== $1"
}
end() { summary+=("$(printf '%-34s %5d s' "$1" $(($(date +%s) - stage_start)))"); }
started=$(date +%s)

begin "installing what is missing"
bash scripts/deps.sh test
end "set-up (scripts/deps.sh)"

begin "Linux: the sanitizer build with strict warnings as errors"
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j"$(nproc)"
end "Linux tests (ASan, UBSan)"

begin "knitbox without its window: built without FLTK, and its command line's tests"
cmake --preset no-window
cmake --build --preset no-window -j"$(nproc)" --target knitbox knitbox_command_tests
ctest --preset no-window -R '^KnitboxCommand[.]'
end "knitbox without its window"

begin "the fuzz target, built with clang, runs briefly from its seed corpus"
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"
ctest --preset fuzz
end "fuzz run"

begin "Windows, 64-bit: built, and tested under wine64 against the Linux build"
cmake --preset windows-x64 -DLINUX_ROSTRIX="$linux_rostrix"
cmake --build --preset windows-x64 -j"$(nproc)"
ctest --preset windows-x64
end "Windows x64 under wine64"

begin "Windows, 32-bit, the deliverables: built, and tested under the 32-bit wine"
cmake --preset windows-x86 -DLINUX_ROSTRIX="$linux_rostrix"
cmake --build --preset windows-x86 -j"$(nproc)"
how_32bit=skipped
if [ -n "${SKIP_32BIT_WINE:-}" ]; then
  wine32_line="32-bit wine stage NOT RUN: SKIP_32BIT_WINE=\"$SKIP_32BIT_WINE\""
else
  how_32bit=$(bash tests/windows/how_32bit_runs.sh) || {
    echo "FAILED: the 32-bit wine does not run here (the reason is above); the 32-bit" \
      "deliverables would go untested. SKIP_32BIT_WINE=\"reason\" leaves them out." >&2
    exit 1
  }
  junit=$PWD/build/windows-x86/ctest-junit.xml
  # Which 32-bit checks ran and which failed is said whatever ctest's verdict.
  x86_status=0
  ctest --preset windows-x86 --output-junit "$junit" || x86_status=$?
  wine32_line="32-bit wine ($how_32bit) ran: $(python3 tests/windows/junit_names.py "$junit")"
  if ((x86_status != 0)); then
    echo "$wine32_line" >&2
    exit "$x86_status"
  fi
fi
end "Windows x86 under the 32-bit wine ($how_32bit)"

begin "the packages as users get them: the install, the Debian package, the ZIPs"
bash scripts/package.sh
bash tests/packaging/check_packages.sh
end "packages"

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
printf '%-34s %5d s\n' "the whole test command" $(($(date +%s) - started))
echo "$wine32_line"
