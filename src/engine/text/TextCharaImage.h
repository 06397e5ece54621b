#pragma once
// One character's glyph image: its coverage plane rasterised once, the
// outline and ring planes made from it, and the metrics the layout needs.
// Colours are not in the planes; the glyph cache applies them per plane
// when it draws. Main thread only.
#include <cstdint>

#include "engine/graphics/AlphaSurface.h"
#include "platform/font/Glyph.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

// Style flags.
constexpr std::uint32_t kCharVertical = 0x1;
constexpr std::uint32_t kCharShadow = 0x10000;
constexpr std::uint32_t kCharOutline = 0x20000;
constexpr std::uint32_t kCharRing = 0x40000;  // outline drawn from the ring plane
constexpr std::uint32_t kCharShadowFromOutline = 0x80000;
constexpr std::uint32_t kCharShadowFromRing = 0x100000;
constexpr std::uint32_t kCharHeightOverride = 0x200000;

struct STextCharStyle {
    std::uint32_t colour = 0;
    std::uint32_t flags = 0;
    std::uint8_t level = 0;  // 0..6; larger acts as 6
    std::int16_t shadowX = 0, shadowY = 0;
    std::uint32_t shadowColour = 0;
    std::uint16_t shadowAlpha = 0;
    // Used as magnitudes.
    std::int16_t outlineX = 0, outlineY = 0;
    std::uint32_t outlineColour = 0;
    std::uint16_t outlineAlpha = 0;
    std::int16_t heightOverride = 0;
};

// A quad of a character's cell: offset from the pen, plane position inside
// the cell, size. Width 0 or less draws nothing.
struct STextCharQuad {
    std::int32_t x = 0, y = 0;
    std::int32_t u = 0, v = 0;
    std::int32_t width = 0, height = 0;
};

// The planes of one character laid side by side, with the quads drawn from
// them; the glyph cache fills in where the cell went.
struct STextCharCell {
    std::uint32_t width = 0, height = 0;
    const CAlphaSurface* planes[3] = {};
    std::uint32_t planeCount = 0;
    STextCharQuad body, shadow, outline;
    std::uint32_t page = 0;
    std::uint32_t x = 0, y = 0;
};

class IGlyphSource;

class CTextCharaImage {
public:
    CTextCharaImage() = default;
    virtual ~CTextCharaImage();
    CTextCharaImage(const CTextCharaImage&) = delete;
    CTextCharaImage& operator=(const CTextCharaImage&) = delete;

    void SetCode(std::uint32_t code) { code_ = code; }
    void SetCellWidth(std::int16_t value) { cellWidth_ = value; }
    void SetCellHeight(std::int16_t value) { cellHeight_ = value; }
    bool SetCodeAndCreate(std::uint32_t code, const font::CFont* font,
                          const font::TextMetrics* metrics, const STextCharStyle& style);
    // Rasterises the code with font (null keeps the context's font) and
    // makes the planes the style asks for; metrics null asks the context.
    bool Create(const font::CFont* font, const font::TextMetrics* metrics,
                const STextCharStyle& style);
    // Becomes what source's Create made (code, planes, metrics, style)
    // without asking the glyph source again: a repeated character.
    bool CopyFrom(const CTextCharaImage& source);
    // Takes a new style keeping the level, height override and low flags;
    // remade tells whether the planes were made again.
    bool SetStyle(const STextCharStyle* style, bool* remade);
    bool BuildCell(STextCharCell* out) const;
    // Relative to the pen position.
    [[nodiscard]] bool GetImageRect(gpu::Rect* out) const;
    [[nodiscard]] bool GetCellRect(gpu::Rect* out) const;

    std::uint32_t Code() const { return code_; }
    const CAlphaSurface& GlyphPlane() const { return glyph_; }
    const CAlphaSurface& OutlinePlane() const { return outline_; }
    const CAlphaSurface& RingPlane() const { return ring_; }
    const STextCharStyle& Style() const { return style_; }
    std::int32_t ImageX() const { return imageX_; }
    std::int32_t ImageY() const { return imageY_; }
    std::int32_t ImageOffsetX() const { return offsetX_; }
    std::int32_t ImageOffsetY() const { return offsetY_; }
    const gpu::Rect& ImageRect() const { return imageRect_; }
    const font::AbcWidths& Abc() const { return abc_; }
    std::int16_t Height() const { return height_; }
    std::int16_t Advance() const { return advance_; }
    std::int16_t CellWidth() const { return cellWidth_; }
    std::int16_t CellHeight() const { return cellHeight_; }
    std::int16_t Ascent() const { return ascent_; }
    std::int16_t InternalLeading() const { return internalLeading_; }
    std::int16_t CellIncX() const { return cellIncX_; }
    std::int16_t CellIncY() const { return cellIncY_; }
    std::int16_t CellShiftX() const { return shiftX_; }
    std::int16_t CellShiftY() const { return shiftY_; }
    std::int16_t GlyphOriginX() const { return originX_; }
    std::int16_t GlyphOriginY() const { return originY_; }

private:
    struct Bounds {
        std::int32_t ox = 0, oy = 0, w = 0, h = 0;
    };
    bool MakeEffects(Bounds* out, const STextCharStyle& style);
    Bounds ComputeBounds(const STextCharStyle& style) const;
    bool MakeOutline(const STextCharStyle& style);
    void Place(const Bounds& b, const STextCharStyle& style);

    std::int32_t imageX_ = 0, imageY_ = 0;
    std::uint32_t code_ = 0;
    CAlphaSurface glyph_, outline_, ring_;
    gpu::Rect imageRect_;
    font::AbcWidths abc_;
    std::int16_t height_ = 0;
    std::int16_t advance_ = 0;
    std::int16_t cellHeight_ = 0, cellWidth_ = 0;
    std::int16_t ascent_ = 0, internalLeading_ = 0;
    std::int16_t cellIncX_ = 0, cellIncY_ = 0;
    STextCharStyle style_;
    // 32 bits: an outline extent of 32768 puts the glyph that far in.
    std::int32_t offsetX_ = 0, offsetY_ = 0;
    std::int16_t shiftX_ = 0, shiftY_ = 0;
    std::int16_t originX_ = 0, originY_ = 0;
};

}  // namespace talvenia::engine
