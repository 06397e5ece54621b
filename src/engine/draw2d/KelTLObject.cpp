/*
 * Draws textured or plain quads whose corners are already in screen coordinates.
 * CKelTLSquareRender keeps texture, source rectangle, placement and colour; its render calls limit
 * the source, rebuild vertices_ and send them as a strip through DrawQuad. The free KelDraw
 * functions keep nothing and all end in KelDrawQuad, which draws a triangle list with a colour for
 * each vertex. Both ways hold the device lock from the first state to the unbinding of the
 * texture, and leave the blend states to a callback.
 */
#include "engine/draw2d/KelTLObject.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/graphics/Texture.h"
#include "lib/base/ScreenSize.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// Has to describe the layout of SKelVertex, whose size is passed as the stride of each draw.
constexpr std::uint32_t kKelFvf = 0x144;
// Direct3D 9 puts pixel centres at whole coordinates, so corners of pre-transformed quads are
// moved by half a pixel to line texels up with pixels.
constexpr float kHalfPixel = 0.5f;
constexpr float kInset = 0.001f;

// Clips a copy at scale 1 and takes the same amounts off the source. The destination's right and
// bottom are not read but computed from the source's size. Source 0..100 placed at -20 with a clip
// from 0 becomes source 20..100 at 0..80.
template <class R, class V>
bool ClipRect(R* source, R* destination, const R* clip) {
    // The clip is copied before anything is written, so it may be the same object as the
    // destination.
    const R c = clip ? *clip : R{V(0), V(0), V(kVirtualScreenWidth), V(kVirtualScreenHeight)};
    const V w = source->right - source->left, h = source->bottom - source->top;
    R d{destination->left, destination->top, destination->left + w, destination->top + h};
    R s = *source;
    if (d.left < c.left) {
        s.left += c.left - d.left;
        d.left = c.left;
    }
    if (d.top < c.top) {
        s.top += c.top - d.top;
        d.top = c.top;
    }
    if (d.right > c.right) {
        s.right -= d.right - c.right;
        d.right = c.right;
    }
    if (d.bottom > c.bottom) {
        s.bottom -= d.bottom - c.bottom;
        d.bottom = c.bottom;
    }
    *source = s;
    *destination = d;
    // Both rectangles have been written back by now even when nothing is left. After false they
    // can be inverted and must not be drawn.
    return d.right > d.left && d.bottom > d.top;
}

gpu::Texture* D3DTexture(CVTexture* texture) {
    return texture ? texture->GetD3DTexture() : nullptr;
}

gpu::TexturePtr D3DTexturePtr(CVTexture* texture) {
    return texture ? texture->GetD3DTexturePtr() : gpu::TexturePtr{};
}

// Corner (px, py) about the pivot, turned and moved to (X, Y).
void Place(SKelVertex* v, float X, float Y, float z, float px, float py, float s, float c) {
    // Screen y grows downwards, so a positive angle turns clockwise: at a quarter turn the corner
    // (10, 0) lands at (0, 10), below the pivot.
    v->x = X + px * c - py * s;
    v->y = Y + px * s + py * c;
    v->z = z;
    // Makes the device take the position as it is, without perspective.
    v->rhw = 1.0f;
}

// Texture coordinates of a strip: bottom-left, top-left, bottom-right,
// top-right.
void SetStripUv(SKelVertex* v, float u0, float u1, float v0, float v1) {
    // Vertices 0 and 1 form the left edge, 1 and 3 the top one. The corners placed by the callers
    // must follow the same order.
    v[0].u = v[1].u = u0;
    v[2].u = v[3].u = u1;
    v[1].v = v[3].v = v0;
    v[0].v = v[2].v = v1;
}

}  // namespace

bool KelClipRectF(SKelRectF* source, SKelRectF* destination, const SKelRectF* clip) {
    return ClipRect<SKelRectF, float>(source, destination, clip);
}

bool KelClipRect(SKelRect* source, SKelRect* destination, const SKelRect* clip) {
    return ClipRect<SKelRect, std::int32_t>(source, destination, clip);
}

