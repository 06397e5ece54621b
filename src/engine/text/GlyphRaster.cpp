/*
 * Turns a character code into a coverage image and metrics by asking an IGlyphSource for its
 * outline bitmap. RasterizeGlyphAtLevel picks the direct or the doubled route, and both end in
 * Rasterize, which asks for the size, fetches the image, shrinks it with BoxReduce2x2 if it was
 * doubled, and copies the clipped part through the gamma table. Separately, codes in the
 * external-character area can be recognised and translated to a private font's code and face id.
 * Apart from the gamma table, which is built once, no state is kept between calls.
 */
#include "engine/text/GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/font/ExternalChars.h"
#include "engine/text/GlyphSource.h"
#include "lib/report/Report.h"
#include "platform/os/LastError.h"

namespace talvenia::engine {
namespace {

constexpr std::uint32_t kFormats[4] = {font::GGO_BITMAP, font::GGO_GRAY2_BITMAP,
                                       font::GGO_GRAY4_BITMAP, font::GGO_GRAY8_BITMAP};
// Pairs with kFormats by index. The gray formats hold 0..4, 0..16 and 0..64, so value * 255 >>
// shift brings each maximum to 255: 16 * 255 >> 4 = 255. The 1-bit format does not use its entry.
constexpr std::uint32_t kShifts[4] = {0, 2, 4, 6};

constexpr std::uint32_t RoundUp2(std::uint32_t v) {
    return (v + 1) & ~1u;
}
constexpr std::uint32_t RoundUp4(std::uint32_t v) {
    return (v + 3) & ~3u;
}
constexpr std::uint32_t RoundUp32(std::uint32_t v) {
    return (v + 31) & ~31u;
}

// Converts to 16.16 fixed point: 1.0 becomes 65536 and -2.0 becomes -131072.
std::int32_t ToFixed(float v) {
    return static_cast<std::int32_t>(v * 65536.0f);
}

font::GlyphMatrix MatrixFor(std::uint32_t flags, float s) {
    font::GlyphMatrix m;
    // The quarter turn moves the scale off the diagonal with opposite signs; doubled, m12 is
    // -131072 and m21 is 131072.
    if (flags & 1) {
        m.m11 = m.m22 = 0;
        m.m12 = ToFixed(-s);
        m.m21 = ToFixed(s);
    } else {
        m.m11 = m.m22 = ToFixed(s);
        m.m12 = m.m21 = 0;
    }
    return m;
}

bool Rasterize(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip, IGlyphSource& dc,
               std::uint32_t code, std::uint32_t level, std::uint32_t flags,
               font::GlyphMetrics* metrics, bool twice) {
    const std::uint32_t i = std::min<std::uint32_t>(level, 3);
    const std::uint32_t format = kFormats[i];
    const font::GlyphMatrix matrix = MatrixFor(flags, twice ? 2.0f : 1.0f);
    font::GlyphMetrics gm;
    // With no buffer this call only answers the image size and the metrics; the pixels come from
    // the second call below.
    const std::uint32_t size = dc.GetGlyphOutline(code, format, &gm, 0, nullptr, matrix);
    if (size == font::GDI_ERROR) {
        TraceSystemError(os::GetLastError());
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // A glyph without an image, such as a space, succeeds with an empty box, while its increments
    // still advance the text.
    if (size == 0)
        gm.blackBoxX = gm.blackBoxY = 0;
    if (twice) {
        // An empty box stays empty; the origin and increments of a doubled
        // space are halved like any other.
        gm.blackBoxX = RoundUp2(gm.blackBoxX) / 2;
        gm.blackBoxY = RoundUp2(gm.blackBoxY) / 2;
        gm.originX >>= 1;
        gm.originY >>= 1;
        gm.cellIncX = static_cast<std::int16_t>(gm.cellIncX >> 1);
        gm.cellIncY = static_cast<std::int16_t>(gm.cellIncY >> 1);
    }
    if (metrics)
        *metrics = gm;
    if (!dest && !metrics) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (size == 0 || !dest)
        return true;
    // Clip and dest both count from the top left of the glyph box, so clipping leaves pixels of
    // dest unwritten but does not shift the image.
    gpu::Rect r{0, 0, static_cast<std::int32_t>(gm.blackBoxX),
                static_cast<std::int32_t>(gm.blackBoxY)};
    if (clip) {
        r.left = std::max(r.left, clip->left);
        r.top = std::max(r.top, clip->top);
        r.right = std::min(r.right, clip->right);
        r.bottom = std::min(r.bottom, clip->bottom);
    }
    if (r.Empty())
        return true;
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size]);
    if (!buffer) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Holds the metrics at the drawn size; gm may already be halved and no longer describes the
    // rows in the buffer.
    font::GlyphMetrics full;
    if (dc.GetGlyphOutline(code, format, &full, size, buffer.get(), matrix) == font::GDI_ERROR) {
        TraceSystemError(os::GetLastError());
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The image must hold what the size call promised, or the copy below
    // would read past it.
    const std::uint32_t pitch =
        format == font::GGO_BITMAP ? RoundUp32(full.blackBoxX) / 8 : RoundUp4(full.blackBoxX);
    const std::uint32_t shownX = twice ? RoundUp2(full.blackBoxX) / 2 : full.blackBoxX;
    const std::uint32_t shownY = twice ? RoundUp2(full.blackBoxY) / 2 : full.blackBoxY;
    // The product is taken in 64 bits so that a large box cannot wrap round and pass the test.
    if (static_cast<std::uint64_t>(pitch) * full.blackBoxY > size ||
        static_cast<std::uint32_t>(r.right) > shownX ||
        static_cast<std::uint32_t>(r.bottom) > shownY) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (twice)
        BoxReduce2x2(buffer.get(), full.blackBoxX, full.blackBoxY,
                     static_cast<std::int32_t>(pitch));
    // Reduction comes before this scaling: averages stay within the format's range, so the same
    // shift still fits, and pitch still holds because the rows are not repacked.
    const GlyphGammaTable& t = BuildGlyphGammaTable();
    const std::uint32_t shift = kShifts[i];
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        const std::uint8_t* src = buffer.get() + static_cast<std::size_t>(y) * pitch;
        std::uint8_t* dst = dest + static_cast<std::ptrdiff_t>(y) * destPitch;
        for (std::int32_t x = r.left; x < r.right; ++x) {
            // Bits are stored leftmost first: x = 10 reads byte 1, bit 5. They become 0 or 255
            // without the curve. A gray value of 2 in the 0..4 format gives 127, which the curve
            // lifts to 197. The cap at 255 keeps the index inside the table.
            if (format == font::GGO_BITMAP)
                dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
            else
                dst[x] = t[std::min<std::uint32_t>((src[x] * 255u) >> shift, 255)];
        }
    }
    return true;
}

}  // namespace

