#pragma once
// Image helpers on top of the device: a per-texel or one-colour fill of every
// level of a texture and a surface-to-surface load with format conversion.
#include <cstddef>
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

// The block in which empty memory is left unwritten: a page, since fresh
// memory comes zeroed from the system and is taken only when written.
inline constexpr std::size_t kEmptyBlockBytes = 4096;
// True when the n bytes at p are all zero.
bool IsAllZero(const std::uint8_t* p, std::size_t n);
// memcpy into a destination known to be clear (fresh memory), leaving out
// the blocks that are zero in the source, so the pages behind them are
// neither taken nor read.
void CopyNonEmptyBlocks(std::uint8_t* dst, const std::uint8_t* src, std::size_t n);

// Float colour to 0xAARRGGBB, each channel clamped and rounded.
std::uint32_t ColorToArgb(const ColorValue& c);

}  // namespace talvenia::gpu