// Starting values in strip order covering about the whole texture. The build functions replace the
// coordinates before a draw; whatever they don't write, such as the colour, keeps its value.
void KelInitQuadVertices(SKelVertex* v) {
    static constexpr float kUv[4][2] = {
        {kInset, 1.0f}, {kInset, kInset}, {1.0f, 1.0f}, {1.0f, kInset}};
    for (int i = 0; i < 4; ++i) {
        v[i] = SKelVertex{};
        v[i].u = kUv[i][0];
        v[i].v = kUv[i][1];
    }
}

CKelTLSquareRender::CKelTLSquareRender() {
    KelInitQuadVertices(vertices_);
}

// Assigning a fresh object also drops the texture, the colour and the state callback, so they have
// to be set again.
void CKelTLSquareRender::Reset() {
    *this = CKelTLSquareRender();
}

// The colour is stored in the vertices at once because the build functions never touch diffuse; it
// stays in force for all later draws.
void CKelTLSquareRender::SetColour(std::uint32_t argb) {
    colour_ = argb;
    for (SKelVertex& v : vertices_)
        v.diffuse = argb;
}

// Call this after SetTexture, which sets the source back to the whole texture.
void CKelTLSquareRender::SetSourceRect(std::int32_t l, std::int32_t t, std::int32_t r,
                                       std::int32_t b) {
    source_ = {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r),
               static_cast<float>(b)};
}

// Fractions are cut off towards zero.
SKelRect CKelTLSquareRender::GetSourceRect() const {
    return {static_cast<std::int32_t>(source_.left), static_cast<std::int32_t>(source_.top),
            static_cast<std::int32_t>(source_.right), static_cast<std::int32_t>(source_.bottom)};
}

void CKelTLSquareRender::SetTexture(CVTexture* texture) {
    texture_ = texture;
    if (texture) {
        // One size serves for both sides, so textures are taken as square. With a null texture the
        // sizes of the previous one remain.
        textureW_ = textureH_ = static_cast<float>(texture->GetSize());
    }
    source_ = {0, 0, textureW_, textureH_};
}

// Without a callback the quad is drawn with whatever states the device has at that moment.
void CKelTLSquareRender::ApplyRenderState(gpu::Device* device) {
    if (stateFunc_)
        stateFunc_(device, D3DTexture(texture_), &mode_);
}

HRESULT CKelTLSquareRender::DrawQuad(gpu::Device* device) {
    // Tested before the device, so a hidden object succeeds even with a null device.
    if (!visible_)
        return S_OK;
    if (!device)
        return E_INVALIDARG;
    // Held to the end of the function, so that a thread taking the same lock can't change states
    // or texture between setup and draw. The mutex is recursive, so a caller may already hold it.
    const std::lock_guard<std::recursive_mutex> hold(device->Lock());
    device->SetFVF(kKelFvf);
    ApplyRenderState(device);
    if (texture_)
        (void)device->SetTexture(0, D3DTexturePtr(texture_));
    // The result is kept until the texture is unbound, so a failed draw doesn't leave it bound.
    const HRESULT hr = static_cast<HRESULT>(
        device->DrawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, vertices_, sizeof(SKelVertex)));
    (void)device->SetTexture(0, {});  // unbinding cannot fail
    return hr;
}

HRESULT CKelTLSquareRender::Render(gpu::Device* device) {
    return RenderTransformed(device, x_, y_, 0, dx_, dy_, scaleX_, scaleY_, angle_,
                             pivotAtPosition_);
}

// The destination starts at 0,0 and has the source's size, so this limits the size: on a texture
// of side 256, source 0..300 becomes 0..256. source_ itself is changed, and the cut lasts until
// the source or texture is set again.
bool CKelTLSquareRender::ClampSource() {
    SKelRectF d{0, 0, textureW_, textureH_};
    return KelClipRectF(&source_, &d, &d);
}

