/*
 * Checks how the message box splits, places and draws its lines, with a fake line text instead of
 * real font rendering. The box gets its lines from the factory set by SetKelLineTextFactory, and
 * each fake's Draw appends to the one list behind Drawn(), which the tests then read. List and
 * factory outlive a test, so the list is cleared before use and the factory is set back to null
 * afterwards.
 */
#include "engine/kelpori/KelMsgBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../screens/ScreenFixture.h"
#include "engine/dialog/DialogSkin.h"
#include "engine/dialog/DialogState.h"
#include "fixtures/DialogArt.h"

namespace talvenia::engine {

namespace {

struct SDrawn {
    std::string text;
    std::int32_t x, y;
    std::uint8_t alpha;
};
// The box makes the fakes itself through the factory, so a test has no pointer to them and needs
// this shared list.
std::vector<SDrawn>& Drawn() {
    static std::vector<SDrawn> drawn;
    return drawn;
}

// Ten pixels a byte, the height it was given.
class CFakeLine final : public IKelLineText {
public:
    HRESULT SetText(const char* text, std::int32_t height, std::int32_t) override {
        text_ = text;
        height_ = height;
        return S_OK;
    }
    // The width follows the byte count: "abcd" gives 40 and "ab" gives 20, the widths the
    // placement test relies on.
    void Measure(std::int32_t* width, std::int32_t* height) const override {
        *width = 10 * static_cast<std::int32_t>(text_.size());
        *height = height_;
    }
    HRESULT Draw(CGraphics*, std::int32_t x, std::int32_t y, float, float,
                 std::uint8_t alpha) override {
        Drawn().push_back({text_, x, y, alpha});
        return S_OK;
    }
    void Release() override {}

private:
    std::string text_;
    std::int32_t height_ = 0;
};

std::unique_ptr<IKelLineText> MakeFakeLine() {
    return std::make_unique<CFakeLine>();
}

TEST(KelMsgBox, BeforeTheDialogSkinIsSetUpTheBoxIsRefusedAndDrawsNothing) {
    SetKelLineTextFactory(&MakeFakeLine);
    Drawn().clear();
    CKelMsgBox box;
    EXPECT_TRUE(Failed(box.Create(300, 70)));
    // SetText works even on the refused box, so the empty list below comes from Draw holding back
    // and not from missing text.
    ASSERT_EQ(box.SetText("x", 14, 500), S_OK);
    EXPECT_EQ(box.Draw(nullptr), S_OK);
    EXPECT_TRUE(Drawn().empty());
    SetKelLineTextFactory(nullptr);
}

// The query dialog's skin on the program's graphics object.
class KelMsgBoxTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        WriteMember("wnd", "dialog.4ag", fixtures::DialogPictures().Build());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        SetKelLineTextFactory(&MakeFakeLine);
        Drawn().clear();
    }
    void TearDown() override {
        SetKelLineTextFactory(nullptr);
        ResetDialogState();  // before the graphics object goes
        ScreenFixture::TearDown();
    }
};

TEST_F(KelMsgBoxTest, LinesAreCentredAcrossAndPlacedByTheAlignment) {
    CKelMsgBox box;
    ASSERT_EQ(box.Create(300, 70), S_OK);
    ASSERT_EQ(box.SetText("abcd\nab\n", 14, 500), S_OK);
    ASSERT_EQ(box.GetLineCount(), 3u) << "a trailing line feed leaves an empty line";
    EXPECT_EQ(box.LineText(1), "ab");
    box.SetPosition(150, 565);
    box.SetPivot(150, 35);
    const std::int32_t m = QueryDialogBoxDescs()[0].marginTop;
    struct Case {
        std::int32_t align;
        std::int32_t y0, y1;
    } const cases[] = {
        // top: y - dy + i * h + the first layer's top margin
        {CKelMsgBox::kAlignTop, 530 + m, 544 + m},
        // centred: y - dy + i * h + H / 2 - h / 2
        {CKelMsgBox::kAlignCentre, 558, 572},
    };
    for (const Case& c : cases) {
        box.SetAlign(c.align);
        std::int32_t x = 0, y = 0;
        box.LinePlace(0, &x, &y);
        EXPECT_EQ(x, 150 - 150 + (300 - 40) / 2);
        EXPECT_EQ(y, c.y0) << c.align;
        box.LinePlace(1, &x, &y);
        EXPECT_EQ(x, (300 - 20) / 2);
        EXPECT_EQ(y, c.y1) << c.align;
    }
}

TEST_F(KelMsgBoxTest, TheBoxDrawsItsLinesWithItsAlphaUntilReleased) {
    CKelMsgBox box;
    ASSERT_EQ(box.Create(100, 40), S_OK);
    ASSERT_EQ(box.SetText("x", 14, 500), S_OK);
    box.SetColour(0x80FFFFFF);
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    ASSERT_EQ(box.Draw(&g_Graphics), S_OK);
    (void)g_Graphics.EndScene();
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].alpha, 0x80);
    box.SetVisible(false);
    ASSERT_EQ(box.Draw(&g_Graphics), S_OK);
    EXPECT_EQ(Drawn().size(), 1u) << "a hidden box draws nothing";
    box.Release();
    EXPECT_EQ(box.GetLineCount(), 0u);
    // Shown again first, so that the unchanged count is due to Release and not to the hidden state
    // left from above.
    box.SetVisible(true);
    ASSERT_EQ(box.Draw(&g_Graphics), S_OK);
    EXPECT_EQ(Drawn().size(), 1u) << "released: nothing left to draw";
}

}  // namespace

}  // namespace talvenia::engine
