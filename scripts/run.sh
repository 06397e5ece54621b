#!/usr/bin/env bash
# Set-up of the packages the program needs, a release build of the program and
# the sample-data tool only (the "play" preset: no tests, benchmarks or
# fuzzers), then runs the program with any arguments given. Without an install
# configuration of the player's own, the program starts on the sample data
# made by tools/make_sample_data in build/sample-data.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh run
# Configured once: the build itself configures again when a CMake file changed.
if [ ! -f build/play/build.ninja ]; then
  cmake --preset play >/dev/null
fi
# Only what the compiler says, no progress lines: nothing when nothing changed.
cmake --build --preset play --target talvenia make_sample_data -- --quiet 2>&1 |
  sed '/^ninja: no work to do\.$/d'
config="${XDG_CONFIG_HOME:-$HOME/.config}/Dorv/TalveniaKR4417/install.conf"
if [ ! -f "$config" ] && [ -z "${TALVENIA_INSTALL_FOLDER:-}" ]; then
  sample="$PWD/build/sample-data"
  tool=./build/play/tools/make_sample_data
  # Written again only when the tool changed or a file of it was changed or
  # removed since: the stamp names the tool and the files it wrote.
  stamp="$sample/.made-by"
  made="$(stat -c '%s %Y' "$tool")"
  files() { find "$sample" -type f ! -name .made-by | wc -l; }
  if [ ! -f "$stamp" ] || [ "$(head -n 1 "$stamp")" != "$made" ] ||
    [ -n "$(find "$sample" -type f -newer "$stamp" -print -quit)" ] ||
    [ "$(files)" != "$(sed -n 2p "$stamp")" ]; then
    rm -rf "$sample"
    "$tool" "$sample" >/dev/null
    written="$(files)"
    printf '%s\n%s\n' "$made" "$written" >"$stamp"
  fi
  export TALVENIA_INSTALL_FOLDER="$sample/" TALVENIA_HD_FOLDER="$sample/" TALVENIA_CD_FOLDER="$sample/"
fi
exec ./build/play/src/app/talvenia "$@"