// Draws with the given placement and leaves the stored one alone, though vertices_ is overwritten.
// A source without area counts as success and draws nothing.
HRESULT CKelTLSquareRender::RenderTransformed(gpu::Device* device, std::int32_t x, std::int32_t y,
                                              float z, std::int32_t dx, std::int32_t dy,
                                              float scaleX, float scaleY, float angle,
                                              bool pivotAtPosition) {
    if (!ClampSource())
        return S_OK;
    BuildQuadVertices(x, y, z, dx, dy, scaleX, scaleY, angle, pivotAtPosition);
    return DrawQuad(device);
}

// Uses only the stored position; pivot offset, scale and angle don't apply.
HRESULT CKelTLSquareRender::RenderPlain(gpu::Device* device) {
    return RenderPlainAt(device, x_, y_);
}

HRESULT CKelTLSquareRender::RenderPlainAt(gpu::Device* device, std::int32_t x, std::int32_t y) {
    if (!ClampSource())
        return S_OK;
    BuildPlainVertices(x, y);
    return DrawQuad(device);
}

void CKelTLSquareRender::BuildQuadVertices(std::int32_t x, std::int32_t y, float z, std::int32_t dx,
                                           std::int32_t dy, float scaleX, float scaleY, float angle,
                                           bool pivotAtPosition) {
    // With pivotAtPosition the point (x, y) is the pivot itself, otherwise it is the unscaled,
    // unturned top-left corner. For x = 100, dx = 10 and scale 1 the left edge lies at 110 - 10.5
    // = 99.5 without the flag and at 100 - 10.5 = 89.5 with it.
    const float X = static_cast<float>(pivotAtPosition ? x : x + dx);
    const float Y = static_cast<float>(pivotAtPosition ? y : y + dy);
    // The angle is in radians here, unlike in the free functions, which take degrees.
    const float s = std::sin(angle), c = std::cos(angle);
    const SKelRectF& r = source_;
    const float fdx = static_cast<float>(dx), fdy = static_cast<float>(dy);
    // Edges are measured from the pivot and scaled before turning, so the pivot stays in place
    // under both.
    const float left = (-fdx - kHalfPixel) * scaleX;
    const float right = ((r.right - r.left) - fdx - kHalfPixel) * scaleX;
    const float top = (-fdy - kHalfPixel) * scaleY;
    const float bottom = ((r.bottom - r.top) - fdy - kHalfPixel) * scaleY;
    Place(&vertices_[0], X, Y, z, left, bottom, s, c);
    Place(&vertices_[1], X, Y, z, left, top, s, c);
    Place(&vertices_[2], X, Y, z, right, bottom, s, c);
    Place(&vertices_[3], X, Y, z, right, top, s, c);
    // Avoids a division by zero while no texture size is known.
    const float W = textureW_ > 0 ? textureW_ : 1.0f, H = textureH_ > 0 ? textureH_ : 1.0f;
    // The lower edge is pulled back a little from the next texel row; on a side of 256 this is
    // about a quarter of a texel.
    SetStripUv(vertices_, r.left / W, r.right / W, r.top / H, r.bottom / H - kInset);
}

void CKelTLSquareRender::BuildPlainVertices(std::int32_t x, std::int32_t y) {
    const SKelRectF& r = source_;
    const float w = r.right - r.left, h = r.bottom - r.top;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float W = textureW_ > 0 ? textureW_ : 1.0f, H = textureH_ > 0 ? textureH_ : 1.0f;
    // Whole positions without the half-pixel shift or the inset, in the same strip order as the
    // turned quad.
    const float pos[4][2] = {{fx, fy + h}, {fx, fy}, {fx + w, fy + h}, {fx + w, fy}};
    for (int i = 0; i < 4; ++i) {
        vertices_[i].x = pos[i][0];
        vertices_[i].y = pos[i][1];
        vertices_[i].z = 0;
        vertices_[i].rhw = 1.0f;
    }
    SetStripUv(vertices_, r.left / W, r.right / W, r.top / H, r.bottom / H);
}

