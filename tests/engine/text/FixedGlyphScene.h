#pragma once
// The software device with the first font of the table registered, fixed
// square glyphs for some codes and a one-page glyph cache: where message
// text and its runs are tested without real fonts.
#include <gtest/gtest.h>

#include <string>

#include "FixedGlyphs.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/TextFieldCharTexture.h"

namespace talvenia::engine {

class FixedGlyphScene : public GraphicsFixture {
protected:
    // Glyphs of side pixels advancing by advance for each character of codes.
    void SetUpScene(const std::string& codes, std::uint32_t side, std::int32_t advance) {
        GraphicsFixture::SetUp();
        ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[0], nullptr), S_OK);
        for (const char c : codes)
            glyphs_.glyphs[static_cast<std::uint8_t>(c)] = SolidGlyph(side, side, 64, advance);
        const std::uint32_t page = 512;
        ASSERT_EQ(cache_.CreateTextures(&graphics_, 1, &page), S_OK);
    }
    void TearDown() override { ReleaseFonts(); }

    CFixedGlyphSource glyphs_;
    CTextFieldCharTextureBuffer cache_;
};

}  // namespace talvenia::engine
