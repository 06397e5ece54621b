// Text fields drawn with the installed IPA fonts on the software device,
// compared with checked-in pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/font/ExternalChars.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/TextField.h"
#include "fixtures/Bytes.h"
#include "fixtures/EudcWriter.h"
#include "fixtures/FontFiles.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/TempDir.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kGothic = 0;
constexpr std::uint32_t kMincho = 2;

// Starting point for the tests below: a shadow 2 pixels right and down at alpha 200. Tests that
// need something else overwrite the members afterwards.
STextCharStyle MessageStyle(std::uint8_t level, std::uint32_t colour = 0xFFFFFF) {
    STextCharStyle s;
    s.colour = colour;
    s.level = level;
    s.flags = kCharShadow;
    s.shadowX = s.shadowY = 2;
    s.shadowAlpha = 200;
    return s;
}

// The block is given text.c_str(), so the string has to stay alive as long as the block is used.
// The tests keep their strings in named variables for this reason; a temporary would end with the
// statement that made the block.
STextBlock Block(const std::string& text, std::uint32_t face, std::uint16_t height,
                 const STextCharStyle& style, std::uint32_t layoutFlags = 0) {
    STextBlock b;
    b.text = text.c_str();
    b.faceId = face;
    b.height = height;
    b.weight = 400;
    b.style = style;
    b.layoutFlags = layoutFlags;
    return b;
}

// Any index other than 1, such as the 0 used in the colour test, gives the text back its own
// colour and so ends a coloured run.
std::uint32_t Resolve(std::uint32_t index, void*) {
    return index == 1 ? 0x4080FF : CTextField::kNoColour;  // orange, 0x00BBGGRR
}

}  // namespace

// A test creates its fields through Field, sets their text and ends with Expect, which draws them
// all and compares the target with the stored picture.
class TextGolden : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
        const std::uint32_t sides[2] = {512, 512};
        ASSERT_EQ(cache_.CreateTextures(&graphics_, 2, sides), S_OK);
        graphics_.SetClearColor(0x283848);
        ASSERT_EQ(graphics_.Clear(), S_OK);
        ASSERT_EQ(Device().BeginScene(), S_OK);
    }
    // Fields go first, then the fonts and external characters they were made from.
    void TearDown() override {
        fields_.clear();
        ReleaseFonts();
        ReleaseExternalChars();
    }
    // The reference stays valid when more fields are added, since the vector moves only the
    // pointers. EXPECT is used because the fatal ASSERT macros need a function that returns
    // nothing.
    CTextField& Field(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        auto& f = fields_.emplace_back(std::make_unique<CTextField>());
        EXPECT_EQ(f->Initialize(&graphics_, nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(f->SetAreaSize(w, h), S_OK);
        EXPECT_EQ(f->SetPosition(x, y), S_OK);
        EXPECT_EQ(cache_.AddField(f.get()), S_OK);
        return *f;
    }
    // The top left w x h of the render target.
    fixtures::Picture Target(std::uint32_t w, std::uint32_t h) {
        fixtures::Picture p{w, h, {}};
        gpu::Surface& s = *Device().RenderTarget();
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                std::uint32_t v;
                // Rows are found through the pitch, which may be larger than four bytes times the
                // width.
                std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
                // Alpha is forced to opaque, so whatever the target holds in its top byte has no
                // effect on the comparison.
                p.pixels.push_back(0xFF000000u | v);
            }
        return p;
    }
    // Call it once, as the last step: it closes the scene that SetUp opened. Fields are drawn in
    // the order they were created.
    void Expect(const char* golden, std::uint32_t w, std::uint32_t h) {
        for (auto& f : fields_)
            ASSERT_EQ(f->Draw(255), S_OK);
        ASSERT_EQ(Device().EndScene(), S_OK);
        EXPECT_TRUE(fixtures::MatchesGolden(golden, Target(w, h)));
    }

    CTextFieldCharTextureBuffer cache_;
    std::vector<std::unique_ptr<CTextField>> fields_;
};

TEST_F(TextGolden, LevelsWithTheMessageShadow) {
    const std::string text = text::Cp932("吾輩は猫である。Level あいう ABC");
    // Fields start at 8, 44 and 80. The last step leaves y at 116, the height of the picture.
    std::int32_t y = 8;
    for (const std::uint8_t level : {0, 3, 6}) {
        const STextBlock b = Block(text, kGothic, 24, MessageStyle(level));
        ASSERT_EQ(Field(8, y, 480, 40).SetText(&b), S_OK);
        y += 36;
    }
    Expect("text-levels", 496, 116);
}

