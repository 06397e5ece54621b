#pragma once
// The pictures of a local save's slot: a snapshot reduced by a whole factor
// with a box filter, then pixelated wherever the scene covers itself with a
// mosaic, so that a thumbnail never shows what the scene hides. Surfaces are
// system-memory surfaces of the 16- and 32-bit RGB formats that
// GetFormatPixelMasks knows; every channel is found by its mask.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::lib {

struct SRect;

}  // namespace talvenia::lib

namespace talvenia::engine {

class CAlphaSurface;
class CSSurface;

// One mosaic area of the scene, in the source's coordinates.
struct SThumbnailMosaicArea {
    std::uint8_t off;  // non-zero: ignored
    std::int32_t x;
    std::int32_t y;
    std::int32_t radius;
};

// A list of areas; the screen that collects them owns the storage.
struct SThumbnailMosaicAreas {
    const SThumbnailMosaicArea* areas;
    std::uint32_t count;
};

// target becomes a width x height surface in the display format: the source
// reduced by the larger of its two whole ratios, the rest clear, the discs
// of the active areas pixelated in block x block squares.
HRESULT CreateThumbnail(CSSurface* target, std::uint32_t width, std::uint32_t height,
                        CSSurface* source, const SThumbnailMosaicAreas* areas, std::uint32_t block);
// Box average of every factor x factor block of the source into one target
// pixel from the top-left; alpha is not carried (the target's other bits 0).
HRESULT DownscaleSurface(CSSurface* target, CSSurface* source, std::uint32_t factor);
// Pixelates the rectangle (null: the whole surface) in place; the last
// blocks of a row or column are cut at its edge; every alpha bit is set.
HRESULT MosaicSurface(CSSurface* surface, const SRect* rect, std::uint32_t blockWidth,
                      std::uint32_t blockHeight);
// Lays source over target through the mask (255 covers), over the source's
// size; the target's alpha bits become 0.
HRESULT BlendSurfaceByMask(CSSurface* target, CSSurface* source, CAlphaSurface* mask);
// Clears the mask and draws a disc of 255 for every active area, centre and
// radius divided by factor.
HRESULT FillMosaicMask(CAlphaSurface* mask, const SThumbnailMosaicAreas* areas,
                       std::uint32_t factor);

}  // namespace talvenia::engine
