#!/usr/bin/env bash
# Set-up, release build, then runs the program with any arguments given.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/src/app/talvenia "$@"
