#pragma once
// Glyph rasterising at the seven anti-aliasing levels of the text code, the
// coverage curve that brightens gray glyph edges, and the external-character
// area whose codes are drawn from the private fonts.
#include <array>
#include <cstdint>

#include "platform/font/Glyph.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

class IGlyphSource;

// The coverage curve t: t[0] = 0, t[255] = 255, between them the square
// root of i / 255 scaled by 255 * 1.1 in single precision, saturated.
using GlyphGammaTable = std::array<std::uint8_t, 256>;
// Builds the curve (start-up calls it once; later calls return the same).
const GlyphGammaTable& BuildGlyphGammaTable();

// Renders the glyph of code into dest (coverage a byte a pixel, destPitch
// bytes a row), clipped to clip when given, and/or answers its metrics.
// Levels 0..3 draw directly (1-bit, 5, 17, 65 gray levels); 4..6 draw the
// levels 1..3 at twice the size and reduce 2x2; above 6 acts as 6. Flag
// 0x1 turns the glyph a quarter for vertical text. False (reported) when
// the glyph call fails or neither dest nor metrics is given.
bool RasterizeGlyphAtLevel(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip,
                           IGlyphSource& dc, std::uint32_t code, std::uint32_t level,
                           std::uint32_t flags, font::GlyphMetrics* metrics);
bool RasterizeGlyph(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip,
                    IGlyphSource& dc, std::uint32_t code, std::uint32_t level, std::uint32_t flags,
                    font::GlyphMetrics* metrics);
bool RasterizeGlyphDouble(std::uint8_t* dest, std::int32_t destPitch, const gpu::Rect* clip,
                          IGlyphSource& dc, std::uint32_t code, std::uint32_t level,
                          std::uint32_t flags, font::GlyphMetrics* metrics);

// Halves a width x height image in place by 2x2 box averages; an odd last
// column or row is halved from its single source line, an odd corner
// quartered. The result keeps the pitch.
void BoxReduce2x2(std::uint8_t* image, std::uint32_t width, std::uint32_t height,
                  std::int32_t pitch);

// Lead bytes 0xF0..0xF8 with a trail byte of 0x40..0x7E or 0x80..0xFC.
bool IsExternalCharCode(std::uint32_t code);
// Looks the code's two bytes up in the external-character table: when
// found, code becomes the character's code in its private font and faceId
// that font's id (0x1000000 + id one-byte fonts, 0x2000000 + id two-byte).
bool LookupExternalChar(std::uint32_t* code, std::uint32_t* faceId);

}  // namespace talvenia::engine
