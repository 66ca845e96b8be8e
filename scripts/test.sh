#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite through CTest.
#   scripts/test.sh             the normal build
#   scripts/test.sh --sanitize  the same tests under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
dir=$(scripts/build.sh "$@")

export QT_QPA_PLATFORM=offscreen
# Measured FFT plans made by the tests stay in the build folder, not in the user's cache.
export XDG_CACHE_HOME=$PWD/$dir/test-cache
# A crashing Qt test would otherwise attach a debugger to print its stack and stall.
export QTEST_DISABLE_STACK_DUMP=1
if [[ ${1:-} == --sanitize ]]; then
  # Any report fails the run; leaks from the system's font and display stack are listed,
  # with the reason, in the suppression file.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
fi
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
