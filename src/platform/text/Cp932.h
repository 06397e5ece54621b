#pragma once
// Code page 932 text: the program's strings, data names and messages are
// stored in it. Everything shown to a person is converted to UTF-8 first.
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenia::text {

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The character after p: two bytes on for a lead byte followed by a trail
// byte, one otherwise; never past the terminator.
const char* NextChar(const char* p);

// The start of the character before p, scanning from begin (double-byte
// characters are only recognisable from the front). Returns begin at begin.
const char* PrevChar(const char* begin, const char* p);

// Converts code page 932 to UTF-8. Bytes that do not convert become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
// Converts UTF-8 to code page 932; characters without a mapping become '?'.
std::string Utf8ToCp932(std::string_view utf8);

// The system's own texts are written in the source as UTF-8 literals and
// used as code page 932, like every other string of the engine. Returns the
// converted text of a string literal, converted once and kept for the run.
const char* Cp932(const char* utf8Literal);

}  // namespace talvenia::text