TEST_F(TextGolden, RubyAndSmallText) {
    // Ruby is placed above its line and so outside the field's own area; starting at 16 leaves
    // room for its 8 pixels.
    CTextField& f = Field(8, 16, 480, 60);
    const std::string base = text::Cp932("今日は漢字に振り仮名を付けます。");
    STextBlock b = Block(base, kMincho, 20, MessageStyle(6));
    ASSERT_EQ(f.SetText(&b), S_OK);
    const std::string kanji = text::Cp932("かんじ"), furi = text::Cp932("ふがな");
    // Columns count characters, not bytes: 漢字 is at column 3 although its bytes start at offset 6.
    // The strings are passed by pointer because r.text points into them.
    for (const auto& [column, count, ruby] : {std::tuple{3, 2, &kanji}, std::tuple{6, 2, &furi}}) {
        STextRubyInfo r;
        r.paragraph = 0;
        r.column = static_cast<std::uint16_t>(column);
        r.count = static_cast<std::uint16_t>(count);
        r.flags = 1;
        r.text = ruby->c_str();
        r.faceId = kMincho;
        r.height = 8;
        r.weight = 400;
        r.style = MessageStyle(6);
        r.style.shadowX = r.style.shadowY = 1;
        ASSERT_EQ(f.AddRuby(&r), S_OK);
    }
    const std::string small = text::Cp932("12 px: 小さな文字も読めること。Small text 0123456789");
    STextBlock s = Block(small, kGothic, 12, MessageStyle(6, 0xC0FFC0));
    ASSERT_EQ(Field(8, 56, 480, 20).SetText(&s), S_OK);
    Expect("text-ruby-small", 496, 76);
}

TEST_F(TextGolden, OutlineRingAndHollowText) {
    std::int32_t y = 8;
    for (const std::uint32_t flags :
         {kCharOutline, kCharOutline | kCharRing | kCharShadow, kCharOutline | kCharRing}) {
        STextCharStyle s = MessageStyle(6, 0xFFFFFF);
        // Replaces the flags from MessageStyle, so the first and third lines have no shadow even
        // though its offset and alpha are still set.
        s.flags = flags;
        s.outlineX = s.outlineY = 2;
        s.outlineColour = 0x2020C0;  // red
        s.outlineAlpha = 255;
        const std::string text = text::Cp932("縁取り文字 Outline");
        const STextBlock b = Block(text, kGothic, 28, s);
        ASSERT_EQ(Field(8, y, 400, 40).SetText(&b), S_OK);
        y += 40;
    }
    Expect("text-outline", 416, 128);
}

TEST_F(TextGolden, AlignmentIndentAndColour) {
    const STextCharStyle s = MessageStyle(6);
    const std::string line = text::Cp932("行の位置");
    std::int32_t y = 4;
    // Centre, end and justify, one short line each in a field 300 wide, so the place of the
    // characters shows the alignment.
    for (const std::uint32_t align : {0x11u, 0x12u, 0x13u}) {
        const STextBlock b = Block(line, kGothic, 20, s, align);
        ASSERT_EQ(Field(8, y, 300, 24).SetText(&b), S_OK);
        y += 26;
    }
    CTextField& quote = Field(8, y, 300, 80);
    const std::string said = text::Cp932("「括弧の後の行は字下げして揃えて表示します。」");
    const STextBlock q = Block(said, kGothic, 20, s);
    ASSERT_EQ(quote.SetText(&q), S_OK);
    // The text is too long for one line, and the lines that follow start below the first character
    // inside the bracket.
    ASSERT_EQ(quote.SetIndent(0, 1), S_OK);
    // Columns 3 to 5 come out orange; the change to index 0 at column 6 brings the white back.
    ASSERT_EQ(quote.AddColorChange(0, 3, 1), S_OK);
    ASSERT_EQ(quote.AddColorChange(0, 6, 0), S_OK);
    // Setting the resolver after the changes is fine, because colours are looked up when the field
    // is drawn in Expect.
    quote.SetColorResolver(&Resolve, nullptr);
    Expect("text-layout-colour", 316, 170);
}

