/*
 * Supplies the fixed states of 2D quads and turns a clip rectangle into a viewport. ClipToTarget
 * comes first, and its result goes to SetClipViewport only if a clip was given and something is
 * visible.
 */
#include "engine/draw2d/DrawState2D.h"

#include <algorithm>

#include "lib/report/Report.h"

namespace talvenia::engine {

namespace draw2d {

void ApplyFixed2DState(gpu::Device* device) {
    device->SetRenderState(gpu::rs::Clipping, 1);
    device->SetRenderState(gpu::rs::Lighting, 0);
    device->SetRenderState(gpu::rs::ZEnable, 0);
    device->SetRenderState(gpu::rs::ZWriteEnable, 0);
    device->SetRenderState(gpu::rs::CullMode, gpu::rsv::CullNone);
    device->SetRenderState(gpu::rs::Wrap0, 0);
}

void ClipToTarget(gpu::Device* device, const gpu::Rect* clip, gpu::Rect* out, bool* visible) {
    *visible = true;
    // Without a clip *out stays unwritten, so the caller must not use it then.
    if (clip == nullptr)
        return;
    const gpu::Surface* target = device->RenderTarget();
    // Without a render target both sides are 0, which collapses the clip to nothing.
    const std::int32_t w = target ? static_cast<std::int32_t>(target->Width()) : 0;
    const std::int32_t h = target ? static_cast<std::int32_t>(target->Height()) : 0;
    // On a target 800 wide, -10..100 becomes 0..100, while 900..1000 becomes 800..800 and is
    // empty.
    out->left = std::clamp(clip->left, 0, w);
    out->top = std::clamp(clip->top, 0, h);
    out->right = std::clamp(clip->right, 0, w);
    out->bottom = std::clamp(clip->bottom, 0, h);
    *visible = !out->Empty();
}

// The casts need edges that are not negative, which ClipToTarget's clamping ensures.
HRESULT SetClipViewport(gpu::Device* device, const gpu::Rect& clipped) {
    const gpu::Viewport vp{static_cast<std::uint32_t>(clipped.left),
                           static_cast<std::uint32_t>(clipped.top),
                           static_cast<std::uint32_t>(clipped.Width()),
                           static_cast<std::uint32_t>(clipped.Height()),
                           0.0f,
                           1.0f};
    const HRESULT hr = device->SetViewport(vp);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

}  // namespace draw2d

}  // namespace talvenia::engine
