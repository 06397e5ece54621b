/*
 * Builds pixel buffers and the parameter records that the blend table entries take. A Plane owns
 * its bytes, and the three record builders copy base addresses and pitches out of planes into a
 * fresh record. The records own nothing, so a plane has to outlive its record and its buffer must
 * not be reallocated in between. A null alpha argument leaves that plane's fields at their initial
 * values. One plane may serve as both backdrop and output for a blend in place.
 */
#pragma once
// Images and alpha planes for the blend tests: each with a guard border, so
// that a test compares whole buffers and sees any byte written outside the
// rectangle, and with a top-down or bottom-up pitch.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "lib/softblend/SoftBlend.h"

namespace talvenia::lib {

namespace blendtest {

// A copy has its own buffer in the same layout, which suits before-and-after comparisons, but a
// record built earlier still points into the original.
struct Plane {
    std::vector<std::uint8_t> bytes;
    std::int32_t pitch = 0;
    std::size_t origin = 0;  // offset of pixel (0, 0)

    // width x height cells of cellBytes, pad bytes after each row and a
    // guard of a row before and after.
    static Plane Make(std::int32_t width, std::int32_t height, std::int32_t cellBytes,
                      bool bottomUp = false, std::int32_t pad = 0) {
        Plane p;
        const std::int32_t row = width * cellBytes + pad;
        p.bytes.assign(static_cast<std::size_t>(row) * (height + 2), 0);
        p.pitch = bottomUp ? -row : row;
        // Row 0 follows the leading guard when top-down and is the last row before the trailing
        // guard when bottom-up. With 76-byte rows and height 2 the buffer has 304 bytes;
        // bottom-up, row 0 starts at 152, row 1 at 76, and the guards at 0 and 228.
        p.origin = static_cast<std::size_t>(bottomUp ? row * height : row);
        return p;
    }
    std::uint8_t* Base() { return bytes.data() + origin; }
    const std::uint8_t* Base() const { return bytes.data() + origin; }
    std::uint8_t* At(std::int32_t x, std::int32_t y, std::int32_t cellBytes) {
        // The products are signed, so a negative pitch steps back through the buffer. Nothing
        // checks x or y here: y = -1 and y = height land in the guards.
        return Base() + std::ptrdiff_t{y} * pitch + std::ptrdiff_t{x} * cellBytes;
    }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y, std::int32_t cellBytes) {
        // Starts at zero because a cell of 1 to 3 bytes fills just part of it. The memcpy also
        // copes with 3-byte pixels that are not aligned for a 32-bit load.
        std::uint32_t v = 0;
        std::memcpy(&v, At(x, y, cellBytes), static_cast<std::size_t>(cellBytes));
        return v;
    }
    void SetPixel(std::int32_t x, std::int32_t y, std::int32_t cellBytes, std::uint32_t v) {
        // On a little-endian machine the low cellBytes bytes of v are stored and the rest dropped,
        // so 0xFFFF1234 goes into a 2-byte cell as 0x1234.
        std::memcpy(At(x, y, cellBytes), &v, static_cast<std::size_t>(cellBytes));
    }
};

// Channel masks of the 2-byte layouts the tests use, red, green, blue.
struct MaskSet {
    std::uint32_t mask[3];
};
inline constexpr MaskSet kMasks565 = {{0xF800, 0x07E0, 0x001F}};
inline constexpr MaskSet kMasks555 = {{0x7C00, 0x03E0, 0x001F}};
inline constexpr MaskSet kMasks444 = {{0x0F00, 0x00F0, 0x000F}};

inline talvenia::lib::SoftBlendParams ImageParams(Plane& src, Plane* srcAlpha, Plane& back,
                                                  Plane* backAlpha, Plane& out, Plane* outAlpha,
                                                  std::int32_t width, std::int32_t height,
                                                  std::int32_t bpp, std::int32_t opacity,
                                                  const MaskSet& masks = kMasks565) {
    talvenia::lib::SoftBlendParams p{};
    p.width = width;
    p.height = height;
    p.bytesPerPixel = bpp;
    p.srcBits = src.Base();
    p.srcPitch = src.pitch;
    if (srcAlpha) {
        p.srcAlpha = srcAlpha->Base();
        p.srcAlphaPitch = srcAlpha->pitch;
    }
    p.backBits = back.Base();
    p.backPitch = back.pitch;
    if (backAlpha) {
        p.backAlpha = backAlpha->Base();
        p.backAlphaPitch = backAlpha->pitch;
    }
    p.outBits = out.Base();
    p.outPitch = out.pitch;
    if (outAlpha) {
        p.outAlpha = outAlpha->Base();
        p.outAlphaPitch = outAlpha->pitch;
    }
    p.opacity = opacity;
    p.mask1 = masks.mask[0];
    p.mask2 = masks.mask[1];
    p.mask3 = masks.mask[2];
    return p;
}

// The destination rectangle, start position and steps are not in this record; they go to the table
// entry as separate arguments. srcWidth and srcHeight describe the source, not the output.
inline talvenia::lib::SoftTransformBlendParams TransformParams(
    Plane& src, std::int32_t srcWidth, std::int32_t srcHeight, Plane* srcAlpha, Plane& back,
    Plane& out, std::int32_t bpp, std::int32_t opacity, const MaskSet& masks = kMasks565) {
    talvenia::lib::SoftTransformBlendParams p{};
    p.bytesPerPixel = bpp;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcBits = src.Base();
    p.srcPitch = src.pitch;
    if (srcAlpha) {
        p.srcAlpha = srcAlpha->Base();
        p.srcAlphaPitch = srcAlpha->pitch;
    }
    p.backBits = back.Base();
    p.backPitch = back.pitch;
    p.outBits = out.Base();
    p.outPitch = out.pitch;
    p.opacity = opacity;
    p.mask1 = masks.mask[0];
    p.mask2 = masks.mask[1];
    p.mask3 = masks.mask[2];
    return p;
}

// The output comes before the backdrop here, the reverse of ImageParams. Coverage travels in the
// srcAlpha fields, and the colour takes the place of source pixels.
inline talvenia::lib::SoftFillBlendParams FillParams(Plane& out, Plane* outAlpha, Plane& back,
                                                     Plane* backAlpha, Plane* coverage,
                                                     std::int32_t width, std::int32_t height,
                                                     std::int32_t bpp, std::uint32_t color,
                                                     std::int32_t opacity,
                                                     const MaskSet& masks = kMasks565) {
    talvenia::lib::SoftFillBlendParams p{};
    p.width = width;
    p.height = height;
    p.bytesPerPixel = bpp;
    p.outBits = out.Base();
    p.outPitch = out.pitch;
    if (outAlpha) {
        p.outAlpha = outAlpha->Base();
        p.outAlphaPitch = outAlpha->pitch;
    }
    p.backBits = back.Base();
    p.backPitch = back.pitch;
    if (backAlpha) {
        p.backAlpha = backAlpha->Base();
        p.backAlphaPitch = backAlpha->pitch;
    }
    p.color = color;
    if (coverage) {
        p.srcAlpha = coverage->Base();
        p.srcAlphaPitch = coverage->pitch;
    }
    p.opacity = opacity;
    p.mask1 = masks.mask[0];
    p.mask2 = masks.mask[1];
    p.mask3 = masks.mask[2];
    return p;
}

// Steps are in 1/65536 of a source pixel: column and row change per destination column are the
// first and third values, per destination row the second and fourth. A first value of 32768 would
// show each source column twice.
inline constexpr talvenia::lib::SoftTransformStep kIdentityStep = {65536, 0, 0, 65536};

}  // namespace blendtest

}  // namespace talvenia::lib