// The definition file names each font by the MD5 of its file, so both fonts must be written before
// it. The decimal 35667 in it is 0x8B53.
TEST_F(TextGolden, ExternalCharacterFromAPrivateFont) {
    fixtures::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    ASSERT_TRUE(fixtures::WriteRenamedFont(fixtures::kGothicFontPath, dir.File("eudc1.bin"),
                                           "x-glyph [dorv-a68s]"));
    ASSERT_TRUE(fixtures::WriteRenamedFont(fixtures::kMinchoFontPath, dir.File("eudc2.bin"),
                                           "Talvenia文字"));
    // 0xF040 draws "鬼" (0x8B53) of the story font, the renamed Mincho.
    fixtures::WriteFileText(dir.File("eudd.def"),
                            fixtures::WriteDefText(fixtures::EudcStatements(
                                {{false, "0", fixtures::FileMd5Hex(dir.File("eudc1.bin")), {}},
                                 {true,
                                  "0",
                                  fixtures::FileMd5Hex(dir.File("eudc2.bin")),
                                  {{"\xF0\x40", "35667", "0"}}}})));
    // Must come before BuildFontTable, which is handed the external characters loaded here.
    ASSERT_EQ(LoadExternalChars(folder.c_str()), S_OK);
    ASSERT_EQ(BuildFontTable(folder.c_str(), &ExternalChars()), S_OK);
    const std::string text = std::string(text::Cp932("外字")) + "\xF0\x40" + text::Cp932("と鬼");
    const STextBlock b = Block(text, kGothic, 32, MessageStyle(6));
    CTextField& f = Field(8, 8, 300, 40);
    ASSERT_EQ(f.SetText(&b), S_OK);
    // The bytes 0xF0 0x40 count as one character; split in two they would make six and leave a
    // stray '@'.
    ASSERT_EQ(f.CharCount(), 5u);
    // The character keeps neither the block's face nor its own code: both are replaced by those of
    // the font it is drawn from. The 鬼 that ends the text has the same code but comes from the
    // Gothic face.
    EXPECT_EQ(f.Char(2).faceId, 0x2000000u);
    EXPECT_EQ(f.Char(2).Code(), 0x8B53u);
    Expect("text-external", 160, 48);
}

// The pages keep what earlier packings wrote and rewrite only what changed:
// a field whose cache packed other texts before draws each text as a field
// of a cache just made, where every cell is written and uploaded.
TEST_F(TextGolden, AReusedCacheDrawsAsANewOne) {
    const std::string story =
        text::Cp932("吾輩は猫である。名前はまだ無い。第6話、どこで生れたか。");
    // Each entry is packed over what the one before it left, so their order is part of the test.
    // substr counts bytes: 6 of them are three double-byte characters.
    const std::string texts[] = {
        story,
        // One character another of the same size (6 and 9 are one turned).
        text::Cp932("吾輩は猫である。名前はまだ無い。第9話、どこで生れたか。"),
        text::Cp932("吾輩は犬である。名前はまだ無い。第6話、どこで生れたか。"),
        story + text::Cp932("何でも薄暗いじめじめした所で"),  // grown
        story.substr(6),  // three characters fewer: every cell moves
        story,
    };
    constexpr std::uint32_t kW = 496, kH = 96;
    CTextField& reused = Field(8, 8, 480, 80);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        const STextBlock b = Block(texts[i], kGothic, 24, MessageStyle(6));
        ASSERT_EQ(reused.SetText(&b), S_OK);
        // Wipes the picture of the previous round, so the copy taken below holds this draw alone.
        ASSERT_EQ(graphics_.Clear(), S_OK);
        ASSERT_EQ(reused.Draw(255), S_OK);
        // A copy of the pixels, needed because the fresh field draws to the same target.
        const fixtures::Picture got = Target(kW, kH);

        // Declared inside the loop, so every round starts with empty pages, and ahead of the
        // field, so it is destroyed after it.
        CTextFieldCharTextureBuffer cache;
        const std::uint32_t sides[2] = {512, 512};
        ASSERT_EQ(cache.CreateTextures(&graphics_, 2, sides), S_OK);
        CTextField fresh;
        ASSERT_EQ(fresh.Initialize(&graphics_, nullptr, nullptr, 0), S_OK);
        ASSERT_EQ(fresh.SetAreaSize(480, 80), S_OK);
        ASSERT_EQ(fresh.SetPosition(8, 8), S_OK);
        ASSERT_EQ(cache.AddField(&fresh), S_OK);
        ASSERT_EQ(fresh.SetText(&b), S_OK);
        ASSERT_EQ(graphics_.Clear(), S_OK);
        ASSERT_EQ(fresh.Draw(255), S_OK);
        // The pixels must be equal to the last bit; the second drawing serves as the reference,
        // with no stored picture.
        EXPECT_TRUE(Target(kW, kH).pixels == got.pixels);
    }
    // Expect isn't used here, so the scene is closed by hand.
    ASSERT_EQ(Device().EndScene(), S_OK);
}

}  // namespace talvenia::engine
