#pragma once
// Numbers drawn from digit glyphs: one quad per glyph, all sharing the
// number's position, so scale and angle act on the whole row. A right-aligned
// number ends at x - dx, a left-aligned one starts there.
#include <cstdint>

#include "engine/draw2d/KelTLObject.h"
#include "engine/kelpori/KelNumTexResource.h"

namespace talvenia::engine {

// A quad bound to one glyph of a resource.
class CKelNumberDigitRender : public CKelTLSquareRender {
public:
    void SetGlyph(CKelNumTexResouce* resource, std::int32_t n);
    void ClearGlyph();
    std::int32_t GetGlyphIndex() const { return index_; }
    const SKelGlyphRecord& GetGlyph() const { return glyph_; }

private:
    std::int32_t index_ = 0;
    CKelNumTexResouce* resource_ = nullptr;
    SKelGlyphRecord glyph_{};
};

class CKelNumberRender {
public:
    static constexpr std::int32_t kMaxGlyphs = 20;
    enum Style : std::uint32_t { kPlusSign = 1, kSuffix = 2 };

    virtual ~CKelNumberRender() { Release(); }

    void SetResource(CKelNumTexResouce* resource, bool owns = false);
    // 0 right, 1 left; any other value draws nothing.
    void SetAlign(std::int32_t align) { align_ = align; }
    void SetStyle(std::uint32_t flags);
    void SetColour(std::uint32_t argb);
    void SetAlpha(std::uint8_t alpha) {
        SetColour((colour_ & 0xFFFFFFu) | std::uint32_t{alpha} << 24);
    }
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetAnchor(std::int32_t dx, std::int32_t dy) {
        dx_ = dx;
        dy_ = dy;
    }
    void SetAngle(float degrees) { angle_ = degrees; }
    void SetScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    void SetVisible(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }
    // The smallest 32-bit value has no magnitude to draw: no glyphs.
    void SetNumber(std::int32_t value);
    std::int32_t GetNumber() const { return value_; }
    std::int32_t GetGlyphCount() const { return count_; }
    const CKelNumberDigitRender& Digit(std::int32_t i) const { return digits_[i]; }
    // Total width and the tallest glyph of the current value.
    void Measure(std::int32_t* width, std::int32_t* height) const;
    HRESULT Render(gpu::Device* device);
    void Release();
    void Reset();

private:
    std::int32_t x_ = 0, y_ = 0, dx_ = 0, dy_ = 0;
    float angle_ = 0, scaleX_ = 1.0f, scaleY_ = 1.0f;
    bool visible_ = true;
    std::uint32_t colour_ = 0xFFFFFFFF;
    CKelNumTexResouce* resource_ = nullptr;
    bool owns_ = false;
    std::int32_t value_ = 0;
    CKelNumberDigitRender digits_[kMaxGlyphs];
    std::int32_t count_ = 1;
    std::int32_t align_ = 0;
    std::uint32_t flags_ = 0;
};

}  // namespace talvenia::engine
