#!/usr/bin/env bash
# Builds the game (Release) and starts it. Extra arguments go to the game, e.g.
#   scripts/play.sh --headless --script my-script.txt
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKELDARA_TESTS=OFF -DKELDARA_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target keldara
exec "$root/build/release/app/keldara" "$@"
