#pragma once
// Pixel targets and the row converters that write decoded rows into them.
// A target is caller-owned pixel memory whose layout four channel masks
// describe (a locked 16- or 32-bit texture or surface, in practice). Each
// converter is fixed to one source row kind and one pixel width, so its
// inner loop branches on neither.
#include <cstdint>

#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

constexpr std::uint32_t kPixelKindMasked = 7;
constexpr std::int32_t kEveryChannel = -1;

struct SPixelTarget {
    std::uint32_t size;  // sizeof(SPixelTarget)
    void* bits;          // first pixel of row 0
    std::int32_t pitch;
    std::uint32_t kind;           // kPixelKindMasked
    std::uint32_t bytesPerPixel;  // 1..4
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
    // kEveryChannel, or the number of the one source channel feeding all four.
    std::int32_t channel;
    // Filled by PreparePixelTarget.
    std::uint8_t leftShift[4];
    std::uint8_t rightShift[4];
    std::uint32_t keepMask;
    std::uint32_t converter;
};

// A picture's palette: count entries of R, G, B.
struct SPalette {
    const std::uint8_t* rgb;
    std::uint32_t count;
};

enum class RowKind { Grey, GreyAlpha, Rgb, Rgba, Palette };

// (target, source row, row number, pixel count, palette or null) -> 0.
using RowConverter = GrCode (*)(const SPixelTarget* target, const std::uint8_t* row,
                                std::uint32_t rowNumber, std::uint32_t count,
                                const SPalette* palette);

// A record of kind kPixelKindMasked with the fields callers set.
SPixelTarget MakePixelTarget(void* bits, std::int32_t pitch, std::uint32_t bytesPerPixel,
                             std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                             std::uint32_t alpha, std::int32_t channel = kEveryChannel);

// Right and left shift that put an 8-bit value under mask in a pixel of
// bytesPerPixel bytes; both 0 for a channel wider than 8 bits or an empty one.
void AnalyseTargetMask(std::uint32_t mask, std::uint32_t bytesPerPixel, std::uint8_t* right,
                       std::uint8_t* left);
// Validates (22 for the size field, 5 for the rest, reported) and fills the
// shifts, keep mask and converter index.
GrCode PreparePixelTarget(SPixelTarget* target);
RowConverter GetRowConverter(RowKind kind, const SPixelTarget& target);

}  // namespace talvenia::lib
