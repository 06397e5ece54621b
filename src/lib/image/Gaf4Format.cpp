/*
 * Turns plain text into key bytes, and key bytes into the stream and filler lengths that guard the
 * offset table; a last function applies a stream to stored bytes. All of it is pure arithmetic
 * without shared state, and unsigned overflow is part of the result. Any change to a step, a width
 * or an order gives other bytes, and existing containers no longer open.
 */
#include "lib/image/Gaf4Format.h"

#include <cstring>

#include "lib/base/FormatConstants.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

// Masking both counts keeps a rotation by 0 defined: the right shift would otherwise be by 32.
// BuildOffsetTableStream does pass 0.
constexpr std::uint32_t Rotl(std::uint32_t v, int n) {
    return (v << (n & 31)) | (v >> ((32 - n) & 31));
}

// n must be 1 to 7. The shift works on int and the cast drops the upper bits: 0x81 rotated by 3 is
// 0x40C, stored as 0x0C.
constexpr std::uint8_t Rotl8(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

}  // namespace

std::uint32_t Build4agKey(const char* text, std::uint8_t* out) {
    if (!text)
        text = "";
    const auto* t = reinterpret_cast<const std::uint8_t*>(text);
    const auto n = static_cast<std::uint32_t>(std::strlen(text));
    std::uint32_t h = format::kGaf4KeySeed ^ n;
    for (std::uint32_t i = 0; i < n; ++i)
        h = (h ^ (t[i] + (i << 8))) * format::kGaf4KeyMultiplier;
    h ^= h >> 15;
    // The low hash byte adds 0 to 255 to the minimum length.
    const std::uint32_t length = format::kGaf4KeyMinLength + (h & 0xFF);
    if (!out)
        return length;
    out[0] = static_cast<std::uint8_t>(h >> 8) ^ format::kGaf4KeyFixed[0];
    out[1] = static_cast<std::uint8_t>(h >> 16) ^ format::kGaf4KeyFixed[1];
    out[2] = static_cast<std::uint8_t>(h >> 24);
    out[3] = static_cast<std::uint8_t>(h) ^ static_cast<std::uint8_t>(n);
    for (std::uint32_t i = 4; i + 1 < length; ++i) {
        // The text repeats along the key; an empty text gives 0 and avoids a division by zero.
        const std::uint8_t c = n ? t[i % n] : 0;
        out[i] = static_cast<std::uint8_t>(Rotl8(out[i - 1], 3) ^
                                           static_cast<std::uint8_t>(i * format::kGaf4KeyStep)) +
                 c;
    }
    // Gaf4Unscramble uses a period of length - 1, so this closing 0 never touches a stored byte.
    out[length - 1] = 0;
    return length;
}

std::uint32_t Build4agKeyFromFileName(const char* path, std::uint8_t* out) {
    if (!path)
        path = "";
    const char* back = nullptr;
    const char* slash = nullptr;
    for (const char* p = path; *p; p = text::NextChar(p)) {
        if (*p == '\\')
            back = p;
        else if (*p == '/')
            slash = p;
    }
    // Any backslash takes precedence over slashes, even later ones: "a\b/c" yields "b/c".
    const char* name = back ? back + 1 : slash ? slash + 1 : path;
    char lower[260] = {};
    std::size_t n = 0;
    for (const char* p = name; *p && n < sizeof lower - 1;) {
        const char* next = text::NextChar(p);
        if (next - p == 1) {
            const char c = *p;
            lower[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else {
            // A double-byte character is never split. With 258 bytes written it would need 260 of
            // the 259 available, so the name ends there.
            if (n + 2 > sizeof lower - 1)
                break;
            lower[n++] = p[0];
            lower[n++] = p[1];
        }
        p = next;
    }
    lower[n] = '\0';
    return Build4agKey(lower, out);
}

bool BuildOffsetTableStream(std::uint8_t* out, const std::uint8_t* key, std::uint32_t keyLength,
                            std::uint32_t entryCount) {
    if (!out || !key || keyLength == 0)
        return false;
    // Kept in 64 bits, because four times a large entry count overflows 32. The out buffer must
    // hold this many bytes.
    const std::uint64_t length = 4ull * entryCount;
    for (std::uint64_t i = 0; i < length; ++i) {
        const auto x = static_cast<std::uint32_t>(i);
        const std::uint32_t mixed =
            (x * format::kGaf4TableMix) ^ Rotl(entryCount, static_cast<int>(x & 31));
        out[i] = static_cast<std::uint8_t>(key[i % keyLength] ^ (mixed >> 13) ^ mixed);
    }
    return true;
}

bool ComputeFillerLengths(const std::uint8_t* key, std::uint32_t keyLength, std::uint32_t* p,
                          std::uint32_t* q) {
    if (!key || keyLength == 0 || !p || !q)
        return false;
    std::uint32_t a = format::kGaf4FillerSeedP;
    std::uint32_t b = format::kGaf4FillerSeedQ;
    for (std::uint32_t i = 0; i < keyLength; ++i) {
        a += key[i];
        b -= key[i];
        // b is mixed with the new a on the next line, so these two can't be swapped.
        a = Rotl(a, 5) ^ (b * format::kGaf4FillerMix);
        b = Rotl(b, 27) ^ a;
    }
    *p = a % format::kGaf4FillerBound;
    *q = b % format::kGaf4FillerBound;
    return true;
}

std::uint32_t Gaf4Unscramble(std::uint8_t* bytes, std::uint32_t count, std::uint64_t offset,
                             const std::uint8_t* stream, std::uint32_t streamLength) {
    if (!bytes || !stream || streamLength < 2)
        return count;
    const std::uint32_t period = streamLength - 1;
    // Reduced in 64 bits before narrowing. With a stream of 5 bytes the period is 4, and offset 10
    // starts at byte 2. Exclusive-or undoes itself, so the same call also scrambles.
    auto at = static_cast<std::uint32_t>(offset % period);
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes[i] ^= stream[at];
        if (++at == period)
            at = 0;
    }
    return count;
}

}  // namespace talvenia::lib
