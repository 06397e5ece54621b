/*
 * Gathers textured quads as six vertices each in one heap array and sends them to the device in a
 * single draw call. A quad goes through AddTransformedQuad, which takes its diffuse colour from
 * the current blend rule and has BuildSpriteQuad fill the next free slot. Draw hands over to
 * DrawOnDevice, which sets the states under the device's lock, draws and then lets AutoRelease
 * empty the batch. The number functions turn a value into glyph quads and append them the same
 * way, so each glyph uses up one quad of the capacity.
 */
#include "engine/draw2d/Sprite.h"

#include <mutex>
#include <new>

#include "engine/draw2d/DrawState2D.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

CGsSprite::~CGsSprite() {
    Destroy();
}

HRESULT CGsSprite::Create(std::uint32_t capacity) {
    if (capacity < 1 || capacity > kMaxQuads) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The range check comes first, so a bad capacity leaves an existing batch alone. From here the
    // old array is gone, and if the allocation fails the capacity stays 0.
    Destroy();
    m_pVertices = new (std::nothrow) CTransformVertex[capacity * 6];
    if (m_pVertices == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_OUTOFMEMORY;
    }
    m_nCapacity = capacity;
    m_nCount = 0;
    // Neither can fail: no texture, and mode 0 always exists.
    (void)SetTexture(nullptr);
    (void)SetBlendMode(0);  // as above
    m_bAutoRelease = true;
    return S_OK;
}

void CGsSprite::Destroy() {
    (void)SetTexture(nullptr);  // dropping the texture cannot fail
    // delete[] accepts null, so this may run before Create and more than once. The blend mode is
    // left as it is; Create puts it back to 0.
    delete[] m_pVertices;
    m_pVertices = nullptr;
    m_nCapacity = 0;
    m_nCount = 0;
}

HRESULT CGsSprite::SetTexture(CTexture* texture) {
    // The pointer is kept without ownership, so the texture must outlive its use here. Its size is
    // read once, for quads added from now on; quads already in the batch keep their coordinates.
    m_pTexture = texture;
    m_nTextureSize = texture ? texture->GetSize() : 0;
    return S_OK;
}

