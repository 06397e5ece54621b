#pragma once
// Small helpers around message text (CP932): counting characters, the
// automatic mode's wait for a page, and putting the player's names in place
// of their placeholders. Copies never split a double-byte character.
#include <cstddef>
#include <cstdint>

namespace talvenia::engine {

// The characters needed to reach or pass text + bytes (a double-byte
// character straddling the end counts); 0 for null text or negative bytes.
std::int32_t CountMbChars(const char* text, std::int32_t bytes);

// Milliseconds: the settings' page wait base plus chars times the wait a
// character.
std::uint32_t GetAutoPageWait(std::uint32_t chars);

struct SPlaceholderPair {
    const char* pattern;
    const char* replacement;
};

// Copies source into dest (size bytes with the terminator), each earliest
// pattern occurrence (the first pair on a tie) replaced; what does not fit
// is cut at the last byte of dest, never inside a character. Nothing is
// written when size < 2. Empty patterns are ignored.
void ReplacePlaceholders(char* dest, std::size_t size, const char* source,
                         const SPlaceholderPair* pairs, std::size_t count);

constexpr std::size_t kNameTextBytes = 1025;
// dest (at least 1025 bytes) gets the first bytes of source (at most 1024)
// with "●●●" and "■■■" replaced by the two player names as stored.
void ReplaceNamePlaceholders(char* dest, const char* source, std::int32_t bytes);

// Copies at most n bytes of src without splitting a character and
// terminates; the bytes copied.
std::size_t SafeCopyMbString(char* dest, const char* src, std::size_t n);
// The first occurrence of pattern in text starting on a character boundary.
const char* FindMbString(const char* text, const char* pattern);

}  // namespace talvenia::engine
