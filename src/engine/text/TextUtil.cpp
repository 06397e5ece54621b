/*
 * Walks CP932 text one character at a time, so that counting, searching, cutting and substitution
 * deal in whole characters. ReplaceNamePlaceholders cuts its source into a local buffer, fetches
 * the two names and hands both pairs to ReplacePlaceholders, which alternates FindMbString for the
 * next match with SafeCopyMbString for the text before it. No state is kept here between calls;
 * the page wait reads both its figures from the system settings.
 */
#include "engine/text/TextUtil.h"

#include <cstring>

#include "engine/save/GlobalSave.h"
#include "engine/save/SystemInf.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

std::int32_t CountMbChars(const char* text, std::int32_t bytes) {
    if (!text || bytes < 0)
        return 0;
    const char* end = text + bytes;
    std::int32_t n = 0;
    // Only the start of a character is tested against end: with two double-byte characters and
    // bytes 3, the second starts at offset 2 and counts, giving 2.
    for (const char* p = text; p < end && *p != '\0'; p = text::NextChar(p))
        ++n;
    return n;
}

std::uint32_t GetAutoPageWait(std::uint32_t chars) {
    return g_SystemInf.GetPageWaitBase() + chars * g_SystemInf.GetPageWaitPerChar();
}

std::size_t SafeCopyMbString(char* dest, const char* src, std::size_t n) {
    std::size_t copied = 0;
    while (src[copied] != '\0') {
        const std::size_t step =
            static_cast<std::size_t>(text::NextChar(src + copied) - (src + copied));
        // The terminator comes on top of the n bytes, so dest needs n + 1.
        if (copied + step > n)
            break;
        copied += step;
    }
    std::memmove(dest, src, copied);
    dest[copied] = '\0';
    return copied;
}

const char* FindMbString(const char* text, const char* pattern) {
    const std::size_t length = std::strlen(pattern);
    // Stepping by character keeps an ASCII pattern from matching a trail byte, as strstr could: a
    // CP932 trail byte can equal a backslash.
    for (const char* p = text; *p != '\0'; p = text::NextChar(p))
        if (std::strncmp(p, pattern, length) == 0)
            return p;
    return nullptr;
}

void ReplacePlaceholders(char* dest, std::size_t size, const char* source,
                         const SPlaceholderPair* pairs, std::size_t count) {
    if (!dest || !source || size < 2)
        return;
    // One byte is held back for the terminator. With size 6, "Hi X!" and X replaced by Bob, room
    // falls from 5 to 2 after "Hi ", and the result is "Hi Bo".
    std::size_t room = size - 1;
    for (;;) {
        const char* found = nullptr;
        const SPlaceholderPair* pair = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (!pairs[i].pattern || pairs[i].pattern[0] == '\0' || !pairs[i].replacement)
                continue;
            const char* at = FindMbString(source, pairs[i].pattern);
            if (at && (!found || at < found)) {
                found = at;
                pair = &pairs[i];
            }
        }
        if (!found) {
            SafeCopyMbString(dest, source, room);
            return;
        }
        const std::size_t before = std::min(static_cast<std::size_t>(found - source), room);
        const std::size_t copied = SafeCopyMbString(dest, source, before);
        dest += copied;
        room -= copied;
        const std::size_t length = std::strlen(pair->replacement);
        if (room < length || copied < before) {
            SafeCopyMbString(dest, pair->replacement, room);
            return;
        }
        std::memcpy(dest, pair->replacement, length + 1);
        dest += length;
        room -= length;
        // The search goes on behind the pattern in source, so a replacement that itself contains a
        // pattern is not expanded again.
        source = found + std::strlen(pair->pattern);
    }
}

void ReplaceNamePlaceholders(char* dest, const char* source, std::int32_t bytes) {
    if (!dest || !source || bytes < 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    if (bytes == 0) {
        dest[0] = '\0';
        return;
    }
    char work[kNameTextBytes];
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes), 1024);
    SafeCopyMbString(work, source, n);
    char circles[kMarkNameBytes] = {}, squares[kMarkNameBytes] = {};
    (void)GetNameForCircles(circles, sizeof circles, false);  // the buffer is large enough
    (void)GetNameForSquares(squares, sizeof squares, false);  // as above
    const SPlaceholderPair pairs[2] = {{text::Cp932("●●●"), circles},
                                       {text::Cp932("■■■"), squares}};
    ReplacePlaceholders(dest, kNameTextBytes, work, pairs, 2);
}

}  // namespace talvenia::engine
