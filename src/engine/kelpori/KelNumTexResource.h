#pragma once
// Digit glyphs for the screens' numbers: a glyph sheet (17 cells of 32 x 32
// in a row, one row per colour or style) cut into one texture per glyph,
// with the glyph metrics the number renderer lays them out by.
#include <array>
#include <cstdint>

#include "engine/picture/KelTexture.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

// The text field's 124-byte glyph metrics record; the words read here are
// named.
struct SKelGlyphRecord {
    std::int32_t words[31] = {};
    std::int32_t& ExtentX() { return words[4]; }
    std::int32_t& ExtentY() { return words[5]; }
    std::int32_t& OriginX() { return words[7]; }
    std::int32_t& OriginY() { return words[8]; }
    std::int32_t& Width() { return words[9]; }
    std::int32_t& Height() { return words[10]; }
    std::int32_t& OffsetX() { return words[11]; }
    std::int32_t& OffsetY() { return words[12]; }
};
static_assert(sizeof(SKelGlyphRecord) == 124);

// One glyph of a digit table: its cell in the sheet and the visible part.
struct SKelDigitGlyph {
    gpu::Rect cell;
    std::int32_t width, height, offsetX, offsetY;
};

inline constexpr std::int32_t kKelDigitGlyphs = 17;
inline constexpr std::int32_t kKelDigitRows = 8;
enum KelDigitGlyph : std::int32_t { kKelGlyphPlus = 10, kKelGlyphMinus = 11, kKelGlyphSuffix = 12 };

// The table of size 16, 20, 24 or 32 (or its index 0-3); null for others
// and for a row outside 0-7.
const SKelDigitGlyph* KelDigitTable(std::int32_t size, std::int32_t row);

class CKelNumTexResouce {
public:
    CKelNumTexResouce() = default;
    virtual ~CKelNumTexResouce() { Release(); }
    CKelNumTexResouce(const CKelNumTexResouce&) = delete;
    CKelNumTexResouce& operator=(const CKelNumTexResouce&) = delete;

    // The glyphs of one size and row of the sheet; E_INVALIDARG for a size
    // or row without a table.
    HRESULT LoadSize(CSTexture* sheet, std::int32_t size, std::int32_t row);
    HRESULT LoadGlyphs(CSTexture* sheet, const SKelDigitGlyph* glyphs, std::int32_t n);
    // Null for a glyph not loaded.
    CVTexture* GetGlyphTexture(std::int32_t n);
    // A zero record for a glyph outside the table.
    SKelGlyphRecord GetGlyph(std::int32_t n) const;
    void Release();
    int Poll() const { return 1; }  // the glyphs are cut at once

private:
    CKelTexture cells_;
    std::array<SKelGlyphRecord, kKelDigitGlyphs> glyphs_{};
    std::int32_t count_ = 0;
};

}  // namespace talvenia::engine