bool CKelTLSquareRender::IsMouseOver() const {
    // The corners are built in a copy, so the test neither changes this object nor disturbs
    // vertices prepared for drawing.
    CKelTLSquareRender probe(*this);
    probe.BuildQuadVertices(x_, y_, 0, dx_, dy_, scaleX_, scaleY_, angle_, pivotAtPosition_);
    // The test uses the upright box around the four corners. A turned quad therefore also reacts
    // in the box's corners, outside the drawn shape.
    float minX = probe.vertices_[0].x, maxX = minX, minY = probe.vertices_[0].y, maxY = minY;
    for (const SKelVertex& v : probe.vertices_) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const lib::CInputPlus& in = lib::GlobalInput();
    return CVFS::HitTest(g_ScreenFit, in.MouseX(), in.MouseY(), static_cast<std::int32_t>(minX),
                         static_cast<std::int32_t>(minY), static_cast<std::int32_t>(maxX - minX),
                         static_cast<std::int32_t>(maxY - minY));
}

HRESULT KelDrawQuad(gpu::Device* device, const SKelRect* viewport, float x, float y, float width,
                    float height, CVTexture* texture, const SKelRectF* source,
                    const SKelRectF* textureSize, float pivotX, float pivotY, float scaleX,
                    float scaleY, float degrees, const std::uint32_t colours[6],
                    KelRenderStateFunc state, const std::int32_t* mode) {
    if (!device)
        return E_INVALIDARG;
    float W, H;
    SKelRectF src;
    // W and H serve only to divide the source into texture coordinates: textureSize comes first,
    // then the texture's side, then the source's own size. On a side of 256 the source 64..128
    // gives 0.25..0.5.
    const float side = texture ? static_cast<float>(texture->GetSize()) : 0;
    if (source) {
        src = *source;
        W = textureSize ? textureSize->right : texture ? side : src.right - src.left;
        H = textureSize ? textureSize->bottom : texture ? side : src.bottom - src.top;
    } else {
        W = textureSize ? textureSize->right : texture ? side : 800.0f;
        H = textureSize ? textureSize->bottom : texture ? side : 600.0f;
        src = {0, 0, W, H};
    }
    // Keeps the divisions below defined for an empty source or size.
    if (W <= 0)
        W = 1.0f;
    if (H <= 0)
        H = 1.0f;
    const std::lock_guard<std::recursive_mutex> hold(device->Lock());
    if (viewport) {
        gpu::Viewport vp;
        // The viewport fields are unsigned, so negative values are raised to 0 before the cast.
        // The viewport is not put back after the draw.
        vp.x = static_cast<std::uint32_t>(std::max(0, viewport->left));
        vp.y = static_cast<std::uint32_t>(std::max(0, viewport->top));
        vp.width = static_cast<std::uint32_t>(std::max(0, viewport->right - viewport->left));
        vp.height = static_cast<std::uint32_t>(std::max(0, viewport->bottom - viewport->top));
        const HRESULT hr = static_cast<HRESULT>(device->SetViewport(vp));
        // Leaves before any vertex is drawn, since the quad would otherwise appear under the
        // previous viewport.
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    // Degrees to radians: 90 becomes about 1.5708.
    const float angle = static_cast<float>(degrees * 0.017453292519943295);
    const float s = std::sin(angle), c = std::cos(angle);
    // The drawn size comes from width and height and not from the source, so a quad may stretch
    // its texture region. At width 100, pivot 50 and scale 2 the edges are -101 and 99.
    const float left = (-pivotX - kHalfPixel) * scaleX,
                right = (width - pivotX - kHalfPixel) * scaleX;
    const float top = (-pivotY - kHalfPixel) * scaleY,
                bottom = (height - pivotY - kHalfPixel) * scaleY;
    SKelVertex bl, tl, br, tr;
    Place(&bl, x, y, 0, left, bottom, s, c);
    Place(&tl, x, y, 0, left, top, s, c);
    Place(&br, x, y, 0, right, bottom, s, c);
    Place(&tr, x, y, 0, right, top, s, c);
    SKelVertex strip[4] = {bl, tl, br, tr};
    SetStripUv(strip, src.left / W, src.right / W, src.top / H, src.bottom / H);
    // Two triangles: bottom-left, top-left, bottom-right, then top-left, top-right, bottom-right.
    // The caller's colours follow this order, so entries 1 and 3 are the same corner, as are 2 and
    // 5; they must match for a gradient without a seam.
    SKelVertex v[6] = {strip[0], strip[1], strip[2], strip[1], strip[3], strip[2]};
    for (int i = 0; i < 6; ++i)
        v[i].diffuse = colours[i];
    device->SetFVF(kKelFvf);
    // The callback may be null, which keeps the device's current states. The texture is bound
    // after it, even when null, so that a plain quad doesn't show an earlier texture.
    if (state)
        state(device, D3DTexture(texture), mode);
    (void)device->SetTexture(0, D3DTexturePtr(texture));
    (void)device->DrawPrimitiveUP(gpu::Primitive::TriangleList, 2, v, sizeof(SKelVertex));
    (void)device->SetTexture(0, {});
    // Reached whatever the draw call returned; failures come back only for a missing device or a
    // refused viewport.
    return S_OK;
}

HRESULT KelDrawQuadOneColour(gpu::Device* device, const SKelRect* viewport, float x, float y,
                             float width, float height, CVTexture* texture, const SKelRectF* source,
                             const SKelRectF* textureSize, float pivotX, float pivotY, float scaleX,
                             float scaleY, float degrees, std::uint32_t colour,
                             KelRenderStateFunc state, const std::int32_t* mode) {
    // Six equal entries, one for each vertex of the triangle list.
    const std::uint32_t colours[6] = {colour, colour, colour, colour, colour, colour};
    return KelDrawQuad(device, viewport, x, y, width, height, texture, source, textureSize, pivotX,
                       pivotY, scaleX, scaleY, degrees, colours, state, mode);
}

HRESULT KelDrawTexture(gpu::Device* device, const SKelRect* viewport, float x, float y,
                       CVTexture* texture, const SKelRectF* source, float pivotX, float pivotY,
                       float scaleX, float scaleY, float degrees, const std::uint32_t colours[6],
                       KelRenderStateFunc state, const std::int32_t* mode) {
    // Without a source the quad is as large as the texture, or 800 by 600 without one, the same
    // sizes KelDrawQuad falls back to when it gets the null source.
    const float side = texture ? static_cast<float>(texture->GetSize()) : 800.0f;
    const SKelRectF whole{0, 0, side, texture ? side : 600.0f};
    const SKelRectF& s = source ? *source : whole;
    // Drawn size equals source size, so one texel covers one pixel before scaling.
    return KelDrawQuad(device, viewport, x, y, s.right - s.left, s.bottom - s.top, texture, source,
                       nullptr, pivotX, pivotY, scaleX, scaleY, degrees, colours, state, mode);
}

HRESULT KelDrawTextureOneColour(gpu::Device* device, const SKelRect* viewport, float x, float y,
                                CVTexture* texture, const SKelRectF* source, float pivotX,
                                float pivotY, float scaleX, float scaleY, float degrees,
                                std::uint32_t colour, KelRenderStateFunc state,
                                const std::int32_t* mode) {
    const std::uint32_t colours[6] = {colour, colour, colour, colour, colour, colour};
    return KelDrawTexture(device, viewport, x, y, texture, source, pivotX, pivotY, scaleX, scaleY,
                          degrees, colours, state, mode);
}

HRESULT KelDrawRect(gpu::Device* device, float x, float y, float width, float height,
                    std::uint32_t colour, float pivotX, float pivotY, KelRenderStateFunc state,
                    const std::int32_t* mode, float scaleX, float scaleY, float degrees) {
    // With no texture the source also supplies the divisor, so the coordinates run from 0 to 1 for
    // any positive size. The null viewport leaves the current one in force.
    const SKelRectF source{0, 0, width, height};
    return KelDrawQuadOneColour(device, nullptr, x, y, width, height, nullptr, &source, nullptr,
                                pivotX, pivotY, scaleX, scaleY, degrees, colour, state, mode);
}

}  // namespace talvenia::engine
