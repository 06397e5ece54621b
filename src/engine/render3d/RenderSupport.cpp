/*
 * Draws numbers and times as rows of glyph quads, working from a right edge towards the left. The
 * public draw functions check the quad drawer and the texture, set up an SGlyphRun with position,
 * scale and colours, and feed it glyph numbers; its Put moves the pen and draws through
 * IDigitQuad. CDecimalDigits splits a value units first, the order the run needs, so the width
 * matters beforehand only for centring. The first failing draw ends the row and its code is
 * returned.
 */
#include "engine/render3d/RenderSupport.h"

#include <cstdlib>

#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The bottom colour of a negative number's glyphs.
constexpr std::uint32_t kNegativeTint = 0xFFFF3939;

// Negates in unsigned arithmetic, which is defined for every input: -5 gives 5, and the lowest
// int64 value, whose positive does not fit the signed type, gives 2^63.
std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// The state of one row being drawn. table and texture are references, so both must outlive the
// run. x starts as the right edge of the row and is then the left edge of the last glyph placed.
struct SGlyphRun {
    IDigitQuad* quad;
    const SDigitTable& table;
    const gpu::TexturePtr& texture;
    float x;
    float y;
    float scale;
    std::uint32_t top, bottom;
    std::uint8_t alpha;

    // x moves left by the glyph's advance; the glyph lands there.
    HRESULT Put(int glyph, bool draw = true) {
        // A scaled advance is cut to whole pixels: width 13 at scale 0.5 gives 6, not 6.5. The pen
        // moves even when draw is false, which keeps the room of a hidden glyph.
        const float advance =
            scale == 1.0f ? static_cast<float>(table.widths[glyph])
                          : static_cast<float>(static_cast<int>(table.widths[glyph] * scale));
        x -= advance;
        if (!draw)
            return S_OK;
        return quad->DrawGlyph(texture, table.rects[glyph], x, y, scale, top, bottom, alpha);
    }
};

