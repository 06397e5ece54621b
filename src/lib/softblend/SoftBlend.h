#pragma once
// Software blending of system-memory images: the argument records, the mode
// tables and the two plain copies. Every entry trusts its record: the
// rectangle lies inside every image and plane the record names and
// bytesPerPixel matches the entry (docs/softblend.md).
#include <array>
#include <cstdint>

#include "lib/image/ImageCodec.h"

namespace talvenia::lib {

// Blend modes by number; the names are GetSoftBlendModeName's.
enum class SoftBlendMode : int {
    Normal,
    Add,
    Multiply,
    Screen,
    SignedAdd,
    Copy,
    dissolve,
    Subtract,
    Overlay,
    HardLight,
    SoftLight,
    VividLight,
    LinearLight,
    PinLight,
    ColorDodge,
    ColorBurn,
    Darken,
    Lighten,
    Difference,
    Exclusion,
};

// One image placed 1:1 on another. Addresses point at the rectangle's first
// pixel; pitches are signed (bottom-up images). Alpha planes are one byte a
// pixel, null when absent.
struct SoftBlendParams {
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerPixel;  // 2, 3 or 4
    const std::uint8_t* srcBits;
    std::int32_t srcPitch;
    const std::uint8_t* srcAlpha;
    std::int32_t srcAlphaPitch;
    const std::uint8_t* backBits;
    std::int32_t backPitch;
    const std::uint8_t* backAlpha;
    std::int32_t backAlphaPitch;
    std::uint8_t* outBits;
    std::int32_t outPitch;
    std::uint8_t* outAlpha;
    std::int32_t outAlphaPitch;
    std::int32_t opacity;    // 0..256, 256 full strength
    std::uint32_t reserved;  // the caller's; the loops do not read it
    // Channel masks of 2-byte pixels (low 16 bits), any order and position.
    std::uint32_t mask1;
    std::uint32_t mask2;
    std::uint32_t mask3;
};

// One image mapped through 16.16 fixed-point steps. The source is whole
// (pixel (0, 0) and its size); the backdrop and the output are addressed
// in destination coordinates.
struct SoftTransformBlendParams {
    std::int32_t bytesPerPixel;
    std::int32_t srcWidth;
    std::int32_t srcHeight;
    const std::uint8_t* srcBits;
    std::int32_t srcPitch;
    const std::uint8_t* srcAlpha;  // source coordinates, or null
    std::int32_t srcAlphaPitch;
    const std::uint8_t* backBits;
    std::int32_t backPitch;
    std::uint8_t* outBits;
    std::int32_t outPitch;
    std::int32_t opacity;
    std::uint32_t mask1;
    std::uint32_t mask2;
    std::uint32_t mask3;
};

// Changes of the source position (16 fraction bits) per destination step.
struct SoftTransformStep {
    std::int32_t columnPerColumn;
    std::int32_t columnPerRow;
    std::int32_t rowPerColumn;
    std::int32_t rowPerRow;
};

// One colour over a rectangle; srcAlpha is a coverage plane aligned with it.
struct SoftFillBlendParams {
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerPixel;
    std::uint8_t* outBits;
    std::int32_t outPitch;
    std::uint8_t* outAlpha;
    std::int32_t outAlphaPitch;
    const std::uint8_t* backBits;
    std::int32_t backPitch;
    const std::uint8_t* backAlpha;
    std::int32_t backAlphaPitch;
    std::uint32_t color;  // 2-byte pixels: the low 16 bits; else bytes 0-2
    const std::uint8_t* srcAlpha;
    std::int32_t srcAlphaPitch;
    std::int32_t opacity;
    std::uint32_t mask1;
    std::uint32_t mask2;
    std::uint32_t mask3;
};

using UnscaledBlendFn = void (*)(const SoftBlendParams* params);
// rect: destination pixels, right and bottom exclusive; the starts are the
// source column and row of pixel (left, top) with 16 fraction bits.
using TransformedBlendFn = void (*)(const SoftTransformBlendParams* params, const SRect* rect,
                                    std::int64_t srcColumn0, std::int64_t srcRow0,
                                    const SoftTransformStep* step);
using FillBlendFn = void (*)(const SoftFillBlendParams* params);

inline constexpr int kSoftBlendTableRows = 21;    // modes 0..19 and 20
inline constexpr int kSoftBlendTableEntries = 5;  // bytes per pixel 0..4
inline constexpr int kPlainSoftBlendTable = 0;
inline constexpr int kPackedSoftBlendTable = 1;

// Rows by mode (0..20), entries by bytes per pixel (0..4); the unscaled and
// transformed tables come plain ([0]) and packed ([1]). Empty entries do
// nothing.
template <class Fn>
using SoftBlendRows = std::array<std::array<Fn, kSoftBlendTableEntries>, kSoftBlendTableRows>;
extern const SoftBlendRows<UnscaledBlendFn> UnscaledBlendTable[2];
extern const SoftBlendRows<TransformedBlendFn> TransformedBlendTable[2];
extern const SoftBlendRows<FillBlendFn> FillBlendTable;

// Copies width * bytesPerPixel bytes a row, then the source alpha plane
// when both alpha planes are given. The backdrop is not read.
void CopyImageRows(const SoftBlendParams* params);
// The transformed walk copying source pixels: 1 or 2 bytes, or bytes 0-2 of
// 3- and 4-byte pixels (byte 3 kept).
void CopyTransformed(const SoftTransformBlendParams* params, const SRect* rect,
                     std::int64_t srcColumn0, std::int64_t srcRow0, const SoftTransformStep* step);

// The vector row loops (on by default); off, every call takes the per-pixel
// walk. Returns the previous setting.
bool EnableSoftBlendFastPaths(bool on);

}  // namespace talvenia::lib
