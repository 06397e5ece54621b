#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while:
#   scripts/fuzz.sh [name...]     (all targets when no name is given)
#   scripts/fuzz.sh --build-only  builds the targets and stops
# FUZZ_SECONDS a target (default 20), FUZZ_JOBS targets at a time (default
# 4, at most the cores). The screen targets' lines are repeated together at
# the end, and to descriptor FUZZ_SCREEN_FD as well when it is set (CI's run
# shows them while the rest goes to the pass's log). Inputs are written
# below $TMPDIR (/dev/shm when it is unset: the readers under test take
# files). A crash, a hang of an input
# (25 s) or a blow-up past 2 GB fails the script with the end of that
# target's log; the input is kept as build/fuzz/artifacts/<name>-*.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-4}"
cores="$(nproc)"
[ "$jobs" -gt "$cores" ] && jobs="$cores"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
cmake --preset fuzz >/dev/null
# The targets and what they link, not every library of the tree.
cmake --build --preset fuzz --target fuzzers
[ "${1:-}" = "--build-only" ] && exit 0
mkdir -p build/fuzz/artifacts
# Leaks inside system libraries are not ours (each is named in the file).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Undefined behaviour ends the target with its stack, like a crash.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# Flags of one target.
target_flags() {
  case "$1" in
    # Every input registers new fonts, so the font caches grow and the
    # fuzzer runs a whole leak check (symbolizing fontconfig's suppressed
    # leaks) after nearly every input: four fifths of its time. The font
    # code's own leaks are the address-sanitizer suite's to find.
    fonttable) echo "-detect_leaks=0" ;;
    # The seeds are at most 8 KB. Without a bound, inputs grow to the
    # largest file of the work folder (old runs kept 30 KB ones), and the
    # container probe and the stream-info decoding read all of each.
    movieopen) echo "-max_len=8192" ;;
    # A screen input runs tens of thousands of counters: the entropic
    # schedule's bookkeeping of each one's frequency took a quarter of the
    # run, and up to two thirds of the executions, for no more coverage.
    skillswap | skillcard | statusscreen | partyedit | training | slgwindow) echo "-entropic=0" ;;
  esac
}
export -f target_flags

run_target() {
  local name="$1"
  local exe="build/fuzz/fuzz/fuzz_$name"
  local work="build/fuzz/corpus-work/$name"
  local log="build/fuzz/$name.log"
  mkdir -p "$work"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  local flags
  read -r -a flags <<<"$(target_flags "$name")"
  if "$exe" -max_total_time="$FUZZ_SECONDS" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=0 -artifact_prefix="build/fuzz/artifacts/$name-" \
      "${flags[@]}" "$work" "${seeds[@]}" >"$log" 2>&1; then
    # Executions and their rate: a target far below a hundred a second
    # finds little in a CI pass.
    local summary runs secs
    summary="$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1)"
    runs="$(awk '{print $2}' <<<"$summary")"
    secs="$(awk '{print $5}' <<<"$summary")"
    local line
    if [ -n "$runs" ] && [ -n "$secs" ] && [ "$secs" -gt 0 ]; then
      line="fuzz $name: ok ($runs runs in ${secs}s, $((runs / secs)) a second)"
    else
      line="fuzz $name: ok (${summary:-no run count})"
    fi
    echo "$line"
    echo "$line" >"build/fuzz/$name.rate"
  else
    # One write, so the reports of targets running side by side stay apart.
    printf 'fuzz %s: FAILED\n%s\n' "$name" "$(tail -40 "$log")"
    return 1
  fi
}
export -f run_target

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for exe in build/fuzz/fuzz/fuzz_*; do
    [ -x "$exe" ] && names+=("${exe##*/fuzz_}")
  done
fi
echo "fuzzing ${#names[@]} targets for ${FUZZ_SECONDS}s each, $jobs at a time"
rm -f build/fuzz/*.rate
status=0
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$1"' _ {} || status=1
# The screens draw in software each frame: the targets that run fewest
# inputs a second, and the ones to watch.
screens=""
for name in skillswap skillcard statusscreen partyedit training slgwindow; do
  if [ -f "build/fuzz/$name.rate" ]; then
    screens+="$(cat "build/fuzz/$name.rate")"$'\n'
  fi
done
if [ -n "$screens" ]; then
  printf 'screen targets:\n%s' "$screens"
  if [ -n "${FUZZ_SCREEN_FD:-}" ]; then
    printf 'screen targets:\n%s' "$screens" >&"$FUZZ_SCREEN_FD"
  fi
fi
if [ "$status" -ne 0 ]; then
  echo "fuzz: a target failed"
  exit 1
fi
