/*
 * Turns an integer into a row of glyph quads and draws them. SetResource must come before
 * SetNumber, which binds a glyph of that resource to each slot from right to left; Measure and
 * Render then walk the first count_ slots. Position, scale and angle are handed to the quads only
 * in Render, so they can change without binding glyphs again.
 */
#include "engine/kelpori/KelNumberRender.h"

#include <algorithm>
#include <climits>

namespace talvenia::engine {

void CKelNumberDigitRender::SetGlyph(CKelNumTexResouce* resource, std::int32_t n) {
    ClearGlyph();
    resource_ = resource;
    index_ = n;
    if (!resource)
        return;
    glyph_ = resource->GetGlyph(n);
    SetTexture(resource->GetGlyphTexture(n));
}

void CKelNumberDigitRender::ClearGlyph() {
    resource_ = nullptr;
    glyph_ = {};
}

void CKelNumberRender::SetResource(CKelNumTexResouce* resource, bool owns) {
    resource_ = resource;
    owns_ = owns;
}

// The flags change how many glyphs there are, so the current number is bound again.
void CKelNumberRender::SetStyle(std::uint32_t flags) {
    flags_ = flags;
    SetNumber(value_);
}

void CKelNumberRender::SetColour(std::uint32_t argb) {
    colour_ = argb;
    for (CKelNumberDigitRender& d : digits_)
        d.SetColour(argb);
}

void CKelNumberRender::SetNumber(std::int32_t value) {
    value_ = value;
    if (value == INT_MIN) {
        count_ = 0;
        return;
    }
    // The check above keeps this negation from overflowing. At most 10 digits, a sign and a suffix
    // follow, 12 of the 20 slots.
    const std::int32_t magnitude = value < 0 ? -value : value;
    std::int32_t digits = 1;
    for (std::int32_t m = magnitude; m >= 10; m /= 10)
        ++digits;
    const bool sign = value < 0 || (flags_ & kPlusSign);
    const bool suffix = (flags_ & kSuffix) != 0;
    count_ = digits + (sign ? 1 : 0) + (suffix ? 1 : 0);
    // -105 fills four slots: 5, 0 and 1 go to slots 3, 2 and 1, and i ends at 0 for the minus.
    std::int32_t i = count_ - 1;
    if (suffix)
        digits_[i--].SetGlyph(resource_, kKelGlyphSuffix);
    std::int32_t m = magnitude;
    for (std::int32_t k = 0; k < digits; ++k, m /= 10)
        digits_[i--].SetGlyph(resource_, m % 10);
    if (sign)
        digits_[i].SetGlyph(resource_, value < 0 ? kKelGlyphMinus : kKelGlyphPlus);
    for (std::int32_t k = 0; k < count_; ++k) {
        CKelNumberDigitRender& d = digits_[k];
        SKelGlyphRecord g = d.GetGlyph();
        d.SetSourceRect(g.OffsetX(), g.OffsetY(), g.OffsetX() + g.Width(),
                        g.OffsetY() + g.Height());
    }
}

void CKelNumberRender::Measure(std::int32_t* width, std::int32_t* height) const {
    std::int32_t w = 0, h = 0;
    for (std::int32_t k = 0; k < count_; ++k) {
        SKelGlyphRecord g = digits_[k].GetGlyph();
        w += g.Width();
        h = std::max(h, g.Height());
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

HRESULT CKelNumberRender::Render(gpu::Device* device) {
    if (align_ != 0 && align_ != 1)
        return S_OK;
    std::int32_t total = 0;
    Measure(&total, nullptr);
    std::int32_t sum = 0;
    HRESULT result = S_OK;
    for (std::int32_t k = 0; k < count_; ++k) {
        CKelNumberDigitRender& d = digits_[k];
        SKelGlyphRecord g = d.GetGlyph();
        // The row lies in the pivots. Three glyphs 14 wide, right-aligned with dx_ 0, get 42, 28
        // and 14, so the last one ends at the position.
        const std::int32_t px = align_ == 0 ? dx_ + total - sum : dx_ - sum;
        d.SetPos(x_, y_);
        d.SetPivot(px, dy_ - g.OriginY());
        d.SetScaleX(scaleX_);
        d.SetScaleY(scaleY_);
        d.SetAngle(angle_);
        // A failed glyph does not stop the rest; the last failure is returned.
        if (const HRESULT hr = d.Render(device); Failed(hr))
            result = hr;
        sum += g.Width();
    }
    return result;
}

void CKelNumberRender::Release() {
    if (owns_)
        delete resource_;
    resource_ = nullptr;
    owns_ = false;
    Reset();
}

void CKelNumberRender::Reset() {
    x_ = y_ = dx_ = dy_ = 0;
    angle_ = 0;
    scaleX_ = scaleY_ = 1.0f;
    visible_ = true;
    value_ = 0;
    count_ = 1;
    align_ = 0;
    flags_ = 0;
    for (CKelNumberDigitRender& d : digits_)
        d.ClearGlyph();
    SetColour(0xFFFFFFFF);
}

}  // namespace talvenia::engine
