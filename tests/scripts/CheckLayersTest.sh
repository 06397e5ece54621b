#!/usr/bin/env bash
# scripts/check-layers.sh passes on the tree and fails on each planted use of
# the system outside src/platform; the same code inside src/platform, in a
# comment or in a string passes. Runs on a copy of scripts/ and src/.
set -uo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
cp -r "$root/scripts" "$root/src" "$work/"

# case name, expected (pass|fail), file, content
check() {
  local name="$1" expect="$2" file="$3" content="$4"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$work/$file")"
    printf '%s\n' "$content" >"$work/$file"
  fi
  local out status=0
  out="$(bash "$work/scripts/check-layers.sh" 2>&1)" || status=$?
  [ -z "$file" ] || rm -f "$work/$file"
  if [ "$expect" = pass ] && [ "$status" -ne 0 ]; then
    echo "FAIL $name: refused: $out"
    fails=$((fails + 1))
  elif [ "$expect" = fail ] && { [ "$status" -eq 0 ] || ! grep -qF "$file" <<<"$out"; }; then
    echo "FAIL $name: not refused with the file named: $out"
    fails=$((fails + 1))
  else
    echo "ok   $name"
  fi
}

planted=src/engine/planted/Planted.cpp
check "the tree" pass "" ""
check "std::fopen" fail "$planted" 'void F() { std::FILE* f = std::fopen("x", "rb"); }'
check "fopen at the start of a line" fail "$planted" 'fopen("x", "rb");'
check "std::ifstream" fail "$planted" 'void F() { std::ifstream in("x"); }'
check "std::ofstream" fail "$planted" 'void F() { std::ofstream out("x"); }'
check "<fstream>" fail "$planted" '#include <fstream>'
check "<filesystem>" fail "$planted" '#include <filesystem>'
check "std::filesystem" fail "$planted" 'bool F() { return std::filesystem::exists("x"); }'
check "a global-scope POSIX call" fail "$planted" 'void F(int fd) { ::close(fd); }'
check "an unqualified POSIX call" fail "$planted" 'void F() { unlink("x"); }'
check "a POSIX header" fail "src/lib/planted/Planted.h" '#include <unistd.h>'
check "inside src/platform" pass "src/platform/planted/Planted.cpp" \
  '#include <fstream>
void F(int fd) { std::ifstream in("x"); ::close(fd); unlink("y"); }'
check "comments, strings and members" pass "$planted" \
  '// std::fopen and std::ifstream stand in comments; ::close(fd) too.
const char* k = "std::ifstream fopen(";
void F(File& f) { f.read(1); f->close(); Owner::open(); Read(); }'

# Non-ASCII literals reach boxes, reports and the log only through text::Cp932.
check "a UTF-8 literal to a box" fail "$planted" \
  'void F() { ReportBox(SRCLOC, nullptr, 0, nullptr, "%s", "保存できません。"); }'
check "a UTF-8 literal in a table" fail "$planted" \
  'const char* const kNames[] = {text::Cp932("開始位置"), "選択"};'
check "a UTF-8 literal converted another way" fail "$planted" \
  'std::string F() { return text::Utf8ToCp932("選択"); }'
check "a choice between literals inside the conversion" fail "$planted" \
  'const char* F(bool on) { return text::Cp932(on ? "有効" : "無効"); }'
check "literals written as text::Cp932" pass "$planted" \
  '// 日本語 in a comment, /* and 日本語 here */ too.
const char* const kNames[] = {text::Cp932("開始位置"), text::Cp932("選択")};
void F(unsigned p) {
    Report(SRCLOC, ReportLevel::Error, text::Cp932("前半 %" PRIxPTR
                                                   "後半\"引用\" %s"), p, "ascii");
}'
check "a UTF-8 literal inside src/platform" pass "src/platform/planted/Planted.cpp" \
  'const char* kFace = "ＭＳ ゴシック";'

[ "$fails" -eq 0 ] || exit 1
