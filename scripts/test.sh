#!/usr/bin/env bash
# Builds everything (tests, benchmarks, the client) and runs the whole test suite.
#   scripts/test.sh            the normal build, in build/test
#   scripts/test.sh --asan     with address and undefined-behaviour sanitizers, in build/asan
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Includes must follow the folder order of the root CMakeLists.txt; fails before building.
python3 "$root/scripts/check-layers.py" --root "$root"

# Unity builds compile each library's sources in batches: far less header parsing, which
# keeps a full build and test run within a small machine's time.
jobs="$(nproc)"
if [ "${1:-}" = "--asan" ]; then
  dir="$root/build/asan"
  # Line tables only (-g1): the reports keep their file and line, the build is faster. The
  # whole-world scripts and tests (label "long") are left to the normal run.
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKELDARA_SANITIZE=ON \
    -DCMAKE_UNITY_BUILD=ON \
    -DKELDARA_BENCH=OFF -DKELDARA_CLIENT=OFF >/dev/null
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  dir="$root/build/test"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON >/dev/null
fi
cmake --build "$dir" -j "$jobs"
if [ "${1:-}" = "--asan" ]; then
  # The scripts and world tests that play the whole shipped world run in the normal build.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE long
else
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
fi
