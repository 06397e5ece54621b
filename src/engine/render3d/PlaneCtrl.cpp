/*
 * Draws flat, pre-transformed quads and triangles in screen space and projects map points to
 * screen coordinates. Rectangle, centred and list draws come down to DrawAt, which builds four
 * corners from the drawer's pivot, depth and vertex colours and sends them to the device bound by
 * Begin. Blend and stage states are set ahead of the draws and stay on the device, so Begin has to
 * come first and End leaves the drawer unable to draw. The free functions share one static drawer,
 * whose depth and colours carry over from call to call.
 */
#include "engine/render3d/PlaneCtrl.h"

#include <cmath>

#include "engine/animation/Angles.h"
#include "engine/animation/MMD3DCamera.h"
#include "engine/draw2d/Vertex2D.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "lib/report/Report.h"
#include "platform/gpu/States.h"

namespace talvenia::engine {

namespace {

constexpr gpu::Format kIndex16 = 101;
// Two triangles over the four corners.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
// Added in texture coordinates, so its size in texels grows with the texture: on a 256-texel one
// it is 0.0128 of a texel.
constexpr float kEdgeNudge = 0.00005f;

// The alpha test drops a pixel whose alpha is below ref before it is blended or written to depth.
// With ref 1 just the fully transparent pixels go; with ref 16 alphas 0 to 15 go.
void BlendStates(gpu::Device* device, std::uint32_t src, std::uint32_t dest, std::uint32_t ref) {
    using namespace gpu;
    device->SetRenderState(rs::AlphaBlendEnable, 1);
    device->SetRenderState(rs::SrcBlend, src);
    device->SetRenderState(rs::DestBlend, dest);
    device->SetRenderState(rs::AlphaTestEnable, 1);
    device->SetRenderState(rs::AlphaRef, ref);
    device->SetRenderState(rs::AlphaFunc, rsv::CmpGreaterEqual);
}

struct SourceSize {
    float w, h;
};

// The source rectangle's size; without one the whole texture's.
SourceSize SizeOf(const CTexture* texture, const gpu::Rect* source) {
    // The right and bottom edges are exclusive: left 10 and right 42 give a width of 32.
    if (source != nullptr)
        return {static_cast<float>(source->right - source->left),
                static_cast<float>(source->bottom - source->top)};
    // Textures count as square, so one size serves both sides. With neither texture nor source the
    // size is 0 and the quad has no area.
    const float size = texture != nullptr ? static_cast<float>(texture->GetSize()) : 0;
    return {size, size};
}

struct Turn {
    float c = 1, s = 0;
};

// Whole degrees; below 1 no turn.
Turn TurnOf(std::int32_t degrees) {
    // Negative angles fall in here too, so a quarter turn anticlockwise is passed as 270, not -90.
    // Screen y runs downwards, so positive degrees turn clockwise: at 90 the point (10, 0) goes to
    // (0, 10).
    if (degrees < 1)
        return {};
    const float a = DegToRad(static_cast<float>(degrees));
    return {std::cos(a), std::sin(a)};
}

// Stage 0 between the vertex colours alone and texture times colours.
void UseDiffuseOnly(gpu::Device* device, bool on) {
    using namespace gpu;
    // SelectArg1 ignores the second argument, which therefore stays Diffuse as BeginQuadDrawer set
    // it. Switching off restores the same operations and first arguments as there, so a call with
    // true needs a matching call with false before the next textured quad.
    device->SetTextureStageState(0, tss::ColorOp, on ? top::SelectArg1 : top::Modulate);
    device->SetTextureStageState(0, tss::ColorArg1, on ? ta::Diffuse : ta::Texture);
    device->SetTextureStageState(0, tss::AlphaOp, on ? top::SelectArg1 : top::Modulate);
    device->SetTextureStageState(0, tss::AlphaArg1, on ? ta::Diffuse : ta::Texture);
}

}  // namespace

// A null device is refused before anything changes, so an earlier binding survives. device_ is set
// before BeginQuadDrawer, which does nothing without it.
HRESULT CMMPlane::Begin(gpu::Device* device) {
    if (device == nullptr)
        return E_INVALIDARG;
    device_ = device;
    SetQuadDiffuseAll(0xFFFFFFFF);
    depth_ = 0;
    pivotX_ = pivotY_ = 0;
    BeginQuadDrawer();
    return S_OK;
}

// The draw methods set the vertex format, the texture and, for untextured shapes, stage 0. They
// rely on these render states still being in force, so code that changes them in between has to
// call this again.
void CMMPlane::BeginQuadDrawer() {
    using namespace gpu;
    if (device_ == nullptr)
        return;
    device_->SetRenderState(rs::Lighting, 0);
    // A quad mirrored on one axis has its corners swapped and winds the other way round. With
    // culling on, either it or the plain quad would disappear.
    device_->SetRenderState(rs::CullMode, rsv::CullNone);
    device_->SetRenderState(rs::FogEnable, 0);
    device_->SetRenderState(rs::ZEnable, rsv::ZTrue);
    device_->SetRenderState(rs::ZWriteEnable, 1);
    device_->SetRenderState(rs::ZFunc, rsv::CmpLessEqual);
    device_->SetRenderState(rs::ShadeMode, rsv::ShadeGouraud);
    device_->SetRenderState(rs::FillMode, rsv::FillSolid);
    device_->SetTextureStageState(0, tss::ColorOp, top::Modulate);
    device_->SetTextureStageState(0, tss::ColorArg1, ta::Texture);
    device_->SetTextureStageState(0, tss::ColorArg2, ta::Diffuse);
    device_->SetTextureStageState(0, tss::AlphaOp, top::Modulate);
    device_->SetTextureStageState(0, tss::AlphaArg1, ta::Texture);
    device_->SetTextureStageState(0, tss::AlphaArg2, ta::Diffuse);
    device_->SetTextureStageState(0, tss::TexCoordIndex, 0);
    // Ends the texture stages after stage 0, so a second texture left by another drawer is not
    // mixed in.
    device_->SetTextureStageState(1, tss::ColorOp, top::Disable);
    device_->SetTextureStageState(1, tss::AlphaOp, top::Disable);
    SetAlphaBlendStates();
}

void CMMPlane::SetAlphaBlendStates() {
    if (device_ != nullptr)
        BlendStates(device_, gpu::rsv::BlendSrcAlpha, gpu::rsv::BlendInvSrcAlpha, 1);
}

void CMMPlane::SetAdditiveBlendStates() {
    if (device_ != nullptr)
        BlendStates(device_, gpu::rsv::BlendSrcAlpha, gpu::rsv::BlendOne, 16);
}

// The source factor is zero and the destination factor is the source colour, so white leaves the
// screen as it is and black blackens it. A half-bright source turns a screen value of 200 into
// about 100. Source alpha has no part in the colour, but the alpha test still drops pixels below
// 16.
void CMMPlane::SetMultiplyBlendStates() {
    constexpr std::uint32_t kBlendSrcColor = 3;
    if (device_ != nullptr)
        BlendStates(device_, gpu::rsv::BlendZero, kBlendSrcColor, 16);
}

// The alpha byte of each corner survives: 0x80FFFFFF with rgb 0xFF0000 becomes 0x80FF0000. Bits
// above the low 24 of rgb are ignored.
void CMMPlane::SetQuadColorAll(std::uint32_t rgb) {
    for (std::uint32_t& d : diffuse_)
        d = (d & 0xFF000000) | (rgb & 0xFFFFFF);
}

void CMMPlane::SetQuadDiffuseAll(std::uint32_t argb) {
    diffuse_.fill(argb);
}

void CMMPlane::SetQuadAlphaAll(std::uint8_t alpha) {
    for (std::uint32_t& d : diffuse_)
        d = (d & 0xFFFFFF) | (std::uint32_t{alpha} << 24);
}

// An index above 3 is ignored here and in the two setters below, while VertexDiffuse wraps it, so
// 5 reads vertex 1.
void CMMPlane::SetVertexDiffuse(std::uint32_t vertex, std::uint32_t argb) {
    if (vertex < 4)
        diffuse_[vertex] = argb;
}

void CMMPlane::SetVertexAlpha(std::uint32_t vertex, std::uint8_t alpha) {
    if (vertex < 4)
        diffuse_[vertex] = (diffuse_[vertex] & 0xFFFFFF) | (std::uint32_t{alpha} << 24);
}

void CMMPlane::SetVertexColor(std::uint32_t vertex, std::uint32_t rgb) {
    if (vertex < 4)
        diffuse_[vertex] = (diffuse_[vertex] & 0xFF000000) | (rgb & 0xFFFFFF);
}

// Passes the rectangle on as origin and size. A pivot set beforehand still applies, since DrawAt
// is what reads and clears it.
HRESULT CMMPlane::Blt(const gpu::Rect& dest, CTexture* texture, const gpu::Rect* source,
                      float scaleX, float scaleY, std::int32_t degrees) {
    return DrawAt(static_cast<float>(dest.left), static_cast<float>(dest.top),
                  static_cast<float>(dest.right - dest.left),
                  static_cast<float>(dest.bottom - dest.top), texture, source, scaleX, scaleY,
                  degrees);
}

HRESULT CMMPlane::DrawAt(float left, float top, float width, float height, CTexture* texture,
                         const gpu::Rect* source, float scaleX, float scaleY,
                         std::int32_t degrees) {
    using namespace gpu;
    // The pivot serves one draw. It is taken and cleared before the device check, so a draw that
    // fails cannot shift the next quad.
    const float pivotX = pivotX_, pivotY = pivotY_;
    pivotX_ = pivotY_ = 0;
    if (device_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    const float w = width * std::fabs(scaleX);
    const float h = height * std::fabs(scaleY);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // The size is a divisor below, so a texture reporting 0 keeps the full 0 to 1 range. Without a
    // texture the source rectangle is not used.
    if (texture != nullptr && texture->GetSize() != 0) {
        const float size = static_cast<float>(texture->GetSize());
        const Rect whole{0, 0, static_cast<std::int32_t>(texture->GetSize()),
                         static_cast<std::int32_t>(texture->GetSize())};
        const Rect& s = source != nullptr ? *source : whole;
        // Texels become fractions of the texture: columns 64 to 128 of a 256-texel texture give u
        // from 0.25 to 0.5.
        u0 = static_cast<float>(s.left) / size;
        v0 = static_cast<float>(s.top) / size;
        u1 = static_cast<float>(s.right) / size;
        v1 = static_cast<float>(s.bottom) / size;
    }
    if (texture != nullptr) {
        // Keeps the last texel column and row from rounding out of the
        // source rectangle.
        u1 += kEdgeNudge;
        v1 += kEdgeNudge;
    }
    // Corners about the pivot, turned, then moved; the half pixel puts
    // texel centres on pixel centres. A negative scale swaps the corners'
    // sides, so texture and vertex colours both mirror.
    float x0 = -pivotX, x1 = w - pivotX, y0 = -pivotY, y1 = h - pivotY;
    // w and h come from the absolute scales, so the mirrored quad covers the same box. With width
    // 32 and no pivot, x0 becomes 32 and x1 becomes 0, and vertex 0 keeps u0 and its colour on the
    // right edge.
    if (scaleX < 0)
        std::swap(x0, x1);
    if (scaleY < 0)
        std::swap(y0, y1);
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    // With a 32 by 32 quad, pivot (16, 16) and 90 degrees, corner 0 at (-16, -16) turns to (16,
    // -16), the top right. Left and top are added after the turn, so the pivot is what lands on
    // them.
    const auto [c, s] = TurnOf(degrees);
    CTransformVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i] * c - ys[i] * s + left - 0.5f;
        const float y = xs[i] * s + ys[i] * c + top - 0.5f;
        // The 1.0 is the reciprocal w of a pre-transformed vertex; being equal at all corners, it
        // gives texture mapping without perspective.
        v[i].Set(x, y, depth_, 1.0f, diffuse_[i], us[i], vs[i]);
    }
    // Held from the texture binding to the restored stage, so another thread using the same lock
    // cannot change stage 0 in between. The mutex is recursive, so a caller that already holds it
    // may draw.
    const std::lock_guard<std::recursive_mutex> hold(device_->Lock());
    device_->SetFVF(kTransformVertexFvf);
    HRESULT hr = BindTexture(texture != nullptr ? texture->GetD3DTexturePtr() : TexturePtr{});
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    if (texture == nullptr)
        UseDiffuseOnly(device_, true);
    hr = device_->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, kQuadIndices, kIndex16,
                                         v, sizeof(CTransformVertex));
    // Restored before the result is looked at, so a failed draw does not leave later textured
    // quads showing just their vertex colours.
    if (texture == nullptr)
        UseDiffuseOnly(device_, false);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CMMPlane::BindTexture(const gpu::TexturePtr& texture) {
    // What the device holds, not what this drawer set last: a device reset
    // or another drawer may have changed stage 0 since.
    gpu::TexturePtr held;
    // When the texture is already there, bound_ is left alone. One that another drawer put on the
    // stage is thus not claimed, and End will not remove it.
    if (device_->GetTexture(0, &held) == gpu::kOk && held == texture)
        return S_OK;
    const HRESULT hr = device_->SetTexture(0, texture);
    bound_ = Succeeded(hr) ? texture : gpu::TexturePtr{};
    return hr;
}

