#pragma once
// Image helpers on top of the device: a per-texel or one-colour fill of every
// level of a texture and a surface-to-surface load with format conversion.
#include <cstdint>
#include <functional>

#include "platform/gpu/Resource.h"
#include "platform/gpu/Types.h"

namespace talvenia::gpu {

// Receives the texel centre in 0..1 coordinates and the texel size; returns
// the colour to store.
using TexelFunction = std::function<ColorValue(float u, float v, float du, float dv)>;

// Calls fn for every texel of every stored level and stores its colour.
// Refused (kInvalidCall) while a level is locked.
Result FillTexture(Texture* texture, const TexelFunction& fn);
// The same for one colour everywhere: the texel packed once, the rows filled.
Result FillTextureColor(Texture* texture, const ColorValue& color);

// Filter numbers of LoadSurfaceFromSurface.
namespace loadfilter {
constexpr std::uint32_t None = 1;
constexpr std::uint32_t Point = 2;
constexpr std::uint32_t Linear = 3;
}  // namespace loadfilter

// Copies src (or its rectangle) into dst (or its rectangle) in any pool,
// converting formats; with filter None the two rectangles must have the same
// size. A non-zero colour key (0xAARRGGBB) makes matching source pixels
// transparent black.
Result LoadSurfaceFromSurface(Surface* dst, const Rect* dstRect, const Surface* src,
                              const Rect* srcRect, std::uint32_t filter, std::uint32_t colorKey);

// Float colour to 0xAARRGGBB, each channel clamped and rounded.
std::uint32_t ColorToArgb(const ColorValue& c);

}  // namespace talvenia::gpu
