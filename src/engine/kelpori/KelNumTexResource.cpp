/*
 * Computes glyph metrics for digit sheets and cuts a sheet into one texture per glyph. The metrics
 * of the smallest and largest sizes are constants, and the sizes between are interpolated from
 * them; the tables are built once, on first use, and shared. LoadSize looks up such a table and
 * passes it to LoadGlyphs, which cuts the cells and fills the glyph records. A renderer then reads
 * textures and records by glyph number.
 */
#include "engine/kelpori/KelNumTexResource.h"

#include <cmath>

#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

constexpr std::int32_t kSizes[4] = {16, 20, 24, 32};
constexpr std::int32_t kCell = 32;

struct SMetric {
    std::int32_t w, h, x, y;
};
// Digits, plus (also 13-15), minus, suffix, glyph 16; for the smallest and
// the largest size, row 0 and the coloured rows.
struct SRowMetrics {
    SMetric digit, plus, minus, suffix, last;
};
constexpr SRowMetrics kSmall[2] = {
    {{7, 13, 2, 0}, {7, 8, 2, 3}, {5, 1, 3, 7}, {11, 13, 0, 0}, {3, 8, 4, 3}},
    {{9, 15, 2, 0}, {9, 10, 2, 3}, {7, 3, 3, 7}, {13, 15, 0, 0}, {5, 10, 4, 3}},
};
constexpr SRowMetrics kLarge[3] = {
    {{14, 26, 5, 2}, {13, 17, 5, 6}, {13, 3, 6, 14}, {23, 26, 0, 2}, {6, 17, 8, 7}},
    {{18, 29, 5, 2}, {17, 20, 5, 6}, {17, 6, 6, 14}, {27, 29, 0, 2}, {10, 20, 8, 7}},  // row 1
    {{18, 30, 5, 1}, {17, 21, 5, 5}, {17, 7, 6, 13}, {27, 30, 0, 1}, {10, 21, 8, 6}},
};

// Linear step from a to b, rounded to the nearest pixel with halves away from zero. For a row 0
// digit at size 20, num is 4 of 16: w is 7 + 7 * 4 / 16 = 8.75, so 9, and y is 0 + 2 * 4 / 16 =
// 0.5, so 1.
SMetric Mix(const SMetric& a, const SMetric& b, std::int32_t num, std::int32_t den) {
    auto m = [&](std::int32_t u, std::int32_t v) {
        return static_cast<std::int32_t>(std::lround(u + (v - u) * static_cast<double>(num) / den));
    };
    return {m(a.w, b.w), m(a.h, b.h), m(a.x, b.x), m(a.y, b.y)};
}

using Table = std::array<std::array<SKelDigitGlyph, kKelDigitGlyphs>, kKelDigitRows>;

Table BuildTable(std::int32_t index) {
    Table t{};
    for (std::int32_t row = 0; row < kKelDigitRows; ++row) {
        // Row 0 has metrics of its own and the other rows share one small set, while the large
        // size also tells row 1 from rows 2 to 7.
        const SRowMetrics& small = kSmall[row == 0 ? 0 : 1];
        const SRowMetrics& large = kLarge[row == 0 ? 0 : row == 1 ? 1 : 2];
        const std::int32_t num = kSizes[index] - 16;
        for (std::int32_t g = 0; g < kKelDigitGlyphs; ++g) {
            auto pick = [&](const SRowMetrics& r) {
                return g < 10                 ? r.digit
                       : g == kKelGlyphMinus  ? r.minus
                       : g == kKelGlyphSuffix ? r.suffix
                       : g == 16              ? r.last
                                              : r.plus;
            };
            const SMetric m = Mix(pick(small), pick(large), num, 16);
            // Glyph 12 in row 2 gets the cell from (384, 64) to (416, 96), whatever the size.
            t[row][g] = {{g * kCell, row * kCell, g * kCell + kCell, row * kCell + kCell},
                         m.w,
                         m.h,
                         m.x,
                         m.y};
        }
    }
    return t;
}

const std::array<Table, 4>& Tables() {
    static const std::array<Table, 4> tables = {BuildTable(0), BuildTable(1), BuildTable(2),
                                                BuildTable(3)};
    return tables;
}

}  // namespace

const SKelDigitGlyph* KelDigitTable(std::int32_t size, std::int32_t row) {
    // An index and its pixel size give the same table: 1 and 20 both select index 1. The two
    // ranges do not overlap.
    std::int32_t index = -1;
    if (size >= 0 && size < 4)
        index = size;
    for (std::int32_t i = 0; i < 4; ++i)
        if (size == kSizes[i])
            index = i;
    if (index < 0 || row < 0 || row >= kKelDigitRows)
        return nullptr;
    return Tables()[static_cast<std::size_t>(index)][static_cast<std::size_t>(row)].data();
}

HRESULT CKelNumTexResouce::LoadSize(CSTexture* sheet, std::int32_t size, std::int32_t row) {
    const SKelDigitGlyph* table = KelDigitTable(size, row);
    if (!table)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    return LoadGlyphs(sheet, table, kKelDigitGlyphs);
}

HRESULT CKelNumTexResouce::LoadGlyphs(CSTexture* sheet, const SKelDigitGlyph* glyphs,
                                      std::int32_t n) {
    Release();
    if (!glyphs || n < 0 || n > kKelDigitGlyphs)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    gpu::Rect rects[kKelDigitGlyphs];
    for (std::int32_t i = 0; i < n; ++i)
        rects[i] = glyphs[i].cell;
    const HRESULT hr = cells_.CreateCells(sheet, n, rects);
    if (Failed(hr)) {
        Release();
        return hr;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        SKelGlyphRecord& g = glyphs_[static_cast<std::size_t>(i)];
        g.Width() = glyphs[i].width;
        g.Height() = glyphs[i].height;
        // Offset is where the visible part starts in the cell, origin how far it is shifted when
        // drawn; here both are the same.
        g.OffsetX() = g.OriginX() = glyphs[i].offsetX;
        g.OffsetY() = g.OriginY() = glyphs[i].offsetY;
    }
    // Set last: until then GetGlyph and GetGlyphTexture give nothing.
    count_ = n;
    return hr;
}

CVTexture* CKelNumTexResouce::GetGlyphTexture(std::int32_t n) {
    SKelTextureEntry* e = n < count_ ? cells_.GetEntry(n) : nullptr;
    return e ? e->video : nullptr;
}

SKelGlyphRecord CKelNumTexResouce::GetGlyph(std::int32_t n) const {
    return n >= 0 && n < count_ ? glyphs_[static_cast<std::size_t>(n)] : SKelGlyphRecord{};
}

void CKelNumTexResouce::Release() {
    cells_.Destroy();
    glyphs_ = {};
    count_ = 0;
}

}  // namespace talvenia::engine
