/*
 * Draws one textured quad or one plain coloured rectangle from vertices built on the stack, with
 * the blend mode chosen at run time from tables of template instances. A call comes in with a
 * graphics object or directly with a device; the blend index picks a routine, which checks its
 * arguments, builds six vertices, then sets the device states and draws under the device's lock.
 * The integer and float sprite entries share one dispatcher and differ in the snap flag they give
 * it. No variable here keeps anything between calls, so the result depends on the arguments and on
 * what the device already holds.
 */
#include "engine/draw2d/QuadDraw.h"

#include <cmath>
#include <mutex>

#include "engine/draw2d/BlendFunc.h"
#include "engine/draw2d/DrawState2D.h"
#include "engine/draw2d/Vertex2D.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "lib/report/Report.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace draw2d {

namespace {

using namespace GsBlendFunc;

using SpriteRoutine = HRESULT (*)(gpu::Device*, const gpu::Rect*, float, float,
                                  const gpu::TexturePtr&, const gpu::Rect*, std::uint32_t, float,
                                  float, float, float, float, std::uint32_t, std::uint16_t,
                                  std::uint32_t, bool);
using FillRoutine = HRESULT (*)(gpu::Device*, const gpu::Rect*, std::int32_t, std::int32_t, float,
                                float, float, std::uint32_t, std::uint16_t, std::uint32_t);

// Draws one sprite with the blend rules of Mode. The unnamed parameter is the blend index: the
// template argument has already settled the mode, but the parameter stays so that each instance
// fits SpriteRoutine and can sit in the table.
template <class Mode>
HRESULT DrawSpriteMode(gpu::Device* device, const gpu::Rect* clip, float x, float y,
                       const gpu::TexturePtr& texture, const gpu::Rect* source, std::uint32_t size,
                       float centreX, float centreY, float scaleX, float scaleY, float angle,
                       std::uint32_t colour, std::uint16_t opacity, std::uint32_t, bool snap) {
    // This must come first, since the device is dereferenced for its lock further down. A null
    // clip or source is not refused here.
    if (device == nullptr || texture == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Opacity arrives as 16 bits and is brought down to one byte. The same alpha goes into the
    // vertex colour and to the mode's render states, so the two agree.
    const std::uint8_t alpha = ClampOpacity(opacity);
    const std::uint32_t diffuse = Diffuse<Mode>(colour, alpha);
    CTransformVertex v[6];
    const HRESULT built = BuildSpriteQuad(v, x, y, source, size, centreX, centreY, scaleX, scaleY,
                                          angle, diffuse, snap);
    // The test is against S_OK and not Failed, so even a success code other than S_OK ends the
    // call here and is handed back without a draw.
    if (built != S_OK)
        return built;
    // The visibility test comes before the lock and the state changes, so a sprite clipped away
    // entirely counts as success and leaves the device's states as they were.
    gpu::Rect clipped;
    bool visible = true;
    ClipToTarget(device, clip, &clipped, &visible);
    if (!visible)
        return S_OK;
    // One hold of the device's (recursive) lock for the states and the
    // draw: each call inside takes it again at the cost of a count.
    const std::lock_guard<std::recursive_mutex> hold(device->Lock());
    // Fixed, valid states into a present sink: none is refused.
    (void)device->SetFVF(kTransformVertexFvf);
    HRESULT hr = device->SetTexture(0, texture);
    // Without its texture the sprite is not drawn. The guard releases the lock on this return too.
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    CDeviceStates states(device);
    (void)Mode::ApplyRenderState(&states, alpha);
    (void)Mode::ApplyTextureStage(&states, 0);
    ApplyFixed2DState(device);
    // The viewport is touched only for a caller that gave a clip. With a null clip the one already
    // in force applies, including one left by an earlier clipped draw.
    if (clip)
        hr = SetClipViewport(device, clipped);
    // A viewport that could not be set skips the draw but not the unbinding after it, so stage 0
    // is emptied on both paths. The six vertices are two separate triangles read straight from the
    // stack array.
    if (Succeeded(hr))
        hr = device->DrawPrimitiveUP(gpu::Primitive::TriangleList, 2, v, sizeof(CTransformVertex));
    (void)device->SetTexture(0, {});  // unbinding cannot fail
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// Draws one rectangle of a single colour with the blend rules of Mode. It has no clip argument, so
// the viewport in force bounds it.
template <class Mode>
HRESULT FillRectangleMode(gpu::Device* device, const gpu::Rect* rect, std::int32_t centreX,
                          std::int32_t centreY, float scaleX, float scaleY, float angle,
                          std::uint32_t colour, std::uint16_t opacity, std::uint32_t) {
    // A null rectangle is an error at this level; only FillRectangle replaces it with the whole
    // screen.
    if (device == nullptr || rect == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const std::uint8_t alpha = ClampOpacity(opacity);
    const std::uint32_t diffuse = Diffuse<Mode>(colour, alpha);
    // Each coordinate becomes a float before any subtraction, so a very wide rectangle cannot
    // overflow a 32-bit integer in right minus left.
    auto f = [](std::int32_t v) { return static_cast<float>(v); };
    // The rectangle is moved back by the centre, so that its old top-left corner becomes the
    // turning point. Left 10, right 110 and centre 5 give l = 5, left = 4.5 and right = (100 + 5)
    // - 0.5 = 104.5. Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift
    // makes the unscaled, unrotated quad cover pixels 5 to 104, exactly 100 of them.
    const float l = std::floor(f(rect->left) - f(centreX));
    const float t = std::floor(f(rect->top) - f(centreY));
    const float left = l - 0.5f, top = t - 0.5f;
    const float right = std::floor((f(rect->right) - f(rect->left)) + l) - 0.5f;
    const float bottom = std::floor((f(rect->bottom) - f(rect->top)) + t) - 0.5f;
    CColourVertex v[6];
    // The triangles are top-left, top-right, bottom-left and top-right, bottom-right, bottom-left.
    // They share one diagonal and turn the same way, so culling would treat both alike; keep that
    // when reordering.
    const float xs[6] = {left, right, left, right, right, left};
    const float ys[6] = {top, top, bottom, top, bottom, bottom};
    for (int i = 0; i < 6; ++i)
        v[i] = {xs[i], ys[i], 0.5f, 1.0f, diffuse};
    // The centre passed here must be the one subtracted above, or the quad would turn about
    // another point.
    TransformFillQuadVertices(v, static_cast<float>(centreX), static_cast<float>(centreY), scaleX,
                              scaleY, angle);
    // Everything up to here works on local data, so the lock is taken only now. It is held through
    // the draw, so that no other thread using it can change the states in between.
    const std::lock_guard<std::recursive_mutex> hold(device->Lock());
    // Fixed, valid states into a present sink: none is refused.
    (void)device->SetFVF(kColourVertexFvf);
    (void)device->SetTexture(0, {});
    CDeviceStates states(device);
    (void)Mode::ApplyRenderStateAlt(&states, alpha);
    // The diffuse-only stage: the fill shows its colour without a texture.
    (void)Mode::ApplyTextureStageAlt(&states, 0);
    ApplyFixed2DState(device);
    const HRESULT hr =
        device->DrawPrimitiveUP(gpu::Primitive::TriangleList, 2, v, sizeof(CColourVertex));
    // A success code other than S_OK is not passed on: the caller gets either the failure or plain
    // S_OK.
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// The position in the table is the blend index, so the order is part of the interface. The two
// empty entries keep AlphaKey at 6 and must not be closed up.
constexpr SpriteRoutine kSpriteRoutines[kBlendIndexCount] = {&DrawSpriteMode<Normal>,
                                                             &DrawSpriteMode<Add>,
                                                             &DrawSpriteMode<Sub>,
                                                             &DrawSpriteMode<Multi>,
                                                             nullptr,
                                                             nullptr,
                                                             &DrawSpriteMode<AlphaKey>};

// Must keep the same order and the same gaps as the sprite table, so that one index means one mode
// for both kinds of draw.
constexpr FillRoutine kFillRoutines[kBlendIndexCount] = {&FillRectangleMode<Normal>,
                                                         &FillRectangleMode<Add>,
                                                         &FillRectangleMode<Sub>,
                                                         &FillRectangleMode<Multi>,
                                                         nullptr,
                                                         nullptr,
                                                         &FillRectangleMode<AlphaKey>};

// 7 and above: E_INVALIDARG; an empty entry: E_NOTIMPL; both reported.
template <class Routine>
HRESULT Pick(const Routine (&table)[kBlendIndexCount], std::uint32_t blendIndex, Routine* out,
             const CSourceLocation& where) {
    // The range check has to precede the table access. On this path the output is left unwritten,
    // so callers must look at the result before using the routine.
    if (blendIndex >= kBlendIndexCount) {
        Report(where, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    *out = table[blendIndex];
    // Index 4, for example, passes the range check, finds an empty entry and stops here, before a
    // null pointer could be called.
    if (*out == nullptr) {
        Report(where, ReportLevel::Error, "error");
        return E_NOTIMPL;
    }
    return S_OK;
}

// Common path of both sprite entries. The caller passes its own source location, so reports made
// here name the public function and not this helper.
HRESULT DispatchSprite(gpu::Device* device, const gpu::Rect* clip, float x, float y,
                       const gpu::TexturePtr& texture, const gpu::Rect* source, std::uint32_t size,
                       float centreX, float centreY, float scaleX, float scaleY, float angle,
                       std::uint32_t colour, std::uint16_t opacity, std::uint32_t blendIndex,
                       bool snap, const CSourceLocation& where) {
    SpriteRoutine routine = nullptr;
    // Pick has already reported its failure at the same location, so it is returned without a
    // second report. The index is judged before the other arguments: a bad index together with a
    // null device gives the index's error.
    if (const HRESULT hr = Pick(kSpriteRoutines, blendIndex, &routine, where); Failed(hr))
        return hr;
    const HRESULT hr = routine(device, clip, x, y, texture, source, size, centreX, centreY, scaleX,
                               scaleY, angle, colour, opacity, blendIndex, snap);
    // The routine has reported the failure from its own location; this adds the entry's. A failed
    // draw call that began in DrawSprite is thus reported three times, a bad blend index twice.
    if (Failed(hr))
        ReportHResultError(where, hr);
    return hr;
}

}  // namespace

// Whole positions go through the float path with snap set to true.
HRESULT DrawSpriteOnDevice(gpu::Device* device, const gpu::Rect* clip, std::int32_t x,
                           std::int32_t y, const gpu::TexturePtr& texture, const gpu::Rect* source,
                           std::uint32_t size, float centreX, float centreY, float scaleX,
                           float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                           std::uint32_t blendIndex) {
    return DispatchSprite(device, clip, static_cast<float>(x), static_cast<float>(y), texture,
                          source, size, centreX, centreY, scaleX, scaleY, angle, colour, opacity,
                          blendIndex, true, SRCLOC);
}

// Passes snap as false, which is what separates it from the integer version once the position is a
// float.
HRESULT DrawSpriteOnDeviceF(gpu::Device* device, const gpu::Rect* clip, float x, float y,
                            const gpu::TexturePtr& texture, const gpu::Rect* source,
                            std::uint32_t size, float centreX, float centreY, float scaleX,
                            float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                            std::uint32_t blendIndex) {
    return DispatchSprite(device, clip, x, y, texture, source, size, centreX, centreY, scaleX,
                          scaleY, angle, colour, opacity, blendIndex, false, SRCLOC);
}

// Goes to the table directly, since fills have just one entry at device level and need no shared
// dispatcher.
HRESULT FillRectangleOnDevice(gpu::Device* device, const gpu::Rect* rect, std::int32_t centreX,
                              std::int32_t centreY, float scaleX, float scaleY, float angle,
                              std::uint32_t colour, std::uint16_t opacity,
                              std::uint32_t blendIndex) {
    FillRoutine routine = nullptr;
    if (const HRESULT hr = Pick(kFillRoutines, blendIndex, &routine, SRCLOC); Failed(hr))
        return hr;
    const HRESULT hr =
        routine(device, rect, centreX, centreY, scaleX, scaleY, angle, colour, opacity, blendIndex);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT DrawSprite(CGraphics* graphics, const gpu::Rect* clip, std::int32_t x, std::int32_t y,
                   CTexture* texture, const gpu::Rect* source, float centreX, float centreY,
                   float scaleX, float scaleY, float angle, std::uint32_t colour,
                   std::uint16_t opacity, std::uint32_t blendIndex) {
    // Both objects are dereferenced to get the arguments below. The device pointer taken from the
    // graphics object is not tested here; the routine refuses a null one.
    if (graphics == nullptr || texture == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr = DrawSpriteOnDevice(
        graphics->GetDevicePointer(), clip, x, y, texture->GetD3DTexturePtr(), source,
        texture->GetSize(), centreX, centreY, scaleX, scaleY, angle, colour, opacity, blendIndex);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT DrawSpriteF(CGraphics* graphics, const gpu::Rect* clip, float x, float y, CTexture* texture,
                    const gpu::Rect* source, float centreX, float centreY, float scaleX,
                    float scaleY, float angle, std::uint32_t colour, std::uint16_t opacity,
                    std::uint32_t blendIndex) {
    // Same conditions as in DrawSprite; only the position type and the function called next
    // differ.
    if (graphics == nullptr || texture == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const HRESULT hr = DrawSpriteOnDeviceF(
        graphics->GetDevicePointer(), clip, x, y, texture->GetD3DTexturePtr(), source,
        texture->GetSize(), centreX, centreY, scaleX, scaleY, angle, colour, opacity, blendIndex);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT FillRectangle(CGraphics* graphics, const gpu::Rect* rect, std::int32_t centreX,
                      std::int32_t centreY, float scaleX, float scaleY, float angle,
                      std::uint32_t colour, std::uint16_t opacity, std::uint32_t blendIndex) {
    if (graphics == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    const HRESULT hr =
        FillRectangleOnDevice(graphics->GetDevicePointer(), rect ? rect : &screen, centreX, centreY,
                              scaleX, scaleY, angle, colour, opacity, blendIndex);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

}  // namespace draw2d

}  // namespace talvenia::engine
