#pragma once
// Internal to the rasteriser: what the specialised span loops share.
#include <cstdint>

#include "platform/raster/Span.h"

namespace raster::detail {

enum class Combine { Modulate, Texture };
enum class Mode { Off, Normal, Add };

// Pixels pass when their alpha is at least this (256: none pass).
inline std::uint32_t Threshold(const Pipeline& p) {
    if (!p.alphaTest)
        return 0;
    switch (p.alphaFunc) {
        case kCmpGreaterEqual:
            return p.alphaRef;
        case kCmpGreater:
            return p.alphaRef + 1;
        case kCmpNever:
            return 256;
        default:  // always
            return 0;
    }
}

// Eight pixels at a time (AVX2) for fills, one-texel-per-pixel rows and
// bilinear rows whose v is constant; false, before writing anything, for
// any other span. HasWideSpans tells
// whether the processor runs them.
bool HasWideSpans();
bool WideSpan(Combine combine, Mode mode, const Pipeline& p, const Span& s);

}  // namespace raster::detail
