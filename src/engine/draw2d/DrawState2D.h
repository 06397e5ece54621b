#pragma once
// What every 2D quad draw sets after its blend mode, and the clip
// rectangle as viewport.
#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace draw2d {

// Clipping on, lighting off, no z test or z writes, no culling, no wrap.
void ApplyFixed2DState(gpu::Device* device);

// The clip rectangle (null: none) intersected with the render target.
// *visible is false when nothing of it lies on the target: the caller draws
// nothing and succeeds.
void ClipToTarget(gpu::Device* device, const gpu::Rect* clip, gpu::Rect* out, bool* visible);

// Sets the viewport to the clipped rectangle; it is not restored. A failure
// is reported and returned.
HRESULT SetClipViewport(gpu::Device* device, const gpu::Rect& clipped);

// Opacity as the 8-bit value the blend modes take (above 255 counts as 255).
inline std::uint8_t ClampOpacity(std::uint16_t opacity) {
    return static_cast<std::uint8_t>(opacity > 255 ? 255 : opacity);
}

}  // namespace draw2d

}  // namespace talvenia::engine
