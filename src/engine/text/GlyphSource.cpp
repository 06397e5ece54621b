/*
 * Decides which glyph source answers the text code and supplies the default one, which forwards
 * its calls to the main text context. GlyphSource looks at the installed pointer on each call, so
 * SetGlyphSource takes effect at the next lookup, while a reference obtained earlier stays with
 * its old source.
 */
#include "engine/text/GlyphSource.h"

namespace talvenia::engine {
namespace {

// Holds no state: font selection lives in the main text context, so a font selected here affects
// its other users until RestoreFont.
class CContextGlyphSource final : public IGlyphSource {
public:
    const font::CFont* SelectFont(const font::CFont* font) override {
        return font::MainTextContext().SelectFont(font);
    }
    void RestoreFont(const font::CFont* previous) override {
        font::MainTextContext().RestoreFont(previous);
    }
    bool GetTextMetrics(font::TextMetrics* out) override {
        return font::MainTextContext().GetTextMetrics(out);
    }
    std::uint32_t GetGlyphOutline(std::uint32_t code, std::uint32_t format,
                                  font::GlyphMetrics* metrics, std::uint32_t size, void* buffer,
                                  const font::GlyphMatrix& matrix) override {
        return font::GetGlyphOutline(font::MainTextContext(), code, format, metrics, size, buffer,
                                     matrix);
    }
    bool GetCharABCWidths(std::uint32_t first, std::uint32_t last, font::AbcWidths* out) override {
        return font::GetCharABCWidths(font::MainTextContext(), first, last, out);
    }
};

// Returns a reference to the pointer itself, so that SetGlyphSource can assign through it.
IGlyphSource*& Installed() {
    static IGlyphSource* source = nullptr;
    return source;
}

}  // namespace

IGlyphSource::~IGlyphSource() = default;

IGlyphSource& GlyphSource() {
    static CContextGlyphSource main;
    IGlyphSource* installed = Installed();
    return installed ? *installed : main;
}

void SetGlyphSource(IGlyphSource* source) {
    Installed() = source;
}

}  // namespace talvenia::engine
