#!/usr/bin/env bash
# The configuration refuses a game target's dependency on a game target of
# its own rank or a higher one, a game target without a rank, and an include
# of a target that a folder's DEPS do not name, naming the targets; the tree
# as it is passes. Each case configures a copy of the
# build files and sources with one dependency planted.
set -uo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
cp -r "$root/CMakeLists.txt" "$root/cmake" "$root/src" "$root/scripts" "$work/"

# case name, expected (pass|fail), folder of the planted CMakeLists.txt, the
# dependency planted into its DEPS, the words the refusal must hold
check() {
  local name="$1" expect="$2" folder="$3" dep="$4" words="$5"
  local lists="$work/src/$folder/CMakeLists.txt"
  [ -z "$folder" ] || { cp "$lists" "$lists.orig" && sed -i "0,/DEPS /s//DEPS $dep /" "$lists"; }
  local out status=0
  # CMake folds its messages: compare with the line breaks as spaces.
  out="$(bash "$work/scripts/game-order.sh" "$work" 2>&1)" || status=$?
  out="$(tr -s " \n" "  " <<<"$out")"
  [ -z "$folder" ] || mv "$lists.orig" "$lists"
  if [ "$expect" = pass ] && [ "$status" -ne 0 ]; then
    echo "FAIL $name: refused: $out"
    fails=$((fails + 1))
  elif [ "$expect" = fail ] && { [ "$status" -eq 0 ] || ! grep -qF -- "$words" <<<"$out"; }; then
    echo "FAIL $name: not refused with \"$words\": $out"
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

check "the tree" pass "" "" ""
check "battle logic on its presentation" fail game/battle/logic game_battle_view \
  "game_battle_logic (game rank 3) may not depend on game_battle_view (game rank 5)"
check "the map model on the map's main task" fail game/world/model game_slg_main \
  "game_world_model (game rank 1) may not depend on game_slg_main"
check "the windows on the battle AI, of the same rank" fail game/slg/windows game_battle_ai \
  "game_slg_windows (game rank 4) may not depend on game_battle_ai (game rank 4)"
check "the map display on itself" fail game/slg/display game_slg_display \
  "may not depend on game_slg_display"
# A new game part must take a place in the order.
mkdir -p "$work/src/game/planted"
printf 'talvenia_library(SOURCES Planted.cpp DEPS game_data)\n' >"$work/src/game/planted/CMakeLists.txt"
: >"$work/src/game/planted/Planted.cpp"
check "a game target without a rank" fail "" "" "game_planted has no rank"

rm -rf "$work/src/game/planted"
# Every target names what it includes: an include of a target missing from
# its DEPS is refused (a header reached only through a dependency's own
# dependencies would also not be found, as those are linked privately).
logo="$work/src/game/logo/LogoPart.cpp"
cp "$logo" "$logo.orig"
printf '#include "lib/random/Random15.h"\n' >>"$logo"
check "an include of a target not named" fail "" "" \
  "game_logo: LogoPart.cpp includes a header of lib_random, which its DEPS do not name"
mv "$logo.orig" "$logo"

[ "$fails" -eq 0 ] || exit 1
