#pragma once
// Channel layout of the pixel formats the software device stores, and the
// conversions between them. A channel of width w is widened to 8 bits as
// v * 255 / (2^w - 1) (integer division) and narrowed by dropping its low
// bits; a missing colour channel reads 0 and a missing alpha channel 255.
#include <cstdint>

#include "platform/gpu/Types.h"

namespace talvenia::gpu {

struct FormatInfo {
    std::uint32_t bytes = 0;  // bytes per pixel; 0 for an unknown format
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    bool depth = false;  // a depth/stencil format (no colour channels)
};

// The layout of a format the device stores; nullptr for any other.
const FormatInfo* FindFormat(Format format);
// True for the colour formats the device can read and write pixel by pixel.
bool IsColorFormat(Format format);

// 0xAARRGGBB to a pixel of the format (0 for an unknown format).
std::uint32_t PackArgb(Format format, std::uint32_t argb);
// A pixel of the format to 0xAARRGGBB.
std::uint32_t UnpackArgb(Format format, std::uint32_t pixel);

// Converts width x height pixels between two colour formats; equal formats
// copy bytes unchanged. False (nothing written) for an unknown format.
bool ConvertRows(void* dst, std::int32_t dstPitch, Format dstFormat, const void* src,
                 std::int32_t srcPitch, Format srcFormat, std::uint32_t width,
                 std::uint32_t height);

// One row picked from a source row: destination pixel i is source pixel
// columns[i] through PackArgb(UnpackArgb(...)), with each format's layout
// worked out once. False (nothing written) for an unknown format.
bool PickPixels(void* dst, Format dstFormat, const void* srcRow, Format srcFormat,
                const std::int32_t* columns, std::uint32_t count);

// Writes one pixel value of bytes size into every pixel of a rectangle.
void FillRows(void* dst, std::int32_t pitch, std::uint32_t bytes, std::uint32_t value,
              std::uint32_t width, std::uint32_t height);
// The same for 32-bit pixels keeping the bits of keep: p = (p & keep) | (value & ~keep).
void FillRowsMasked(void* dst, std::int32_t pitch, std::uint32_t value, std::uint32_t keep,
                    std::uint32_t width, std::uint32_t height);

// Reads and writes one pixel of 1 to 4 bytes (little-endian).
std::uint32_t LoadPixel(const std::uint8_t* p, std::uint32_t bytes);
void StorePixel(std::uint8_t* p, std::uint32_t bytes, std::uint32_t value);

}  // namespace talvenia::gpu
