#pragma once
// A batch of up to 1000 textured quads cut from one texture in one blend
// mode, drawn with one call; and numbers laid out as rows of glyph quads
// appended to a batch.
//
// Use: Create once (owners test GetCapacity), then per batch SetTexture and
// SetBlendMode, any number of AddQuad / AddTransformedQuad / DrawNumber,
// and Draw. While auto release is on (always, from Create), every draw ends
// by unbinding the texture and emptying the batch.
#include <cstdint>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/Vertex2D.h"
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CGraphics;
class CTexture;

class CGsSprite {
public:
    static constexpr std::uint32_t kMaxQuads = 1000;

    CGsSprite() = default;
    virtual ~CGsSprite();
    CGsSprite(const CGsSprite&) = delete;
    CGsSprite& operator=(const CGsSprite&) = delete;

    // capacity 1 to 1000, else E_INVALIDARG.
    HRESULT Create(std::uint32_t capacity);
    void Destroy();
    HRESULT SetTexture(CTexture* texture);
    // 4 and 5: E_NOTIMPL, 7 and above: E_INVALIDARG; the mode stays.
    HRESULT SetBlendMode(std::uint32_t blendIndex);
    void Clear() { m_nCount = 0; }
    std::uint32_t GetCapacity() const { return m_nCapacity; }
    std::uint32_t GetCount() const { return m_nCount; }
    std::uint32_t GetBlendIndex() const { return m_nBlendIndex; }
    const CTransformVertex* Vertices() const { return m_pVertices; }

    HRESULT AddQuad(std::int32_t x, std::int32_t y, const gpu::Rect* source, std::uint16_t opacity);
    // S_FALSE for a zero scale (nothing added), E_FAIL when full (no
    // report), HR_NOT_READY before Create, SetTexture or SetBlendMode.
    HRESULT AddTransformedQuad(std::int32_t x, std::int32_t y, const gpu::Rect* source,
                               float centreX, float centreY, float scaleX, float scaleY,
                               float angle, std::uint32_t colour, std::uint16_t opacity);

    HRESULT Draw(CGraphics* graphics, const gpu::Rect* clip);
    // S_FALSE for an empty batch; HR_REFUSED while the texture is
    // temporarily released (the batch stays).
    HRESULT DrawOnDevice(gpu::Device* device, const gpu::Rect* clip);

private:
    void AutoRelease();

    CTransformVertex* m_pVertices = nullptr;
    std::uint32_t m_nCapacity = 0;
    std::uint32_t m_nCount = 0;
    std::uint32_t m_nBlendIndex = 0;
    GsBlendFunc::IBlendFuncBase* m_pBlendFunc = nullptr;
    CTexture* m_pTexture = nullptr;
    std::uint32_t m_nTextureSize = 0;
    bool m_bAutoRelease = true;
};

// One glyph of a number font: where it sits from its pen position, its cell
// in the texture, and the pen step to the next glyph.
struct SNumberGlyph {
    std::int32_t offsetX, offsetY;
    std::int32_t srcX, srcY, width, height;
    std::int32_t advance;
};

// Glyph table entries: 0-9 the digits, then these.
constexpr int kGlyphPlus = 10, kGlyphMinus = 11, kGlyphSuffix = 12, kGlyphCount = 13;

// Flags of DrawNumber: bits 0-1 alignment (1 right, the run ending one
// pixel right of x; 2 centred; 0 and 3 left), 0x10 a plus sign for values
// above or at zero, 0x100 the suffix glyph.
constexpr std::uint32_t kNumberAlignRight = 1, kNumberAlignCentre = 2, kNumberPlusSign = 0x10,
                        kNumberSuffix = 0x100;

HRESULT DrawNumber(CGsSprite* sprite, std::int32_t x, std::int32_t y, std::uint32_t colour,
                   std::uint16_t opacity, const SNumberGlyph* glyphs, std::uint32_t flags,
                   std::int64_t value);
// The number scales and turns about (x, y).
HRESULT DrawNumberTransformed(CGsSprite* sprite, std::int32_t x, std::int32_t y, float centreX,
                              float centreY, float scaleX, float scaleY, float angle,
                              std::uint32_t colour, std::uint16_t opacity,
                              const SNumberGlyph* glyphs, std::uint32_t flags, std::int64_t value);

}  // namespace talvenia::engine