void CMMPlane::End() {
    // A texture this drawer left on stage 0 is let go with the drawer.
    gpu::TexturePtr held;
    // The lock yields null when the texture has already been destroyed or none was recorded, and
    // then stage 0 is left untouched. A second End finds no device and changes nothing.
    const gpu::TexturePtr mine = bound_.lock();
    if (device_ != nullptr && mine != nullptr && device_->GetTexture(0, &held) == gpu::kOk &&
        held == mine)
        (void)device_->SetTexture(0, {});
    bound_.reset();
    device_ = nullptr;
}

// Keeps a pivot set beforehand, which is how DrawQuadCentred reuses it: (x, y) is where the pivot
// lands, and the top-left corner when the pivot is 0.
HRESULT CMMPlane::BuildAndDrawQuad(float x, float y, CTexture* texture, const gpu::Rect* source,
                                   float scaleX, float scaleY, std::int32_t degrees) {
    const SourceSize size = SizeOf(texture, source);
    return DrawAt(x, y, size.w, size.h, texture, source, scaleX, scaleY, degrees);
}

HRESULT CMMPlane::DrawQuadCentred(float x, float y, CTexture* texture, const gpu::Rect* source,
                                  float scaleX, float scaleY, std::int32_t degrees) {
    // Replaces a pivot set earlier. For a width of 33 at scale 1 the half, 16.5, becomes 16, so
    // the quad reaches 16 pixels left of x and 17 right of it.
    const SourceSize size = SizeOf(texture, source);
    // A whole-pixel pivot, so an odd size keeps its quad on pixel edges.
    SetPivot(std::trunc(size.w * std::fabs(scaleX) / 2),
             std::trunc(size.h * std::fabs(scaleY) / 2));
    return BuildAndDrawQuad(x, y, texture, source, scaleX, scaleY, degrees);
}

