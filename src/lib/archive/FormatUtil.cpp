/*
 * Turns durations, byte counts and bust-up ids into text, parses number lists and edits strings in
 * place. The formatting functions cut their output to the given size, while AppendRange relies on
 * the caller for enough room. The two bust-up functions share one helper and differ only in the
 * folder put before the name.
 */
#include "lib/archive/FormatUtil.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

// Part seconds are dropped: 3725999 ms gives 3725 s and prints 1:02:05.
void FormatDuration(char* out, std::size_t size, std::uint64_t milliseconds) {
    constexpr std::uint64_t kLimit = 3600000000ull;
    if (milliseconds >= kLimit)
        milliseconds = kLimit;
    const std::uint64_t seconds = milliseconds / 1000;
    std::snprintf(out, size, "%u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
}

void FormatByteSize(char* out, std::size_t size, std::uint64_t bytes) {
    static const char* const kUnits[] = {"", "K", "M", "G", "T", "P", "E"};
    unsigned unit = 0;
    std::uint64_t remembered = 0;
    while (bytes >= 1024 && unit < 6) {
        // Only the last remainder is kept, since earlier ones are worth less than 1/1024 of the
        // final unit: 1572864 becomes 1536, then 1 with 512 left, printed as 1.50M.
        remembered = bytes & 1023;
        bytes >>= 10;
        ++unit;
    }
    std::snprintf(out, size, "%.2f%s",
                  static_cast<double>(bytes) + static_cast<double>(remembered) / 1024.0,
                  kUnits[unit]);
}

bool ParseUIntList(const char* text, std::uint32_t expected, std::uint32_t* values) {
    if (text == nullptr)
        return false;
    std::uint32_t items = 0;
    const char* p = text;
    bool endsWithComma = false;
    for (;;) {
        std::uint64_t value = 0;
        int digits = 0;
        while (*p != '\0' && *p != ',') {
            const auto c = static_cast<unsigned char>(*p);
            if (std::isspace(c)) {
                ++p;
                continue;
            }
            // At most ten digits keep value far from 64-bit overflow, so the 32-bit range test
            // below can be relied on; leading zeros count too.
            if (c < '0' || c > '9' || ++digits > 10)
                return false;
            value = value * 10 + (c - '0');
            ++p;
        }
        if (digits == 0)
            break;
        if (value > 0xFFFFFFFFull || items >= expected)
            return false;
        if (values != nullptr)
            values[items] = static_cast<std::uint32_t>(value);
        ++items;
        // Still set when the text ends after a comma, so "1,2," fails although two numbers were
        // read.
        endsWithComma = *p == ',';
        if (*p == '\0')
            break;
        ++p;
    }
    return items == expected && !endsWithComma;
}

bool IsAllDigits(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return text != nullptr;
}

void ToUpperInPlace(char* text) {
    if (text == nullptr)
        return;
    char* p = text;
    while (*p != '\0') {
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
        // The second byte of a double-byte character can have the code of a letter a to z, so the
        // step goes by whole characters.
        p = const_cast<char*>(text::NextChar(p));
    }
}

void AppendRange(char* destination, const char* first, const char* end) {
    char* d = destination + std::strlen(destination);
    while (first < end)
        *d++ = *first++;
    *d = '\0';
}

const char* NullToEmpty(const char* text) {
    return text != nullptr ? text : "";
}

namespace {

void Bustup(char* out, std::size_t size, std::uint32_t* cell, std::uint32_t id,
            const char* folder) {
    // Id 1029 is cell 5 of bu0002.4ag: 1029 >> 9 is 2, and the low nine bits are 5.
    std::snprintf(out, size, "%sbu%04d.4ag", folder, static_cast<int>(id >> 9));
    if (cell != nullptr)
        *cell = id & 0x1FF;
}

}  // namespace

void BustupFilePath(char* out, std::size_t size, std::uint32_t* cell, std::uint32_t id) {
    Bustup(out, size, cell, id, HdDataFolder());
}

void BustupFileName(char* out, std::size_t size, std::uint32_t* cell, std::uint32_t id) {
    Bustup(out, size, cell, id, "");
}

}  // namespace talvenia::lib
