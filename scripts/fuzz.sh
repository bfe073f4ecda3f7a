#!/usr/bin/env bash
# Builds the fuzz programs with clang (in build/fuzz) and runs each on its seed corpus for
# SECONDS (default 30). Fails when any of them finds something; the input that did it is
# kept in build/fuzz/findings/<target>/ for a rerun: build/fuzz/tests/fuzz/<target>_fuzz FILE
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"

# KELDARA_FUZZ_DIR: another build directory (a clean build beside a long run).
dir="${KELDARA_FUZZ_DIR:-$root/build/fuzz}"
jobs="$(nproc)"
# Line tables (-g1) keep file and line in the reports; -O1 keeps the runs fast. Only the
# libraries the fuzz programs link are built.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
  -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_UNITY_BUILD=ON -DKELDARA_FUZZ=ON \
  -DKELDARA_TESTS=OFF -DKELDARA_BENCH=OFF -DKELDARA_CLIENT=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target keldara_fuzzers

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for target in save_slot saved_records content console; do
  seeds="$root/tests/fuzz/$target/corpus"
  # New inputs go to a working corpus in the build tree; the seeds stay as committed.
  work="$dir/corpus/$target"
  findings="$dir/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  if ! "$dir/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$dir/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$dir/$target.log" >&2
    echo "error: fuzz target $target found a fault (log: $dir/$target.log, input: $findings/)" >&2
  else
    grep -E "^stat::number_of_executed_units|^Done" "$dir/$target.log" || true
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "error: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: nothing found"
