#!/usr/bin/env bash
# Builds and tests everything: the sanitizer build on Linux, the fuzz target, the logic
# on 32-bit Linux, the Windows builds, each tested under wine (the 32-bit deliverables
# under the 32-bit wine), and the packages. Ends with each stage's time, and says which
# of the 32-bit Windows checks ran.
#
# A deliverable that can be tested here and was not is a failure. The one way out is
# SKIP_32BIT_WINE="the reason": the 32-bit wine stage is then left out, and the summary
# says so with the reason. Where the kernel runs 32-bit code only under qemu, qemu's
# 32-bit wine crashes now and then: runs that die of it are run again, and what still
# cannot run within the stage's time budget (WINE32_BUDGET_SECONDS, 2400 by default)
# is reported as not run, with the reason, without failing the command.
set -euo pipefail
cd "$(dirname "$0")/.."

summary=()
stage_start=0
begin() {
  stage_start=$(date +%s)
  echo "=== $1"
}
end() { summary+=("$(printf '%-34s %5d s' "$1" $(($(date +%s) - stage_start)))"); }
started=$(date +%s)

begin "installing what is missing"
bash scripts/deps.sh
end "set-up (scripts/deps.sh)"

begin "Linux: the sanitizer build with strict warnings as errors"
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j"$(nproc)"
end "Linux tests (ASan, UBSan)"

begin "the fuzz target, built with clang, runs briefly from its seed corpus"
cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"
ctest --preset fuzz
end "fuzz run"

begin "Linux i386: the logic's tests on a 32-bit target"
cmake --preset linux-i386
cmake --build --preset linux-i386 -j"$(nproc)"
how_i386=$(bash tests/windows/how_32bit_runs.sh build/linux-i386/tally/rostrix) || {
  echo "FAILED: 32-bit x86 programs do not run here (the reason is above)" >&2
  exit 1
}
ctest --preset linux-i386
end "Linux i386 tests ($how_i386)"

begin "Windows, 64-bit: built, and tested under wine64 against the Linux build"
cmake --preset windows-x64
cmake --build --preset windows-x64 -j"$(nproc)"
ctest --preset windows-x64
end "Windows x64 under wine64"

begin "Windows, 32-bit, the deliverables: built, and tested under the 32-bit wine"
cmake --preset windows-x86
cmake --build --preset windows-x86 -j"$(nproc)"
wine32_line=
how_32bit=skipped
if [ -n "${SKIP_32BIT_WINE:-}" ]; then
  wine32_line="32-bit wine stage NOT RUN: SKIP_32BIT_WINE=\"$SKIP_32BIT_WINE\""
else
  how_32bit=$(bash tests/windows/how_32bit_runs.sh) || {
    echo "FAILED: the 32-bit wine does not run here (the reason is above); the 32-bit" \
      "deliverables would go untested. SKIP_32BIT_WINE=\"reason\" leaves them out." >&2
    exit 1
  }
  export KNITROST_WINE32=$how_32bit
  if [ "$how_32bit" = qemu ]; then
    export KNITROST_WINE32_DEADLINE=$(($(date +%s) + ${WINE32_BUDGET_SECONDS:-2400}))
  fi
  # Whatever the stage leaves running in its wine prefix ends with it.
  trap 'WINEPREFIX=$PWD/build/windows-x86/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
  log=build/windows-x86/ctest.log
  status=0
  # The full log keeps the output of the tests not run too, with their reasons.
  ctest --preset windows-x86 --output-log "$log.full" 2>&1 | tee "$log" || status=$?
  # A test that failed or timed out fails the command; one the wine wrapper could not
  # run (qemu kept crashing, or the budget was spent) is reported as not run.
  if grep -aEq '\*\*\*(Failed|Timeout|Exception)|SEGFAULT|Child aborted|Subprocess aborted' "$log"; then
    echo "FAILED: the 32-bit Windows deliverables' tests" >&2
    exit 1
  fi
  # (-a: a crashed wine can leave binary bytes in the log. grep finds nothing when no
  # test passed, or none was left out: no error here.)
  ran=$(grep -aEo 'Test +#[0-9]+: [a-z_0-9]+ \.+ +Passed' "$log" | awk '{print $3}' |
    paste -sd' ' - || true)
  not_run=$(grep -aEo 'Test +#[0-9]+: [a-z_0-9]+ \.+(\*\*\*| +)(Not Run|Skipped)' "$log" |
    awk '{print $3}' | paste -sd' ' - || true)
  reasons=$(grep -ahE '^not run: ' "$log" "$log.full" 2>/dev/null | sort -u | paste -sd';' - || true)
  if [ "$status" -ne 0 ] && [ -z "$not_run" ]; then
    echo "FAILED: ctest ended with status $status" >&2
    exit 1
  fi
  wine32_line="32-bit wine ($how_32bit) ran: ${ran:-nothing}"
  [ -z "$not_run" ] || wine32_line+=$'\n'"32-bit wine ($how_32bit) NOT RUN: $not_run (${reasons:-see above})"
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
