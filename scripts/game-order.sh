#!/usr/bin/env bash
# Prints each game target's rank in the game's order (cmake/Talvenia.cmake,
# TALVENIA_GAME_RANKS) and the game targets it depends on with theirs. The
# configuration itself refuses a dependency that runs up or sideways, so the
# script fails then, naming it.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
out="$(cmake -S "$root" -B "$build" -G Ninja -DTALVENIA_TESTS=OFF -DTALVENIA_BENCH=OFF \
  -DTALVENIA_PRINT_GAME_ORDER=ON 2>&1)" || {
  echo "$out" >&2
  exit 1
}
echo "rank target: game dependencies (their ranks)"
grep -oE 'game order: .*' <<<"$out" | sed 's/^game order: //' | sort -n -k1,1 -s
