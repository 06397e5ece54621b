#!/usr/bin/env bash
# The sanitizer build refuses what it was set up to refuse: a double out of
# an int's range converted to it (GCC's "undefined" leaves that check out
# unless it is named), and a decoder dropped without ov_clear under the
# tree's leak suppressions (a suppression naming the library's open call
# would hide it). Each plant also runs its sound twin, which must pass, so a
# failure is the sanitizer's and not the plant's.
set -uo pipefail
plant="$1"
supp="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
# The test preset's options; the same when run outside it.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$supp}"

# case name, expected (pass|fail), the words the report must hold, then the
# plant's arguments
check() {
  local name="$1" expect="$2" words="$3" out status=0
  shift 3
  out="$("$plant" "$@" 2>&1)" || status=$?
  if [ "$expect" = pass ] && [ "$status" -ne 0 ]; then
    echo "FAIL $name: status $status: $out"
    fails=$((fails + 1))
  elif [ "$expect" = fail ] && { [ "$status" -eq 0 ] || ! grep -qF -- "$words" <<<"$out"; }; then
    echo "FAIL $name: not refused with \"$words\" (status $status): $out"
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

check "a conversion in range" pass "" cast 1000.5
check "a conversion out of range" fail "is outside the range of representable values" cast 1e10
check "a cleared decoder" pass "" ogg clear
check "a decoder left open" fail "detected memory leaks" ogg leak
# Unwound whole, the leak's stacks reach the library's open call: a
# suppression naming it or the library, as the tree once had, would hide the
# leak, which must show under the tree's own suppressions.
whole="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
ASAN_OPTIONS="$whole" check "a decoder left open, stacks whole" fail "detected memory leaks" ogg leak
for wide in "leak:ov_open_callbacks" "leak:libvorbisfile.so"; do
  cp "$supp" "$work/wide.supp"
  echo "$wide" >>"$work/wide.supp"
  ASAN_OPTIONS="$whole" LSAN_OPTIONS="suppressions=$work/wide.supp" \
    check "the leak hidden by $wide" pass "" ogg leak
done

[ "$fails" -eq 0 ]
