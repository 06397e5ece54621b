#pragma once
// Glyph images and metrics of single characters, answered the way the
// engine's text code expects of the system's glyph calls: a text context
// with a selected font stands in for a window's device context, codes are
// code page 932 (one byte, or lead * 256 + trail), and glyph images come
// as 1-bit or 8-bit rows in the layouts below. The glyph caches are under
// the layer's one lock (FontLock.h), so any thread may ask; a text context
// belongs to one thread (MainTextContext to the main thread).
//
// A face without a bold style asked for with a weight of 600 or more is
// emboldened by one pixel along the baseline and advances one pixel more,
// so line breaks come out as with a system that simulates bold.
#include <cstdint>
#include <string>

#include "platform/font/Font.h"

namespace talvenia::font {

// Glyph image formats: 1 bit a pixel (rows padded to 32 bits, most
// significant bit first); a byte a pixel with 5, 17 or 65 levels (0..4,
// 0..16, 0..64; rows padded to 4 bytes).
constexpr std::uint32_t GGO_BITMAP = 1;
constexpr std::uint32_t GGO_GRAY2_BITMAP = 4;
constexpr std::uint32_t GGO_GRAY4_BITMAP = 5;
constexpr std::uint32_t GGO_GRAY8_BITMAP = 6;
// GetGlyphOutline's failure value, with the last error set.
constexpr std::uint32_t GDI_ERROR = 0xFFFFFFFF;
// Glyph images larger than this on either edge are refused.
constexpr std::uint32_t kMaxGlyphEdge = 2048;

struct GlyphMetrics {
    std::uint32_t blackBoxX = 0;
    std::uint32_t blackBoxY = 0;
    // The black box's top-left relative to the pen; y grows upwards from
    // the baseline.
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int16_t cellIncX = 0;
    std::int16_t cellIncY = 0;
};

// A 2x2 transform in 16.16 fixed point: x' = m11 x + m21 y, y' = m12 x +
// m22 y (y up). Only s * identity and the quarter turn {0, -s, s, 0} for
// s = 1, 2 are accepted.
struct GlyphMatrix {
    std::int32_t m11 = 0x10000;
    std::int32_t m12 = 0;
    std::int32_t m21 = 0;
    std::int32_t m22 = 0x10000;
};

struct AbcWidths {
    std::int32_t a = 0;   // left bearing
    std::uint32_t b = 0;  // black box width
    std::int32_t c = 0;   // advance - a - b
};

class CTextContext {
public:
    // Selects a font and returns the one selected before; null keeps the
    // current font (and returns it). The font must outlive its selection.
    const CFont* SelectFont(const CFont* font);
    // Puts back what SelectFont returned, none included, so that the context
    // never keeps a font its caller is about to free.
    void RestoreFont(const CFont* previous) { font_ = previous; }
    const CFont* Font() const { return font_; }
    // False (ERROR_INVALID_HANDLE) with no font selected.
    bool GetTextMetrics(TextMetrics* out) const;
    // The chosen face of the selected font (CP932); empty with none.
    std::string GetTextFace() const;

private:
    const CFont* font_ = nullptr;
};

// The context the engine draws text with, in place of the main window's.
CTextContext& MainTextContext();

// The size in bytes of the glyph image of code, written to buffer when
// buffer is not null and size is large enough; metrics are filled either
// way. An empty glyph (a space) answers 0. GDI_ERROR for no font, an
// unknown format or matrix, a glyph too large or too small a buffer. A code
// the font has no glyph for draws the font's glyph 0.
std::uint32_t GetGlyphOutline(CTextContext& dc, std::uint32_t code, std::uint32_t format,
                              GlyphMetrics* metrics, std::uint32_t size, void* buffer,
                              const GlyphMatrix& matrix);

// The ABC widths of codes first..last into out (last - first + 1 entries).
bool GetCharABCWidths(CTextContext& dc, std::uint32_t first, std::uint32_t last, AbcWidths* out);

// The FreeType glyph index a code draws with (0 when the font lacks it).
std::uint32_t GlyphIndexOf(const CFont& font, std::uint32_t code);

// How many glyph images have been rasterised since the start, for checks
// that cached text is not drawn again.
std::uint64_t GlyphRasterizations();

}  // namespace talvenia::font