const GlyphGammaTable& BuildGlyphGammaTable() {
    static const GlyphGammaTable table = [] {
        GlyphGammaTable t{};
        t[0] = 0;
        t[255] = 255;
        for (int i = 1; i < 255; ++i) {
            const float f = static_cast<float>(i / 255.0);
            const float v = static_cast<float>(std::sqrt(f) * 255.0 * 1.1f);
            // Saturates before the cast, as a float above 255 does not fit a byte. Index 1 gives
            // 17, 210 gives 254, and from 211 on the result is 255.
            t[i] = v > 255.0f ? 255 : static_cast<std::uint8_t>(v);
        }
        return t;
    }();
    return table;
}

bool RasterizeGlyphAtLevel(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip,
                           IGlyphSource& dc, std::uint32_t code, std::uint32_t level,
                           std::uint32_t flags, font::GlyphMetrics* metrics) {
    level = std::min<std::uint32_t>(level, 6);
    // Level 5 becomes doubled level 2. The difference is 1..3, which selects a format with a byte
    // per pixel, as BoxReduce2x2 needs.
    if (level >= 4)
        return RasterizeGlyphDouble(dest, destPitch, clip, dc, code, level - 3, flags, metrics);
    return RasterizeGlyph(dest, destPitch, clip, dc, code, level, flags, metrics);
}

