#pragma once
// Small formatting and parsing functions used across the program.
#include <cstddef>
#include <cstdint>

namespace talvenia::lib {

// "h:mm:ss"; 1000 hours or more print as 1000:00:00.
void FormatDuration(char* out, std::size_t size, std::uint64_t milliseconds);
// "%.2f" and a unit letter of "", K, M, G, T, P, E (1536 gives 1.50K).
void FormatByteSize(char* out, std::size_t size, std::uint64_t bytes);
// Comma-separated unsigned 32-bit decimal numbers, blanks ignored; true only
// when exactly expected numbers were read and nothing else.
bool ParseUIntList(const char* text, std::uint32_t expected, std::uint32_t* values);
// Every character a single-byte decimal digit (true for an empty text).
bool IsAllDigits(const char* text);
// Upper-cases single-byte letters; double-byte characters stay.
void ToUpperInPlace(char* text);
void AppendRange(char* destination, const char* first, const char* end);
const char* NullToEmpty(const char* text);
// Picture file "bu%04d.4ag" of a bust-up id (bits 9 and up) and its cell
// (the low 9 bits); the path form is below the data folder.
void BustupFilePath(char* out, std::size_t size, std::uint32_t* cell, std::uint32_t id);
void BustupFileName(char* out, std::size_t size, std::uint32_t* cell, std::uint32_t id);

}  // namespace talvenia::lib
