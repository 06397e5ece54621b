#pragma once
// Code page 932 text: the program's strings, data names and messages are
// stored in it. Everything shown to a person is converted to UTF-8 first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenia::text {

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Lower-cases A..Z in place, stepping over each two-byte character whole
// (a trail byte may lie in A..Z).
void StrLowerDBCS(char* text);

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

// The one way a literal of the source becomes a text of the program.
//
// Boxes, reports and the log take code page 932, while the source is UTF-8:
// a non-ASCII literal handed to them as it stands shows as garbage. Every
// such literal is written where it stands as text::Cp932("..."), in tables
// too, and the texts are passed on as the const char* it gives.
// scripts/check-layers.sh refuses a non-ASCII string literal anywhere in src
// that is not the direct argument of text::Cp932.
//
// Only string literals (and other constant arrays) are taken: the text is
// converted once and kept for the run under the literal's address, so the
// result lives as long as the program. A pointer, or a text already
// converted, cannot be passed by mistake; runtime strings go through
// Utf8ToCp932.
namespace detail {
const char* ConvertLiteral(const char* utf8Literal);
}

template <std::size_t N>
const char* Cp932(const char (&utf8Literal)[N]) {
    return detail::ConvertLiteral(utf8Literal);
}
// A writable array is not a literal: its contents may change under the
// kept conversion.
template <std::size_t N>
const char* Cp932(char (&)[N]) = delete;

}  // namespace talvenia::text
