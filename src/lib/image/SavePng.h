#pragma once
// Pixel rows and surfaces written as PNG files.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Resource.h"

namespace talvenia::lib {

// Source rows of sourceBits per pixel (bytes in B, G, R[, A] order) written
// as an 8-bit palette (outputBits 8: the rows are indices; palette holds 256
// entries of B, G, R, x), RGB (24) or RGBA (32) PNG. 0, or -1 on any failure.
int SavePng(const char* path, const void* pixels, std::uint32_t outputBits, std::uint32_t width,
            std::uint32_t height, std::int32_t pitch, const std::uint8_t* palette,
            std::uint32_t sourceBits);

// The converters of one row: bytes 2, 1, 0 (and 3) of each source pixel.
void RowBgrToRgb(std::uint8_t* out, const std::uint8_t* in, std::uint32_t width,
                 std::uint32_t sourceBytes);
void RowBgraToRgba(std::uint8_t* out, const std::uint8_t* in, std::uint32_t width,
                   std::uint32_t sourceBytes);

// A lockable 32-bit surface (A8R8G8B8 or X8R8G8B8, else HR_INVALID_DATA) as an
// RGB PNG: the alpha is dropped.
HRESULT SaveLockedSurfacePng(const char* path, gpu::Surface* surface);
// Any surface: copied unfiltered into a system-memory twin first.
HRESULT SaveSurfacePng(const char* path, gpu::Surface* surface);

}  // namespace talvenia::lib
