#pragma once
// Small routines the renderer and the map screens share: numbers and times
// drawn from a glyph texture, a decimal digit buffer, lower-casing of
// multibyte text.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/Types.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

// The decimal digits of a non-negative number, units first.
class CDecimalDigits {
public:
    void Assign(std::uint64_t value);
    int Digit(int position) const;  // 0 above 15
    int Length() const;             // 0 for the value 0

private:
    std::uint8_t digits_[16] = {};
};

// The glyphs of a number set: 0-9, 10 the thousands separator, 11 the time
// separator, each a rectangle of the texture with its advance.
constexpr int kDigitGlyphs = 12;
constexpr int kThousandsGlyph = 10;
constexpr int kTimeGlyph = 11;
struct SDigitTable {
    std::int32_t rects[kDigitGlyphs][4] = {};  // left, top, right, bottom
    std::int32_t widths[kDigitGlyphs] = {};
    // Widths none: right - left of each rectangle.
    HRESULT Init(const std::int32_t (*rects)[4], const std::int32_t* widths);
    SDigitTable& Clear();
};

// What draws one glyph: the texture's rectangle at (x, y), scaled, with
// the four vertex colours (top two, bottom two) and an alpha.
class IDigitQuad {
public:
    virtual ~IDigitQuad() = default;
    virtual HRESULT DrawGlyph(const gpu::TexturePtr& texture, const std::int32_t rect[4], float x,
                              float y, float scale, std::uint32_t top, std::uint32_t bottom,
                              std::uint8_t alpha) = 0;
};

// Each draws from the right edge leftwards, units first.
HRESULT DrawDigitsTime(IDigitQuad* quad, const SDigitTable& table, const gpu::TexturePtr& texture,
                       int right, int y, int hours, int minutes, int seconds);
HRESULT DrawDigitsGrouped(IDigitQuad* quad, const SDigitTable& table,
                          const gpu::TexturePtr& texture, int right, int y, std::int64_t value,
                          std::uint8_t alpha);
HRESULT DrawDigitsScaled(IDigitQuad* quad, const SDigitTable& table, const gpu::TexturePtr& texture,
                         int right, int y, std::int64_t value, std::uint8_t alpha, float scale);
HRESULT DrawDigits(IDigitQuad* quad, const SDigitTable& table, const gpu::TexturePtr& texture,
                   int x, int y, std::int64_t value, std::uint8_t alpha, bool centre);

using text::StrLowerDBCS;

gpu::Vector3 Vec3Subtract(const gpu::Vector3& a, const gpu::Vector3& b);

}  // namespace talvenia::engine
