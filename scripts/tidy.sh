#!/usr/bin/env bash
# Runs clang-tidy over the project's sources (engine, game, app) with the build's
# compile commands. Usage: scripts/tidy.sh [BUILD_DIR] [FILES...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/test}"
shift || true
if [ $# -eq 0 ]; then
  mapfile -t files < <(cd "$root" && git ls-files 'engine/*.cpp' 'game/*.cpp' 'app/*.cpp')
else
  files=("$@")
fi
cd "$root"
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null \
  | grep -E '^/.*(warning|error):' | sort -u