// All significant digits, at least one, with a separator before every
// third when grouped.
HRESULT PutNumber(SGlyphRun& run, std::uint64_t value, bool grouped) {
    CDecimalDigits digits;
    digits.Assign(value);
    // Length is 0 for the value 0, which still has to show one digit.
    const int length = digits.Length() > 0 ? digits.Length() : 1;
    for (int i = 0; i < length; ++i) {
        // For 1234567 the order is 7, 6, 5, separator, 4, 3, 2, separator, 1. The test comes
        // before a further digit, so 123 gets no separator in front.
        if (grouped && i > 0 && i % 3 == 0) {
            const HRESULT hr = run.Put(kThousandsGlyph);
            if (Failed(hr))
                return hr;
        }
        const HRESULT hr = run.Put(digits.Digit(i));
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

}  // namespace

// All sixteen places are written, so an object can be reused without old digits showing. Digits
// above the sixteenth are dropped.
void CDecimalDigits::Assign(std::uint64_t value) {
    for (std::uint8_t& d : digits_) {
        d = static_cast<std::uint8_t>(value % 10);
        value /= 10;
    }
}

int CDecimalDigits::Digit(int position) const {
    return position >= 0 && position < 16 ? digits_[position] : 0;
}

int CDecimalDigits::Length() const {
    for (int i = 15; i >= 0; --i)
        if (digits_[i] != 0)
            return i + 1;
    return 0;
}

// source needs twelve rows, and sourceWidths twelve values if it is given; neither length is
// checked. Without widths, a rectangle from 10 to 22 gets an advance of 12.
HRESULT SDigitTable::Init(const std::int32_t (*source)[4], const std::int32_t* sourceWidths) {
    if (source == nullptr)
        return E_FAIL;
    for (int i = 0; i < kDigitGlyphs; ++i) {
        for (int k = 0; k < 4; ++k)
            rects[i][k] = source[i][k];
        widths[i] = sourceWidths != nullptr ? sourceWidths[i] : rects[i][2] - rects[i][0];
    }
    return S_OK;
}

SDigitTable& SDigitTable::Clear() {
    *this = SDigitTable{};
    return *this;
}

HRESULT DrawDigitsTime(IDigitQuad* quad, const SDigitTable& table, const gpu::TexturePtr& texture,
                       int right, int y, int hours, int minutes, int seconds) {
    if (quad == nullptr || !texture || hours < 0 || minutes < 0 || seconds < 0)
        return E_FAIL;
    // Seconds carry into minutes and minutes into hours before anything is drawn: 1 h 59 min 75 s
    // becomes 2 h 0 min 15 s.
    std::int64_t m = minutes + seconds / 60;
    const int s = seconds % 60;
    std::int64_t h = hours + m / 60;
    m %= 60;
    int shownS = s;
    if (h >= 1000) {
        h = 9999;
        m = 59;
        shownS = 59;
    }
    SGlyphRun run{quad,   table,  texture, static_cast<float>(right), static_cast<float>(y), 1.0f,
                  kWhite, kWhite, 255};
    // The separators blink: shown on odd seconds, their room kept always.
    const bool separators = (shownS % 2) == 1;
    // Seconds and minutes take two glyphs each, so 5 shows as 05; the hours go through PutNumber
    // and get no leading zero.
    HRESULT hr = run.Put(shownS % 10);
    if (Succeeded(hr))
        hr = run.Put(shownS / 10);
    if (Succeeded(hr))
        hr = run.Put(kTimeGlyph, separators);
    if (Succeeded(hr))
        hr = run.Put(static_cast<int>(m % 10));
    if (Succeeded(hr))
        hr = run.Put(static_cast<int>(m / 10));
    if (Succeeded(hr))
        hr = run.Put(kTimeGlyph, separators);
    if (Succeeded(hr))
        hr = PutNumber(run, static_cast<std::uint64_t>(h), false);
    return hr;
}

// No minus sign is drawn here or in the two functions below: only the tinted bottom colour tells a
// negative value from a positive one.
HRESULT DrawDigitsGrouped(IDigitQuad* quad, const SDigitTable& table,
                          const gpu::TexturePtr& texture, int right, int y, std::int64_t value,
                          std::uint8_t alpha) {
    if (quad == nullptr || !texture)
        return E_FAIL;
    SGlyphRun run{quad,
                  table,
                  texture,
                  static_cast<float>(right),
                  static_cast<float>(y),
                  1.0f,
                  kWhite,
                  value < 0 ? kNegativeTint : kWhite,
                  alpha};
    return PutNumber(run, Magnitude(value), true);
}

HRESULT DrawDigitsScaled(IDigitQuad* quad, const SDigitTable& table, const gpu::TexturePtr& texture,
                         int right, int y, std::int64_t value, std::uint8_t alpha, float scale) {
    if (quad == nullptr || !texture)
        return E_FAIL;
    SGlyphRun run{quad,
                  table,
                  texture,
                  static_cast<float>(right),
                  static_cast<float>(y),
                  scale,
                  kWhite,
                  value < 0 ? kNegativeTint : kWhite,
                  alpha};
    return PutNumber(run, Magnitude(value), false);
}

HRESULT DrawDigits(IDigitQuad* quad, const SDigitTable& table, const gpu::TexturePtr& texture,
                   int x, int y, std::int64_t value, std::uint8_t alpha, bool centre) {
    if (quad == nullptr || !texture)
        return E_FAIL;
    // The run needs a right edge, so x moves right by half the measured width: three digits 10
    // wide each, centred on 100, start from 115.
    if (centre) {
        CDecimalDigits digits;
        digits.Assign(Magnitude(value));
        const int length = digits.Length() > 0 ? digits.Length() : 1;
        int width = 0;
        for (int i = 0; i < length; ++i) {
            const std::int32_t* r = table.rects[digits.Digit(i)];
            width += r[2] - r[0];
        }
        x += width / 2;
    }
    SGlyphRun run{quad,
                  table,
                  texture,
                  static_cast<float>(x),
                  static_cast<float>(y),
                  1.0f,
                  kWhite,
                  value < 0 ? kNegativeTint : kWhite,
                  alpha};
    return PutNumber(run, Magnitude(value), false);
}

gpu::Vector3 Vec3Subtract(const gpu::Vector3& a, const gpu::Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace talvenia::engine
