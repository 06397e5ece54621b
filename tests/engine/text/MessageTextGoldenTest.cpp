// Message text revealed over frames with the installed IPA fonts on the
// software device, compared with checked-in pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/font/FontTable.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/AdvText.h"
#include "engine/text/TextFieldCharTexture.h"
#include "engine/text/TextInfoBuffers.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/MessageTextLook.h"
#include "lib/script/RbtsStream.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// The part of the render target that is compared, counted from its top left corner; the target has
// to be at least this large.
constexpr std::uint32_t kWidth = 320, kHeight = 120;

// Stands for the colour table behind the runs: index 1 has a colour, other indices answer that
// there is none.
std::uint32_t Resolve(std::uint32_t index, void*) {
    return index == 1 ? 0x4080FF : CTextField::kNoColour;  // orange, 0x00BBGGRR
}

}  // namespace

// Each test sets the same page with SetPage, moves time on with Steps and compares one drawn frame
// with Expect.
class MessageTextGolden : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(TheFontTable().Register(&BuiltInFontRows()[i], nullptr), S_OK);
        const std::uint32_t side = 512;
        ASSERT_EQ(cache_.CreateTextures(&graphics_, 1, &side), S_OK);
        graphics_.SetClearColor(0x283848);
        ASSERT_EQ(text_.Init(4, false, &graphics_, nullptr, nullptr, 100, &cache_,
                             &fixtures::MessageTextDefaults, &fixtures::MessageTextStyle, &Resolve,
                             &look_),
                  S_OK);
        text_.SetPosition(8, 8);
        ASSERT_EQ(text_.SetAreaSize(300, 110), S_OK);
    }
    // The text goes before the fonts its characters were made with.
    void TearDown() override {
        text_.Release();
        ReleaseFonts();
    }
    // Two lines with ruby, a colour run from the second line's fourth
    // character and a hanging indent under the opening bracket.
    void SetPage(std::uint32_t mode) {
        // Positions in the runs below count characters from 0, not bytes: in the first line 漢 is
        // character 3, though it starts at byte 6 in code page 932.
        ASSERT_EQ(stream_.AppendText(
                      text::Cp932("今日は漢字を読む。\n「括弧の中の長い文は字下げして揃える」")),
                  S_OK);
        const std::string kanji = text::Cp932("かんじ");
        // The record only points into kanji, so the string has to live at least until AddRuby
        // returns.
        const STextRubyRecord r{
            0, 3, 1, 2, 1, kanji.data(), static_cast<std::uint32_t>(kanji.size())};
        ASSERT_EQ(ruby_.AddRuby(&r), S_OK);
        ASSERT_EQ(colours_.Add(1, 3, 1), S_OK);
        ASSERT_EQ(indents_.Add(1, 1), S_OK);
        // The runs hold pointers to the fixture's buffers, which live as long as text_ is used by
        // the test.
        SAdvTextRuns runs;
        runs.ruby = &ruby_;
        runs.colours = &colours_;
        runs.indents = &indents_;
        ASSERT_EQ(text_.SetMode(mode), S_OK);
        ASSERT_EQ(text_.SetLayoutFlags(0), S_OK);
        ASSERT_EQ(text_.SetText(1, stream_.LineCount(), stream_.Lines(), 0, 0, 20, runs), S_OK);
    }
    // One step is a frame of 33 ms.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(text_.Update(33), S_OK);
    }
    void Expect(const char* golden) {
        // Clearing first keeps earlier frames of the same test out of the picture, and the drawing
        // has to lie between BeginScene and EndScene.
        ASSERT_EQ(graphics_.Clear(), S_OK);
        ASSERT_EQ(Device().BeginScene(), S_OK);
        ASSERT_EQ(text_.Draw(), S_OK);
        ASSERT_EQ(Device().EndScene(), S_OK);
        fixtures::Picture p{kWidth, kHeight, {}};
        gpu::Surface& s = *Device().RenderTarget();
        for (std::uint32_t y = 0; y < kHeight; ++y)
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                // Rows are found through the surface's pitch, which may exceed 4 * width. Alpha is
                // forced to opaque, so what the target holds there cannot change the comparison.
                std::uint32_t v;
                std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
                p.pixels.push_back(0xFF000000u | v);
            }
        EXPECT_TRUE(fixtures::MatchesGolden(golden, p));
    }

    CTextFieldCharTextureBuffer cache_;
    // Smaller and fully smoothed text with a softer shadow.
    fixtures::SMessageTextLook look_{0, 22, 10, 8, 6, 200};
    // Declared after cache_ and so destroyed before it.
    CAdvText text_;
    lib::CRbtsStream stream_{1024};
    CTextRubyInfoBuffer ruby_;
    CTextCharDefColorInfoBuffer colours_;
    CTextIndentInfoBuffer indents_;
};

TEST_F(MessageTextGolden, LineByLineReveal) {
    SetPage(0);
    // Steps add up: the pictures are taken after 66, 165 and 495 ms, and the first must still show
    // no character.
    Steps(2);
    EXPECT_EQ(text_.CharsShown(), 0);
    Expect("message-text-step2");
    Steps(3);
    Expect("message-text-step5");
    Steps(10);
    Expect("message-text-step15");
    while (text_.IsRevealing())
        Steps(1);
    Expect("message-text-complete");
}

TEST_F(MessageTextGolden, AllLinesTogetherHalfWay) {
    SetPage(2);
    // With the 20 given to SetText as the time of a character, 132 / 20 gives 6 whole characters.
    Steps(2 + 4);  // 132 ms: six characters of every laid-out line
    EXPECT_EQ(text_.CharsShown(), 6);
    EXPECT_TRUE(text_.IsRevealing());
    Expect("message-text-mode2-half");
}

TEST_F(MessageTextGolden, PlainRestyleLosesTheShadow) {
    SetPage(0);
    // The whole text is shown before the style changes, so the picture differs from the completed
    // one by the style and not by the reveal. SetPlainText comes before Restyle, which then
    // remakes the characters.
    ASSERT_EQ(text_.ShowAll(), S_OK);
    text_.SetPlainText(true);
    ASSERT_EQ(text_.Restyle(true), S_OK);
    Expect("message-text-plain");
}

}  // namespace talvenia::engine
