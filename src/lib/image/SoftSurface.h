#pragma once
// Small routines of the software-surface code: blend mode names, channel
// mask analysis for packing and unpacking pixels by hand, and rectangles.
#include <cstdint>

#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

// "Normal" .. "Exclusion" for 0..19, "unknown" otherwise.
const char* GetSoftBlendModeName(std::uint32_t mode);

// (value & mask) >> left << right is the channel's top bits as an 8-bit
// value; (v >> right) << left & mask puts an 8-bit v back. Each output is
// written only when given.
void AnalyseChannelMask(std::uint32_t mask, std::uint32_t bytesPerPixel, std::uint8_t* right,
                        std::uint8_t* left, std::uint8_t* width);

// Clips *rect to bounds; amounts (left, top >= 0; right, bottom <= 0) are the
// moves of each edge. True when something is left.
bool ClipRectToBounds(SRect* amounts, const SRect& bounds, SRect* rect);
void BoundingRectOfTwo(SRect* out, const SRect& a, const SRect& b);

}  // namespace talvenia::lib
