/*
 * Turns the bytes of an animated cursor file into decoded frames and a list of timed steps.
 * LoadFromFile reads the file and hands it to Parse, which splits it into chunks, checks the
 * header against them, decodes each frame through DecodeIconImage and then resolves the steps.
 * Chunks only point into the caller's buffer, so that buffer must stay alive until Parse returns.
 * Results are built in locals and moved out once everything has passed.
 */
#include "lib/cursor/AniCursor.h"

#include <cstring>
#include <utility>

#include "lib/file/File.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

// Values are assembled byte by byte, lowest first, so p needs no alignment and the host's byte
// order does not matter.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    // The top byte is widened to unsigned first, because shifting it as an int could reach the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
// Compares exactly four bytes, so the caller must have checked that p has that many.
bool Is(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

HRESULT Bad(const CSourceLocation& where) {
    return ReportErrorHr(where, HR_INVALID_DATA);
}

constexpr std::uint32_t kAnihSize = 36;
constexpr std::uint32_t kFlagIcon = 1;
constexpr std::uint32_t kFlagSequence = 2;

// A chunk list over [begin, end): id, body and body size of each chunk.
struct Chunk {
    const std::uint8_t* id;
    const std::uint8_t* body;
    std::uint32_t size;
};

// Splits data into chunks; false when a chunk header or body runs past end.
bool Chunks(const std::uint8_t* p, std::size_t size, std::vector<Chunk>* out) {
    std::size_t pos = 0;
    while (pos < size) {
        // Comparing with what remains, rather than adding to pos, keeps a huge chunk size from
        // wrapping past the check.
        if (size - pos < 8)
            return false;
        const std::uint32_t n = U32(p + pos + 4);
        if (n > size - pos - 8)
            return false;
        out->push_back({p + pos, p + pos + 8, n});
        // An odd body is followed by a pad byte: size 5 advances 8 + 5 + 1 = 14. If the last chunk
        // lacks its pad, pos passes size and the loop simply ends.
        pos += 8 + std::size_t(n) + (n & 1);
    }
    return true;
}

}  // namespace

