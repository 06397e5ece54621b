#!/usr/bin/env bash
# scripts/check-layers.sh passes on the tree and fails on each planted use of
# the system outside src/platform; the same code inside src/platform, in a
# comment or in a string passes. Runs on a copy of scripts/ and src/; the
# planted cases on a copy without the tree's own sources, which keeps them fast.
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
rm -rf "$work/src" && mkdir -p "$work/src/platform"
# name | planted line: each is refused in an engine source.
while IFS='|' read -r name content; do
  check "$name" fail "$planted" "$content"
done <<'EOF'
std::fopen|void F() { std::FILE* f = std::fopen("x", "rb"); }
fopen at the start of a line|fopen("x", "rb");
std::ifstream|void F() { std::ifstream in("x"); }
std::ofstream|void F() { std::ofstream out("x"); }
std::basic_ifstream|void F() { std::basic_ifstream<char> in("x"); }
std::filebuf|void F() { std::filebuf b; }
std::wofstream|void F() { std::wofstream out("x"); }
<fstream>|#include <fstream>
<filesystem>|#include <filesystem>
<stdio.h>|#include <stdio.h>
<cstdio> for a stream|void F() { std::fputs("x", stdout); }
std::FILE alone|std::FILE* Keep(std::FILE* f) { return f; }
std::fwrite|void F(const char* p, std::FILE* f) { std::fwrite(p, 1, 1, f); }
bare fwrite|void F(const char* p, Stream* f) { fwrite(p, 1, 1, f); }
fprintf to stderr|void F() { std::fprintf(stderr, "x"); }
std::filesystem|bool F() { return std::filesystem::exists("x"); }
a global-scope POSIX call|void F(int fd) { ::close(fd); }
an unqualified POSIX call|void F() { unlink("x"); }
bare open|int F() { return open("x", 0); }
bare open, arguments on the next line|int F() { return open(
bare write|void F(int fd) { write(fd, "x", 1); }
bare remove|void F() { remove("x"); }
bare rename|void F() { if (rename("x", "y") != 0) {} }
bare close|void F(int fd) { close(fd); }
std::remove of a path|void F() { std::remove("x"); }
std::rename|void F() { std::rename("x", "y"); }
mkstemp|int F(char* name) { return mkstemp(name); }
tmpfile|void F() { std::tmpfile(); }
the address of ::write|auto* const kWrite = &::write;
a #define alias of write|#define WRITE_ALL write
a #define alias of ::open|#define OPEN_FILE ::open
a #define alias of std::fopen|  # define OPEN_STREAM std::fopen
EOF
check "a POSIX header" fail "src/lib/planted/Planted.h" '#include <unistd.h>'
check "inside src/platform" pass "src/platform/planted/Planted.cpp" \
  '#include <fstream>
#include <stdio.h>
#define WRITE_ALL ::write
void F(int fd) { std::ifstream in("x"); ::close(fd); unlink("y"); write(fd, "", 0); fwrite("", 1, 0, stderr); }'
check "comments, strings and members" pass "$planted" \
  '// std::fopen and std::ifstream stand in comments; ::close(fd) too.
/* write(fd, p, n) and #define W ::write */
const char* k = "std::ifstream fopen( write(fd, p, n)";
void F(File& f, Stream* s) { f.read(1); f->close(); Owner::open(); Read(); f.open("x", 0);
  s->write(p, n); f.remove(k); s->rename("a", "b"); f.close(); }'
check "formatting through <cstdio>, names of C functions as variables" pass "$planted" \
  '#include <cstdio>
#define TV_PRINTF(a, b) __attribute__((format(printf, a, b)))
void G(char* t, int n) TV_PRINTF(2, 3);
void F(char* t, RewindFn rewind, ReadFn read) { std::snprintf(t, 4, "%d", 1); Set(rewind); write(); }'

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

# The design's codec headers belong to their one library.
check "libpng in the engine" fail "src/engine/planted/Planted.cpp" '#include <png.h>'
check "zlib in a game part" fail "src/game/planted/Planted.cpp" '#include <zlib.h>'
check "libvorbisfile outside the sound library" fail "src/lib/planted/Planted.h" \
  '#include <vorbis/vorbisfile.h>'
check "the codec headers in their libraries" pass "src/lib/image/Planted.cpp" \
  '#include <png.h>
#include <jpeglib.h>
#include <zlib.h>'
check "libvorbisfile in the sound library" pass "src/lib/sound/Planted.cpp" \
  '#include <vorbis/vorbisfile.h>'
# Libraries are made by talvenia_library alone.
while IFS='|' read -r name content; do
  check "$name" fail "src/game/planted/CMakeLists.txt" "$content"
done <<'EOF'
a raw link|target_link_libraries(game_planted PUBLIC engine_eso)
a raw source|target_sources(game_planted PRIVATE More.cpp)
a raw include folder|  target_include_directories(game_planted PUBLIC ../other)
a library of its own|add_library(game_other STATIC Other.cpp)
EOF
check "a raw command in a comment" pass "src/game/planted/CMakeLists.txt" \
  '# not target_link_libraries(game_planted PUBLIC x): talvenia_library names them
talvenia_library(SOURCES Planted.cpp DEPS game_data)'
check "a raw command inside src/platform" pass "src/platform/planted/CMakeLists.txt" \
  'target_link_libraries(platform_planted PRIVATE PkgConfig::X)'

# Result codes are written by name.
while IFS='|' read -r name file content; do
  check "$name" fail "$file" "$content"
done <<'EOF'
a made code|src/game/planted/Planted.cpp|constexpr HRESULT kBad = MakeHResult(0x8007000D);
a cast code|src/engine/planted/Planted.cpp|if (hr == static_cast<HRESULT>(0x800704C7)) {}
a platform code outside its header|src/platform/planted/Planted.cpp|constexpr Result kBusy = MakeResult(0x8876021C);
EOF
check "codes by name and other hexadecimal numbers" pass "src/game/planted/Planted.cpp" \
  'constexpr HRESULT kBad = HR_INVALID_DATA;
constexpr std::uint32_t kColour = 0x80FFFFFFu;  // MakeHResult(0x8007000D) in a comment
HRESULT F(std::uint32_t v) { return MakeHResult(v); }'

# A stand-in's words anywhere in src, code or comment.
check "a stand-in's message" fail "$planted" \
  'void F() { Report(SRCLOC, ReportLevel::Warning, "The map is not built yet."); }'
check "a stand-in's comment" fail "src/game/planted/Planted.h" \
  '// The default stands in for a screen not built yet.'

[ "$fails" -eq 0 ] || exit 1
