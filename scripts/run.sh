#!/usr/bin/env bash
# Set-up, a release build of the program and the sample-data tool only (no
# tests, benchmarks or fuzzers), then runs the program with any arguments given.
# Without an install configuration of the player's own, the program starts on
# the sample data made by tools/make_sample_data in build/sample-data.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target talvenia make_sample_data
config="${XDG_CONFIG_HOME:-$HOME/.config}/Dorv/TalveniaKR4417/install.conf"
if [ ! -f "$config" ] && [ -z "${TALVENIA_INSTALL_FOLDER:-}" ]; then
  sample="$PWD/build/sample-data"
  ./build/release/tools/make_sample_data "$sample" >/dev/null
  export TALVENIA_INSTALL_FOLDER="$sample/" TALVENIA_HD_FOLDER="$sample/" TALVENIA_CD_FOLDER="$sample/"
fi
exec ./build/release/src/app/talvenia "$@"
