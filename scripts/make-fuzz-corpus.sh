#!/usr/bin/env bash
# Regenerates the fuzzers' seeds in fuzz/corpus/ from the fixture writers
# (tools/MakeFuzzCorpus.cpp, built in the debug tree): every target folder
# the tool writes is replaced; folders it does not write are kept.
#   scripts/make-fuzz-corpus.sh           rewrite fuzz/corpus/
#   scripts/make-fuzz-corpus.sh --check   fail when fuzz/corpus/ is not what the writers make
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
[ -f build/debug/CMakeCache.txt ] || cmake --preset debug >/dev/null
cmake --build build/debug --target make_fuzz_corpus >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
build/debug/tools/make_fuzz_corpus "$out" >/dev/null
status=0
for dir in "$out"/*/; do
  name="$(basename "$dir")"
  if [ "${1:-}" = "--check" ]; then
    if ! diff -r -q "$dir" "fuzz/corpus/$name" >/dev/null 2>&1; then
      echo "fuzz/corpus/$name differs from what the writers make: run scripts/make-fuzz-corpus.sh"
      status=1
    fi
  else
    rm -rf "fuzz/corpus/$name"
    mkdir -p fuzz/corpus
    cp -r "$dir" "fuzz/corpus/$name"
  fi
done
if [ "${1:-}" = "--check" ] && [ "$status" -eq 0 ]; then
  echo "fuzz corpus: current"
fi
exit "$status"