// out is written only on success; a refused image leaves it as it was.
HRESULT DecodeIconImage(const std::uint8_t* data, std::size_t size, input::CursorImage* out) {
    // 6 bytes of file header and 16 of the first directory entry must be present before their
    // fields are read. Type 1 is an icon, 2 a cursor.
    if (!data || size < 6 + 16 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2) ||
        U16(data + 4) == 0)
        return Bad(SRCLOC);
    const bool isCursor = U16(data + 2) == 2;
    const std::uint8_t* entry = data + 6;
    const std::uint32_t bytes = U32(entry + 8);
    const std::uint32_t offset = U32(entry + 12);
    // offset is checked first so that size - offset cannot wrap. The 40 bytes cover the bitmap
    // header fields read below.
    if (offset > size || bytes > size - offset || bytes < 40)
        return Bad(SRCLOC);
    const std::uint8_t* dib = data + offset;
    const std::uint32_t headerSize = U32(dib);
    const std::int32_t width = static_cast<std::int32_t>(U32(dib + 4));
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel image
    // says 64. That is why it must be even and is halved.
    const std::int32_t height2 = static_cast<std::int32_t>(U32(dib + 8));
    const std::uint16_t bits = U16(dib + 14);
    const std::uint32_t compression = U32(dib + 16);
    std::uint32_t colours = U32(dib + 32);
    if (headerSize < 40 || headerSize > bytes || width <= 0 || width > int(CAniCursor::kMaxSide) ||
        height2 <= 0 || height2 % 2 != 0 || height2 / 2 > int(CAniCursor::kMaxSide) ||
        compression != 0)
        return Bad(SRCLOC);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Bad(SRCLOC);
    const std::uint32_t w = std::uint32_t(width);
    const std::uint32_t h = std::uint32_t(height2 / 2);
    if (bits <= 8) {
        // Zero means a full palette, for example 16 colours at 4 bits.
        if (colours == 0)
            colours = 1u << bits;
        if (colours > (1u << bits))
            return Bad(SRCLOC);
    } else {
        colours = 0;
    }
    // Rows are padded to 4 bytes. For 33 pixels at 24 bits, (792 + 31) / 32 = 25 words, or 100
    // bytes; the mask row takes (33 + 31) / 32 = 2 words, or 8 bytes.
    const std::size_t xorStride = ((std::size_t(w) * bits + 31) / 32) * 4;
    const std::size_t andStride = ((std::size_t(w) + 31) / 32) * 4;
    const std::size_t need = headerSize + std::size_t(colours) * 4 + (xorStride + andStride) * h;
    // This single check covers the palette, colour rows and mask rows, so the pixel loop reads
    // without further bounds checks on them.
    if (need > bytes)
        return Bad(SRCLOC);
    const std::uint8_t* palette = dib + headerSize;
    const std::uint8_t* xorBits = palette + std::size_t(colours) * 4;
    const std::uint8_t* andBits = xorBits + xorStride * h;

    input::CursorImage img;
    img.width = w;
    img.height = h;
    // Only a cursor's entry keeps the hot spot in these two fields; an icon's entry uses them for
    // other data.
    if (isCursor) {
        img.hotX = U16(entry + 4);
        img.hotY = U16(entry + 6);
        if (img.hotX >= w || img.hotY >= h)
            return Bad(SRCLOC);
    }
    img.argb.resize(std::size_t(w) * h);
    // Mask bits are held back because whether they apply is known only after the last pixel has
    // been searched for alpha.
    std::vector<bool> clear(img.argb.size());
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = xorBits + xorStride * (h - 1 - y);  // rows run bottom-up
        const std::uint8_t* mask = andBits + andStride * (h - 1 - y);
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint32_t px;
            if (bits == 32) {
                px = U32(row + 4 * x);
                // A single non-zero alpha makes the whole picture keep its own alpha and ignore
                // the mask.
                anyAlpha |= (px >> 24) != 0;
            } else if (bits == 24) {
                const std::uint8_t* b = row + 3 * x;
                px = b[0] | (b[1] << 8) | (std::uint32_t(b[2]) << 16);
            } else {
                const std::uint32_t bit = x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte
                // 1, shift 8 - 4 - 4 = 0, the low half.
                const std::uint32_t index =
                    (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A palette may be shorter than the bit depth allows, so an index can still point
                // beyond it.
                if (index >= colours)
                    return Bad(SRCLOC);
                px = U32(palette + 4 * index) & 0xFFFFFF;
            }
            const std::size_t at = std::size_t(y) * w + x;
            clear[at] = (mask[x / 8] >> (7 - x % 8)) & 1;
            img.argb[at] = px;
        }
    }
    // Pictures without an alpha channel (and 32-bit ones whose alpha is all
    // zero) take their transparency from the mask.
    if (!anyAlpha)
        for (std::size_t i = 0; i < img.argb.size(); ++i)
            img.argb[i] = (img.argb[i] & 0xFFFFFF) | (clear[i] ? 0 : 0xFF000000u);
    *out = std::move(img);
    return S_OK;
}