HRESULT CMMPlane::DrawQuadRect(const gpu::Rect& dest, CTexture* texture, const gpu::Rect* source,
                               float scaleX, float scaleY, std::int32_t degrees) {
    if (texture == nullptr)
        return Blt(dest, nullptr, nullptr, 1, 1, 0);
    return Blt(dest, texture, source, scaleX, scaleY, degrees);
}

HRESULT CMMPlane::DrawQuadRectCentred(const gpu::Rect& dest, CTexture* texture,
                                      const gpu::Rect* source, float scaleX, float scaleY,
                                      std::int32_t degrees) {
    // DrawQuadRect ignores the scales without a texture, so the pivot has to ignore them too or it
    // would miss the middle. The pivot lands on dest's top-left corner: a rectangle from 100 to
    // 132 is drawn from 84 to 116.
    const float sx = texture != nullptr ? std::fabs(scaleX) : 1;
    const float sy = texture != nullptr ? std::fabs(scaleY) : 1;
    SetPivot(std::trunc(static_cast<float>(dest.right - dest.left) * sx / 2),
             std::trunc(static_cast<float>(dest.bottom - dest.top) * sy / 2));
    return DrawQuadRect(dest, texture, source, scaleX, scaleY, degrees);
}

HRESULT CMMPlane::DrawTriangleCentred(float x, float y, float width, float height, float scaleX,
                                      float scaleY, std::int32_t degrees) {
    using namespace gpu;
    // The triangle turns about its box's centre and uses no pivot. One set earlier is dropped here
    // so that it does not reach the next quad.
    pivotX_ = pivotY_ = 0;
    if (device_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    const float w = width * std::fabs(scaleX);
    const float h = height * std::fabs(scaleY);
    // A 20 by 10 box at (100, 50) gives (100, 45), (90, 55) and (110, 55) before the half-pixel
    // shift. The scales enter by absolute value, so a negative one does not flip the triangle.
    const float xs[3] = {0, -w / 2, w / 2};
    const float ys[3] = {-h / 2, h / 2, h / 2};
    const auto [c, s] = TurnOf(degrees);
    CTransformVertex v[3];
    for (int i = 0; i < 3; ++i)
        v[i].Set(xs[i] * c - ys[i] * s + x - 0.5f, xs[i] * s + ys[i] * c + y - 0.5f, depth_, 1.0f,
                 diffuse_[i], 0, 0);
    const std::lock_guard<std::recursive_mutex> hold(device_->Lock());
    device_->SetFVF(kTransformVertexFvf);
    (void)device_->SetTexture(0, {});
    // The texture was taken off the stage without touching bound_. That works because BindTexture
    // asks the device what it holds, so the next textured quad sets its texture again.
    UseDiffuseOnly(device_, true);
    const HRESULT hr =
        device_->DrawPrimitiveUP(Primitive::TriangleList, 1, v, sizeof(CTransformVertex));
    UseDiffuseOnly(device_, false);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// Built on the first call and kept until the program ends; it has no device until PlaneCtrlStartup
// or SLGBeginSprites binds one.
CMMPlane& GetSLGSpriteDrawer() {
    static CMMPlane drawer;
    return drawer;
}

HRESULT PlaneCtrlStartup(gpu::Device* device) {
    return GetSLGSpriteDrawer().Begin(device);
}

void PlaneCtrlEnd() {
    GetSLGSpriteDrawer().End();
}

HRESULT SLGBeginSprites() {
    CMMPlane& drawer = GetSLGSpriteDrawer();
    // If Init refuses a null device, the depth and colour below are still reset and the failure is
    // returned.
    const HRESULT hr = drawer.Init(g_Graphics.GetDevicePointer());
    drawer.SetAlphaBlendStates();
    drawer.SetQuadDepth(0);
    drawer.SetQuadDiffuseAll(0xFFFFFFFF);
    return hr;
}

// Unbinds the device, so draws through the shared drawer return E_FAIL until it is bound again.
void SLGEndSprites() {
    GetSLGSpriteDrawer().Clear();
}

namespace {

// A null list is accepted when count is 0. The depth and the last item's colour stay on the shared
// drawer afterwards, and items drawn before a failure remain on screen.
HRESULT DrawItems(std::uint32_t count, const SLGDrawItem* items, float depth, bool centred) {
    if (items == nullptr)
        return count == 0 ? S_OK : E_INVALIDARG;
    CMMPlane& drawer = GetSLGSpriteDrawer();
    drawer.SetQuadDepth(depth);
    for (std::uint32_t i = 0; i < count; ++i) {
        const SLGDrawItem& item = items[i];
        // Alpha 128 with rgb 0xFF8000 gives 0x80FF8000. The mask keeps stray high bits of rgb out
        // of the alpha.
        drawer.SetQuadDiffuseAll((std::uint32_t{item.alpha} << 24) | (item.rgb & 0xFFFFFF));
        // The source is passed even when it is empty, so an item with a default rectangle draws a
        // quad of size 0, not the whole texture.
        const HRESULT hr = centred
                               ? drawer.DrawQuadCentred(item.x, item.y, item.texture, &item.source,
                                                        item.scaleX, item.scaleY, item.degrees)
                               : drawer.BuildAndDrawQuad(item.x, item.y, item.texture, &item.source,
                                                         item.scaleX, item.scaleY, item.degrees);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

// The truncated screen coordinate, or -1 when there is none.
std::int32_t ScreenAxis(float value, float w) {
    // A w of 0 gives infinity or NaN, and converting a float outside the integer range is
    // undefined, so both are caught before the cast. The upper limit is excluded because
    // 2147483648 is one above the largest 32-bit value. The cast drops the fraction, so -0.5 reads
    // as 0.
    const float q = value / w;
    if (!std::isfinite(q) || q < -2147483648.0f || q >= 2147483648.0f)
        return -1;
    return static_cast<std::int32_t>(q);
}

}  // namespace

HRESULT DrawSLGItemsA(std::uint32_t count, const SLGDrawItem* items, float depth) {
    return DrawItems(count, items, depth, true);
}

HRESULT DrawSLGItemsB(std::uint32_t count, const SLGDrawItem* items, float depth) {
    return DrawItems(count, items, depth, false);
}

std::int32_t ComputePlaceView(const CMMD3DCamera& camera, SPlaceView* out, float x, float y,
                              float z, std::int32_t width, std::int32_t height,
                              const gpu::Matrix* world) {
    const float hw = static_cast<float>(width >> 1);
    const float hh = static_cast<float>(height >> 1);
    // Maps the -1 to 1 range to pixels, with y flipped as screen rows run downwards. The offsets
    // in row 3 are multiplied by w and the later division removes it again: at width 640 an x of
    // 0.5 gives 320 * 0.5 + 320 = 480.
    gpu::Matrix viewport = gpu::MatrixIdentity();
    viewport(0, 0) = hw;
    viewport(1, 1) = -hh;
    viewport(3, 0) = hw;
    viewport(3, 1) = hh;
    gpu::Matrix m = world != nullptr ? gpu::MatrixMultiply(*world, camera.View()) : camera.View();
    // Points are row vectors, so the matrices apply from left to right: world, view, projection,
    // viewport.
    m = gpu::MatrixMultiply(gpu::MatrixMultiply(m, camera.ProjectionMatrix()), viewport);
    const float p[4] = {x, y, z, 1};
    float r[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            r[c] += p[k] * m(k, c);
    SPlaceView view;
    view.x = ScreenAxis(r[0], r[3]);
    view.y = ScreenAxis(r[1], r[3]);
    // The return value does not take this into account. A point behind the eye can still divide to
    // coordinates inside the screen, so a caller that cares has to check inFront as well.
    view.inFront = r[3] >= 0;
    view.depth = r[2] / r[3];
    const gpu::Vector3& eye = camera.Position();
    const gpu::Vector3& offset = camera.Offset();
    const float dx = eye.x + offset.x - x, dy = eye.y + offset.y - y, dz = eye.z + offset.z - z;
    view.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (out != nullptr)
        *out = view;
    // As unsigned, a negative coordinate becomes huge, -1 turning into 4294967295, so one
    // comparison per axis covers both edges.
    const bool inside = static_cast<std::uint32_t>(view.x) < static_cast<std::uint32_t>(width) &&
                        static_cast<std::uint32_t>(view.y) < static_cast<std::uint32_t>(height);
    return inside ? 1 : 0;
}

}  // namespace talvenia::engine
