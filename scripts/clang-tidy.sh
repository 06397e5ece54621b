#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source file of src, in parallel,
# with the debug build's compile commands; any finding fails the script.
# Usage: scripts/clang-tidy.sh [FILE...]   (default: all of src)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tidy="${CLANG_TIDY:-clang-tidy-14}"
jobs="${TIDY_JOBS:-8}"
build=build/debug
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset debug >/dev/null
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'src/*.cpp')
fi
log="$build/clang-tidy.log"
status=0
printf '%s\n' "${files[@]}" |
  # The compile commands are GCC's: options clang does not know are not findings.
  xargs -P "$jobs" -n 1 "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    >"$log" 2>"$log.stderr" || status=$?
if [ "$status" -ne 0 ]; then
  grep -v -E '^[0-9]+ (warnings?|errors?) generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' \
    "$log.stderr" >&2 || true
  cat "$log"
  echo "clang-tidy: findings above (log: $log)"
  exit 1
fi
echo "clang-tidy: ok (${#files[@]} files)"
