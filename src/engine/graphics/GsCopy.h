#pragma once
// Processor-side pixel work between surfaces: copies with format
// conversion, rectangle fills, colour-to-pixel conversion and screen
// captures. Everything locks the surfaces, so it works on system-memory or
// lockable surfaces. Main thread only.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CGraphics;
class CTexture;

// Converts w x h pixels; equal formats copy bytes unchanged. A channel is
// widened to 8 bits as v * 255 / max and narrowed by dropping low bits; a
// missing colour channel reads 0, a missing alpha 255. False (reported)
// for a format GetFormatPixelMasks does not know.
bool ConvertPixelRows(void* dst, std::int32_t dstPitch, gpu::Format dstFormat, const void* src,
                      std::int32_t srcPitch, gpu::Format srcFormat, std::uint32_t width,
                      std::uint32_t height);
// 0xAARRGGBB to a pixel value of the format; 0 (reported) for an unknown one.
std::uint32_t ConvertColorToPixel(gpu::Format format, std::uint32_t argb);
// 0x00BBGGRR plus alpha to a pixel value of the format.
std::uint32_t ConvertRgbAlphaToPixel(gpu::Format format, std::uint32_t rgb, std::uint8_t alpha);

// Copies src (or its rectangle) to dst at x, y. A source rectangle that is
// empty or leaves its surface, or a destination that leaves dst, is refused
// with E_INVALIDARG and nothing is locked.
HRESULT GsCopySurface(gpu::Surface* dst, std::int32_t x, std::int32_t y, gpu::Surface* src,
                      const gpu::Rect* rect);
HRESULT GsCopySurfaceToTexture(gpu::Texture* dst, std::int32_t x, std::int32_t y, gpu::Surface* src,
                               const gpu::Rect* rect);
HRESULT GsCopyTexture(gpu::Texture* dst, std::int32_t x, std::int32_t y, gpu::Texture* src,
                      const gpu::Rect* rect);
// Fills the surface (or rect clipped to it) with a 0x00BBGGRR colour and alpha.
HRESULT GsFillSurface(gpu::Surface* surface, std::uint32_t rgb, std::uint8_t alpha,
                      const gpu::Rect* rect);
HRESULT GsFillTexture(CTexture* texture, std::uint32_t rgb, std::uint8_t alpha,
                      const gpu::Rect* rect);
// Copies the 800x600 screen (or its rectangle) to dst at x, y through a
// system-memory surface in the back-buffer format.
HRESULT GsCaptureScreen(gpu::Surface* dst, std::int32_t x, std::int32_t y, CGraphics* graphics,
                        const gpu::Rect* rect);
HRESULT GsCaptureScreenToTexture(CTexture* dst, std::int32_t x, std::int32_t y, CGraphics* graphics,
                                 const gpu::Rect* rect);

}  // namespace talvenia::engine