bool RasterizeGlyph(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip,
                    IGlyphSource& dc, std::uint32_t code, std::uint32_t level, std::uint32_t flags,
                    font::GlyphMetrics* metrics) {
    return Rasterize(dest, destPitch, clip, dc, code, level, flags, metrics, false);
}

bool RasterizeGlyphDouble(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip,
                          IGlyphSource& dc, std::uint32_t code, std::uint32_t level,
                          std::uint32_t flags, font::GlyphMetrics* metrics) {
    return Rasterize(dest, destPitch, clip, dc, code, level, flags, metrics, true);
}

void BoxReduce2x2(std::uint8_t* image, std::uint32_t width, std::uint32_t height,
                  std::int32_t pitch) {
    // In place: output (i, j) lies at or before every input it still needs.
    const auto at = [&](std::uint32_t y, std::uint32_t x) -> std::uint8_t& {
        return image[static_cast<std::ptrdiff_t>(y) * pitch + x];
    };
    const std::uint32_t w2 = width / 2, h2 = height / 2;
    for (std::uint32_t i = 0; i < h2; ++i) {
        // The sum is formed as int, so it cannot overflow a byte: 64, 64, 32 and 0 give 160 >> 2 =
        // 40.
        for (std::uint32_t j = 0; j < w2; ++j)
            at(i, j) =
                static_cast<std::uint8_t>((at(2 * i, 2 * j) + at(2 * i, 2 * j + 1) +
                                           at(2 * i + 1, 2 * j) + at(2 * i + 1, 2 * j + 1)) >>
                                          2);
        if (width & 1)
            at(i, w2) = static_cast<std::uint8_t>(at(2 * i, width - 1) >> 1);
    }
    // Has to follow the main loop: in a 5 x 3 image this writes row 1, which the loop still reads
    // as input for row 0.
    if (height & 1) {
        for (std::uint32_t j = 0; j < w2; ++j)
            at(h2, j) = static_cast<std::uint8_t>(at(height - 1, 2 * j) >> 1);
        if (width & 1)
            at(h2, w2) = static_cast<std::uint8_t>(at(height - 1, width - 1) >> 2);
    }
}

bool IsExternalCharCode(std::uint32_t code) {
    if (code < 0xF000 || code > 0xFA00)
        return false;
    const std::uint32_t lead = code >> 8, trail = code & 0xFF;
    // 0xF040 passes; 0xF07F fails on its trail byte and 0xF940 on its lead byte.
    return lead <= 0xF8 && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

// Changes code and faceId only on success. A code missing from the table is an ordinary false
// without a report; a null pointer or an unknown font kind is reported.
bool LookupExternalChar(std::uint32_t* code, std::uint32_t* faceId) {
    if (!code || !faceId) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const char text[3] = {static_cast<char>((*code >> 8) & 0xFF), static_cast<char>(*code & 0xFF),
                          0};
    const SEudcChar* entry = ExternalChars().FindChar(text);
    if (!entry)
        return false;
    // The group keeps equal ids of the two font kinds apart: id 3 becomes 0x1000003 or 0x2000003.
    std::uint32_t group;
    if (entry->fontKind == kEudcSingleByteFont) {
        group = 0x1000000;
    } else if (entry->fontKind == kEudcDoubleByteFont) {
        group = 0x2000000;
    } else {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    *faceId = group + entry->fontId;
    *code = entry->code;
    return true;
}

}  // namespace talvenia::engine