HRESULT CGsSprite::SetBlendMode(std::uint32_t blendIndex) {
    if (blendIndex >= GsBlendFunc::kBlendIndexCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    GsBlendFunc::IBlendFuncBase* func = GsBlendFunc::BlendFuncTable[blendIndex];
    if (func == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_NOTIMPL;
    }
    // Index and rule change together, and only after both checks. Quads already added keep the
    // diffuse colour made by the earlier rule, while the draw uses the states of the new one.
    m_nBlendIndex = blendIndex;
    m_pBlendFunc = func;
    return S_OK;
}

HRESULT CGsSprite::AddQuad(std::int32_t x, std::int32_t y, const gpu::Rect* source,
                           std::uint16_t opacity) {
    // Failed is false for S_FALSE, so a source wholly outside the texture yields S_OK here with no
    // quad added; only GetCount shows the difference.
    const HRESULT hr = AddTransformedQuad(x, y, source, 0, 0, 1, 1, 0, 0xFFFFFF, opacity);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CGsSprite::AddTransformedQuad(std::int32_t x, std::int32_t y, const gpu::Rect* source,
                                      float centreX, float centreY, float scaleX, float scaleY,
                                      float angle, std::uint32_t colour, std::uint16_t opacity) {
    if (m_pVertices == nullptr || m_pTexture == nullptr || m_pBlendFunc == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    // Keeps the write below inside the array of capacity * 6 vertices.
    if (m_nCount >= m_nCapacity)
        return E_FAIL;
    // Colour bytes are passed lowest first: 0x112233 gives 0x33, 0x22, 0x11. The top byte is
    // ignored, as opacity comes separately.
    std::uint32_t diffuse = 0;
    // A colour rule cannot fail.
    (void)m_pBlendFunc->MakeDiffuse(
        &diffuse, static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
        static_cast<std::uint8_t>(colour >> 16), draw2d::ClampOpacity(opacity));
    const HRESULT hr = BuildSpriteQuad(m_pVertices + m_nCount * 6, static_cast<float>(x),
                                       static_cast<float>(y), source, m_nTextureSize, centreX,
                                       centreY, scaleX, scaleY, angle, diffuse, true);
    // Tested against S_OK, not with Failed: S_FALSE means the slot was not written, and counting
    // it would draw stale vertices.
    if (hr != S_OK)
        return hr;
    ++m_nCount;
    return S_OK;
}

void CGsSprite::AutoRelease() {
    // The array and the blend mode survive, so the next batch needs a texture but no new Create.
    if (m_bAutoRelease) {
        (void)SetTexture(nullptr);  // dropping the texture cannot fail
        Clear();
    }
}

HRESULT CGsSprite::Draw(CGraphics* graphics, const gpu::Rect* clip) {
    if (graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr = DrawOnDevice(graphics->GetDevicePointer(), clip);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CGsSprite::DrawOnDevice(gpu::Device* device, const gpu::Rect* clip) {
    if (device == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (m_pVertices == nullptr || m_pTexture == nullptr || m_pBlendFunc == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    if (m_pTexture->IsTemporarilyReleased()) {
        // Only a video texture can be released; it reports itself.
        if (auto* video = dynamic_cast<CVTexture*>(m_pTexture))
            return video->CheckDrawable();
        return HR_REFUSED;
    }
    // An empty batch still drops its texture, so the pointer is not held until the next draw.
    if (m_nCount == 0) {
        AutoRelease();
        return S_FALSE;
    }
    gpu::Rect clipped;
    bool visible = true;
    // If nothing is visible the draw is skipped, yet the batch is emptied and the result is S_OK.
    draw2d::ClipToTarget(device, clip, &clipped, &visible);
    if (visible) {
        // The states and the draw under one hold of the device's lock.
        const std::lock_guard<std::recursive_mutex> hold(device->Lock());
        device->SetFVF(kTransformVertexFvf);
        (void)m_pBlendFunc->ApplyRenderState(device, 255);  // a mode's fixed states: S_OK
        (void)m_pBlendFunc->ApplyTextureStage(device, 0);   // stage 0: S_OK
        draw2d::ApplyFixed2DState(device);
        if (clip) {
            const HRESULT hr = draw2d::SetClipViewport(device, clipped);
            if (Failed(hr))
                return hr;
        }
        HRESULT hr = device->SetTexture(0, m_pTexture->GetD3DTexturePtr());
        if (Succeeded(hr))
            hr = device->DrawPrimitiveUP(gpu::Primitive::TriangleList, m_nCount * 2, m_pVertices,
                                         sizeof(CTransformVertex));
        (void)device->SetTexture(0, {});  // unbinding cannot fail
        // Errors return before AutoRelease, so the texture and the quads stay in the batch and
        // still count against the capacity.
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    AutoRelease();
    return S_OK;
}

HRESULT DrawNumber(CGsSprite* sprite, std::int32_t x, std::int32_t y, std::uint32_t colour,
                   std::uint16_t opacity, const SNumberGlyph* glyphs, std::uint32_t flags,
                   std::int64_t value) {
    return DrawNumberTransformed(sprite, x, y, 0, 0, 1, 1, 0, colour, opacity, glyphs, flags,
                                 value);
}

HRESULT DrawNumberTransformed(CGsSprite* sprite, std::int32_t x, std::int32_t y, float centreX,
                              float centreY, float scaleX, float scaleY, float angle,
                              std::uint32_t colour, std::uint16_t opacity,
                              const SNumberGlyph* glyphs, std::uint32_t flags, std::int64_t value) {
    if (sprite == nullptr || glyphs == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Right to left: suffix, digits (at least one), sign.
    int order[22];
    // The longest run is 21 entries: suffix, 19 digits and sign. For -120 with a suffix the array
    // holds 12, 0, 2, 1, 11 and is read from the end.
    int n = 0;
    if (flags & kNumberSuffix)
        order[n++] = kGlyphSuffix;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose magnitude does
    // not fit the signed type.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        order[n++] = static_cast<int>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        order[n++] = kGlyphMinus;
    else if (flags & kNumberPlusSign)
        order[n++] = kGlyphPlus;

    std::int32_t total = 0;
    for (int i = 0; i < n; ++i)
        total += glyphs[order[i]].advance;
    std::int32_t start = 0;
    // With a total of 31, right alignment starts at -30 and centring at -15.
    switch (flags & 3) {
        case kNumberAlignRight:
            start = 1 - total;
            break;
        case kNumberAlignCentre:
            start = -(total >> 1);
            break;
        default:
            break;
    }
    std::int32_t pen = 0;
    for (int i = n - 1; i >= 0; --i) {
        const SNumberGlyph& g = glyphs[order[i]];
        const gpu::Rect source{g.srcX, g.srcY, g.srcX + g.width, g.srcY + g.height};
        // Every glyph gets the same x and y; its place in the row goes into the centre instead.
        // With centreX 0, start 0, pen 8 and offsetX 2 the centre is -10, which puts the left edge
        // at x + 10. All glyphs therefore share one pivot and the row scales and turns as a whole.
        const HRESULT hr = sprite->AddTransformedQuad(
            x, y, &source,
            centreX - static_cast<float>(pen) - static_cast<float>(start) -
                static_cast<float>(g.offsetX),
            centreY - static_cast<float>(g.offsetY), scaleX, scaleY, angle, colour, opacity);
        // Glyphs added before a failure, such as a full batch, remain in it. A glyph that gives
        // S_FALSE is left out, but the pen still moves on.
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        pen += g.advance;
    }
    return S_OK;
}

}  // namespace talvenia::engine
