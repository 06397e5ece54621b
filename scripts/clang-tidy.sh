#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over sources of src, in parallel, with the
# debug build's compile commands; any finding fails the script.
# Usage: scripts/clang-tidy.sh [FILE...]   (default: all of src)
#        scripts/clang-tidy.sh --changed    what CI checks (below)
#
# --changed: every source whose compile reads a file changed since the base
# (TIDY_BASE, else where HEAD left main, else HEAD's first parent when HEAD is
# on main), plus one share in TIDY_SHARES (default 4) of the rest, the share
# turning with the commit count. The base passed clang-tidy whole, and a
# source none of whose inputs changed cannot gain a finding, so this finds
# what the full pass would; the turning share goes over every file every
# TIDY_SHARES commits in case a base was not clean. A changed CMakeLists.txt
# of src checks its folder's sources; a change to the checks, this script or
# the project-wide build options, no base, or no dependency record of the
# debug build (.ninja_deps after a build) checks everything.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tidy="${CLANG_TIDY:-clang-tidy-14}"
jobs="${TIDY_JOBS:-8}"
build=build/debug
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset debug >/dev/null
fi
mapfile -t all < <(git ls-files 'src/*.cpp')

# The base commit for --changed; empty when there is none.
tidy_base() {
  if [ -n "${TIDY_BASE:-}" ]; then
    git rev-parse --verify -q "$TIDY_BASE^{commit}" || true
    return
  fi
  local ref base
  for ref in main origin/main; do
    base="$(git merge-base HEAD "$ref" 2>/dev/null)" || continue
    if [ "$base" = "$(git rev-parse HEAD)" ]; then
      git rev-parse --verify -q HEAD^1 || true
    else
      echo "$base"
    fi
    return
  done
}

# Sources of src whose compile read one of the changed files (stdin, one a
# line), from the debug build's dependency records. Paths there are relative
# to the build folder; headers come through the staged include folders
# (include-stage/<target>/<layer>/<area>/X.h stands for src/<layer>/<area>/X.h).
sources_reading() {
  ninja -C "$build" -t deps 2>/dev/null | awk -v changed_list="$1" '
    BEGIN { while ((getline f < changed_list) > 0) changed[f] = 1 }
    /^[^ ]/ { source = ""; first = 1; next }
    /^    / {
      p = substr($0, 5)
      sub(/^(\.\.\/)+/, "", p)
      if (sub(/^include-stage\/[^\/]+\//, "", p)) p = "src/" p
      if (first) { source = p; first = 0 }
      if (source ~ /^src\// && (p in changed)) print source
    }' | sort -u
}

if [ "${1:-}" = "--changed" ]; then
  shift
  base="$(tidy_base)"
  full=""
  if [ -z "$base" ]; then
    full="no base commit"
  elif [ ! -s "$build/.ninja_deps" ]; then
    full="no dependency record in $build"
  else
    changed_list="$(mktemp)"
    trap 'rm -f "$changed_list"' EXIT
    git diff --name-only "$base" -- >"$changed_list"
    if grep -qE '^(\.clang-tidy|scripts/clang-tidy\.sh|CMakeLists\.txt|CMakePresets\.json|cmake/)' \
        "$changed_list"; then
      full="the checks or the build options changed"
    fi
  fi
  if [ -n "$full" ]; then
    files=("${all[@]}")
    echo "clang-tidy: every source ($full)"
  else
    shares="${TIDY_SHARES:-4}"
    turn=$(($(git rev-list --count HEAD) % shares))
    declare -A pick=()
    while read -r f; do
      [ -f "$f" ] && pick[$f]=1
    done < <(
      sources_reading "$changed_list"
      grep -E '^src/.*\.cpp$' "$changed_list" || true
      # A folder's CMakeLists.txt sets its target's options.
      grep -E '^src/.*CMakeLists\.txt$' "$changed_list" | while read -r l; do
        printf '%s\n' "${all[@]}" | grep -F "${l%CMakeLists.txt}" || true
      done
    )
    reading=${#pick[@]}
    for i in "${!all[@]}"; do
      [ $((i % shares)) -eq "$turn" ] && pick[${all[$i]}]=1
    done
    mapfile -t files < <(printf '%s\n' "${!pick[@]}" | sort)
    echo "clang-tidy: $reading sources reach a change since ${base:0:12}; with share $((turn + 1))/$shares: ${#files[@]} of ${#all[@]}"
  fi
elif [ $# -gt 0 ]; then
  files=("$@")
else
  files=("${all[@]}")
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