// Old contents are dropped before any check, so a failed parse leaves both lists empty.
HRESULT CAniCursor::Parse(const std::uint8_t* data, std::size_t size) {
    frames_.clear();
    steps_.clear();
    if (!data || size < 12 || !Is(data, "RIFF") || !Is(data + 8, "ACON"))
        return Bad(SRCLOC);
    const std::uint32_t riffSize = U32(data + 4);
    // The RIFF size counts from byte 8 and so includes the 4 bytes of "ACON"; the chunks take the
    // other riffSize - 4 bytes. Data after them is ignored.
    if (riffSize < 4 || riffSize > size - 8)
        return Bad(SRCLOC);
    std::vector<Chunk> chunks;
    if (!Chunks(data + 12, riffSize - 4, &chunks))
        return Bad(SRCLOC);

    // These point into chunks, which must not grow from here on. If an id repeats, the last one
    // counts, but a second "fram" list is refused.
    const Chunk* anih = nullptr;
    const Chunk* rate = nullptr;
    const Chunk* seq = nullptr;
    std::vector<Chunk> icons;
    bool haveFrames = false;
    for (const Chunk& c : chunks) {
        if (Is(c.id, "anih"))
            anih = &c;
        else if (Is(c.id, "rate"))
            rate = &c;
        else if (Is(c.id, "seq "))
            seq = &c;
        else if (Is(c.id, "LIST") && c.size >= 4 && Is(c.body, "fram")) {
            if (haveFrames || !Chunks(c.body + 4, c.size - 4, &icons))
                return Bad(SRCLOC);
            haveFrames = true;
        }
    }
    if (!anih || anih->size < kAnihSize || U32(anih->body) != kAnihSize || !haveFrames)
        return Bad(SRCLOC);
    const std::uint32_t frameCount = U32(anih->body + 4);
    const std::uint32_t stepCount = U32(anih->body + 8);
    const std::uint32_t defaultRate = U32(anih->body + 28);
    const std::uint32_t flags = U32(anih->body + 32);
    // The limits come before the size checks below, so stepCount * 4 is at most 16384 and cannot
    // overflow.
    if (!(flags & kFlagIcon) || frameCount == 0 || frameCount > kMaxFrames || stepCount == 0 ||
        stepCount > kMaxSteps || icons.size() != frameCount)
        return Bad(SRCLOC);
    if (rate && rate->size != stepCount * 4)
        return Bad(SRCLOC);
    // Without the sequence flag step i shows frame i, so the counts must match, and a "seq " chunk
    // is ignored.
    if ((flags & kFlagSequence) ? (!seq || seq->size != stepCount * 4) : stepCount != frameCount)
        return Bad(SRCLOC);

    std::vector<input::CursorImage> frames(frameCount);
    for (std::uint32_t i = 0; i < frameCount; ++i) {
        if (!Is(icons[i].id, "icon"))
            return Bad(SRCLOC);
        if (Failed(DecodeIconImage(icons[i].body, icons[i].size, &frames[i])))
            return Bad(SRCLOC);
    }
    std::vector<SAniStep> steps(stepCount);
    for (std::uint32_t i = 0; i < stepCount; ++i) {
        steps[i].frame = (flags & kFlagSequence) ? U32(seq->body + 4 * i) : i;
        steps[i].jiffies = rate ? U32(rate->body + 4 * i) : defaultRate;
        // CAnimatedCursor indexes its frames by this value without a check of its own.
        if (steps[i].frame >= frameCount)
            return Bad(SRCLOC);
    }
    frames_ = std::move(frames);
    steps_ = std::move(steps);
    return S_OK;
}

// Each stage runs only if the ones before it succeeded, so every failure reaches the one report
// that names the file.
HRESULT CAniCursor::LoadFromFile(const char* path) {
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    std::uint64_t size = 0;
    if (Succeeded(hr))
        hr = file.GetSize(&size);
    // Checked before the buffer is sized; it also makes the narrowing to 32 bits below lossless.
    if (Succeeded(hr) && size > kMaxFileSize)
        hr = Bad(SRCLOC);
    std::vector<std::uint8_t> bytes;
    if (Succeeded(hr)) {
        bytes.resize(static_cast<std::size_t>(size));
        // An empty file skips the read and is refused by Parse as too short.
        if (size > 0)
            hr = file.Read(bytes.data(), static_cast<std::uint32_t>(size));
    }
    if (Succeeded(hr))
        hr = Parse(bytes.data(), bytes.size());
    if (Failed(hr))
        Report(hr, SRCLOC, ReportLevel::Error, "error : file=\"%s\"", path);
    return hr;
}

}  // namespace talvenia::lib
