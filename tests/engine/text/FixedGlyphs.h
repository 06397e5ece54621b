/*
 * Answers the engine's glyph calls from a map that a test fills, so the raster and text code runs
 * with pixels known in advance. Constructing a CFixedGlyphSource installs it through
 * SetGlyphSource and destroying it installs null, so it has to be alive while glyphs are made.
 * GetGlyphOutline packs the stored one-byte values into the row layout of the asked format. Tests
 * read formats, matrices and selected afterwards to see what was requested.
 */
#pragma once
// A glyph source of fixed glyphs for the text tests: each code answers the
// image and metrics it was given, whatever the format, and the calls are
// recorded.
#include <cstring>
#include <map>
#include <vector>

#include "engine/text/GlyphSource.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::engine {

struct FixedGlyph {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rows;  // width x height values, no padding
    std::int32_t originX = 0, originY = 0;
    std::int16_t cellIncX = 0, cellIncY = 0;
    font::AbcWidths abc;
};

// A glyph of one value everywhere.
inline FixedGlyph SolidGlyph(std::uint32_t w, std::uint32_t h, std::uint8_t value,
                             std::int32_t advance = 0) {
    FixedGlyph g;
    g.width = w;
    g.height = h;
    g.rows.assign(static_cast<std::size_t>(w) * h, value);
    // The box stands on the baseline: its top lies h above it.
    g.originY = static_cast<std::int32_t>(h);
    // An advance of 0 stands for the width, so a blank glyph has to name its advance, as the 0 x 0
    // space with 12 does.
    g.cellIncX = static_cast<std::int16_t>(advance ? advance : static_cast<std::int32_t>(w));
    // The three widths add up to the advance: 10 wide advancing by 12 gives {0, 10, 2}.
    g.abc = {0, w, g.cellIncX - static_cast<std::int32_t>(w)};
    return g;
}

class CFixedGlyphSource : public IGlyphSource {
public:
    CFixedGlyphSource() { SetGlyphSource(this); }
    ~CFixedGlyphSource() override { SetGlyphSource(nullptr); }

    std::map<std::uint32_t, FixedGlyph> glyphs;
    font::TextMetrics metrics{24, 21, 3, 2, 400};
    std::vector<std::uint32_t> formats;
    std::vector<font::GlyphMatrix> matrices;
    const font::CFont* selected = nullptr;
    bool failGlyphs = false;

    const font::CFont* SelectFont(const font::CFont* font) override {
        const font::CFont* previous = selected;
        // Null leaves the selection as it is; the previous font is returned either way, so the
        // caller can hand it back to RestoreFont.
        if (font)
            selected = font;
        return previous;
    }
    void RestoreFont(const font::CFont* previous) override { selected = previous; }
    bool GetTextMetrics(font::TextMetrics* out) override {
        *out = metrics;
        return true;
    }
    std::uint32_t GetGlyphOutline(std::uint32_t code, std::uint32_t format, font::GlyphMetrics* gm,
                                  std::uint32_t /*size*/, void* buffer,
                                  const font::GlyphMatrix& matrix) override {
        // Recorded before the lookup, so size queries and failing calls count too.
        formats.push_back(format);
        matrices.push_back(matrix);
        const auto it = glyphs.find(code);
        if (failGlyphs || it == glyphs.end()) {
            os::SetLastError(os::ERROR_INVALID_PARAMETER);
            return font::GDI_ERROR;
        }
        const FixedGlyph& g = it->second;
        *gm = {g.width, g.height, g.originX, g.originY, g.cellIncX, g.cellIncY};
        const bool bits = format == font::GGO_BITMAP;
        // Rows are padded to four bytes: a width of 10 takes 4 bytes as bits and 12 as grey
        // values.
        const std::uint32_t pitch = bits ? (g.width + 31) / 32 * 4 : (g.width + 3) & ~3u;
        const std::uint32_t needed = pitch * g.height;
        // The metrics are already filled in here. A null buffer asks for the size, and an empty
        // glyph answers 0, which is not the GDI_ERROR of a failure.
        if (!buffer || needed == 0)
            return needed;
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::memset(out, 0, needed);
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = 0; x < g.width; ++x) {
                const std::uint8_t v = g.rows[y * g.width + x];
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second
                // byte.
                if (!bits)
                    out[y * pitch + x] = v;
                else if (v)
                    out[y * pitch + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        return needed;
    }
    // Looks at the first code alone and ignores failGlyphs.
    bool GetCharABCWidths(std::uint32_t first, std::uint32_t, font::AbcWidths* out) override {
        const auto it = glyphs.find(first);
        if (it == glyphs.end()) {
            os::SetLastError(os::ERROR_INVALID_PARAMETER);
            return false;
        }
        *out = it->second.abc;
        return true;
    }
};

}  // namespace talvenia::engine
