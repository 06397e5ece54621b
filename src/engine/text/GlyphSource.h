#pragma once
// Where the text code gets its glyphs: the system's glyph calls on a device
// context with a selected font. The main text context answers unless a test
// installs a source of fixed glyphs. Main thread only.
#include <cstdint>

#include "platform/font/Glyph.h"

namespace talvenia::engine {

class IGlyphSource {
public:
    virtual ~IGlyphSource();
    // Selects a font, returning the previous one; null keeps the current.
    virtual const font::CFont* SelectFont(const font::CFont* font) = 0;
    // Puts back what SelectFont returned, none included.
    virtual void RestoreFont(const font::CFont* previous) = 0;
    virtual bool GetTextMetrics(font::TextMetrics* out) = 0;
    virtual std::uint32_t GetGlyphOutline(std::uint32_t code, std::uint32_t format,
                                          font::GlyphMetrics* metrics, std::uint32_t size,
                                          void* buffer, const font::GlyphMatrix& matrix) = 0;
    virtual bool GetCharABCWidths(std::uint32_t first, std::uint32_t last,
                                  font::AbcWidths* out) = 0;
};

// The source in use: the main text context unless one was installed.
IGlyphSource& GlyphSource();
// Installs a source (null goes back to the main text context); the source
// must outlive its installation.
void SetGlyphSource(IGlyphSource* source);

}  // namespace talvenia::engine
