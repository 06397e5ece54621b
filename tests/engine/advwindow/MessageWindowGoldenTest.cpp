// The message window as a picture: the sample skin with its name plate,
// a page with ruby and a colour run, revealed half-way, complete with the
// Push wait icon at the text end, and half-way through a fade-out.
#include <gtest/gtest.h>

#include <cstring>

#include "MessageWindowScene.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/PictureFiles.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;
using advwindowtest::MessageWindowScene;

constexpr std::uint32_t kTop = 280, kWidth = 800, kHeight = 320;

// RGBA of the sample skin's picture: a 96-pixel frame of 32-pixel pieces
// (a light rim round a translucent navy body), a gold ornament at
// (96, 0) and the wait icons' 16-pixel cells from (0, 96), four frames a
// row, a downward triangle growing with the frame.
fixtures::Bytes SkinPicture(std::uint32_t w, std::uint32_t h) {
    fixtures::Bytes px(std::size_t{w} * h * 4, 0);
    auto put = [&](std::uint32_t x, std::uint32_t y, std::uint32_t rgb, std::uint8_t a) {
        std::uint8_t* p = &px[(std::size_t{y} * w + x) * 4];
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
        p[3] = a;
    };
    for (std::uint32_t y = 0; y < 96; ++y)
        for (std::uint32_t x = 0; x < 96; ++x) {
            const bool rim = x < 3 || x >= 93 || y < 3 || y >= 93;
            const auto shade = static_cast<std::uint32_t>(0x30 + (y % 32));
            put(x, y, rim ? 0xE0E8F0 : (0x18 << 16 | 0x20 << 8 | shade), rim ? 255 : 0xC8);
        }
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 96; x < 128; ++x) {
            const int d = std::abs(static_cast<int>(x) - 112) + std::abs(static_cast<int>(y) - 16);
            if (d < 14)
                put(x, y, d < 6 ? 0xFFF0A0 : 0xF0C040, 255);
        }
    for (std::uint32_t kind = 0; kind < 7; ++kind)
        for (std::uint32_t frame = 0; frame < 4; ++frame)
            for (std::uint32_t y = 0; y < 16; ++y)
                for (std::uint32_t x = 0; x < 16; ++x) {
                    const std::uint32_t half = 4 + frame;  // half the triangle's top edge
                    const int row = static_cast<int>(y) - 3;
                    const int dx = std::abs(static_cast<int>(x) - 8);
                    if (row >= 0 && row < static_cast<int>(half) &&
                        dx <= static_cast<int>(half) - row)
                        put(frame * 16 + x, 96 + 16 * kind + y, 0xFFFFFF, 255);
                }
    return px;
}

class MessageWindowGolden : public MessageWindowScene {
protected:
    fixtures::SkinRecord Skin() const override {
        return fixtures::FramedSampleSkin("Normal", "wnd_normal.4ag");
    }
    fixtures::SkinPictureSet PictureSet() const override {
        fixtures::SkinPictureSet set;
        set.container.fileName = "wnd_normal.4ag";
        set.container.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture(
            "PICT", 0,
            fixtures::EncodePng({640, 256, 6, 8, false, {}, {}, SkinPicture(640, 256)}))}}};
        return set;
    }
    void SetUp() override {
        MessageWindowScene::SetUp();
        colourOn_ = g_SystemInf.GetCharaTextColour();
        charaOn_ = g_SystemInf.IsCharaColourOn(1);
        g_SystemInf.SetCharaTextColour(true);
        ASSERT_TRUE(g_SystemInf.SetCharaColour(1, 0x4080FF));  // orange, 0x00BBGGRR
        ASSERT_TRUE(g_SystemInf.SetCharaColourOn(1, true));
        g_SystemInf.SetTextSpeed(20);
        g_SystemInf.SetWindowOpacity(256);
        CreateWindow(false);
        const SAdvWindowSkinParam skin = fixtures::SkinParamOf(*FindWindowSkin("Normal"));
        ASSERT_EQ(AdvWindow::SetSkin(node_, 0, &skin), S_OK);
        const SSkinPoint at{40, 360};
        const SSkinSize size{720, 200};
        ASSERT_EQ(AdvWindow::SetLayout(node_, &at, &size), S_OK);
    }
    void TearDown() override {
        g_SystemInf.SetCharaTextColour(colourOn_);
        (void)g_SystemInf.SetCharaColourOn(1, charaOn_);  // index in range
        MessageWindowScene::TearDown();
    }
    // A speaker, two lines with ruby over 漢字 and a colour run from the
    // second line's fourth character.
    void ShowSamplePage() {
        Page(stream_, "アリス\n今日は漢字を読む。\n色の変わる言葉が続く");
        const std::string kanji = text::Utf8ToCp932("かんじ");
        const STextRubyRecord r{
            0, 3, 1, 2, 1, kanji.data(), static_cast<std::uint32_t>(kanji.size())};
        ASSERT_EQ(ruby_.AddRuby(&r), S_OK);
        ASSERT_EQ(colours_.Add(1, 3, 1), S_OK);
        SAdvTextRuns runs;
        runs.ruby = &ruby_;
        runs.colours = &colours_;
        ASSERT_EQ(ShowPage(stream_, true, 0, runs), S_OK);
        ASSERT_EQ(AdvWindow::Show(node_, false), S_OK);
    }
    void DrawPushIcon() {
        SSkinWaitIcon icon{};
        CSkinVTextureList* textures = nullptr;
        ASSERT_EQ(AdvWindow::GetWaitIcon(node_, &icon, &textures, true, 0), S_OK);
        gpu::Rect end{};
        ASSERT_EQ(AdvWindow::GetTextRect(node_, &end), S_OK);
        CVTexture* texture = nullptr;
        ASSERT_EQ(textures->GetTexture(static_cast<std::uint32_t>(icon.image.index), &texture),
                  S_OK);
        // At the text end, bottom aligned; the third frame of its animation.
        const std::int32_t cell = 2;
        const gpu::Rect source{icon.image.x + cell * icon.nextCell.x,
                               icon.image.y + cell * icon.nextCell.y,
                               icon.image.x + cell * icon.nextCell.x + icon.image.width,
                               icon.image.y + cell * icon.nextCell.y + icon.image.height};
        ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(draw2d::DrawSprite(&g_Graphics, nullptr, end.right + icon.margin[0].offset,
                                     end.bottom - icon.image.height + icon.margin[1].offset,
                                     texture, &source, 0, 0, 1, 1, 0, 0xFFFFFF, 255,
                                     static_cast<std::uint32_t>(icon.blend)),
                  S_OK);
        ASSERT_EQ(g_Graphics.EndScene(), S_OK);
    }
    void Expect(const char* golden, bool icon) {
        gpu::Surface& target = *g_Graphics.GetDevicePointer()->RenderTarget();
        for (std::uint32_t y = 0; y < target.Height(); ++y)
            for (std::uint32_t x = 0; x < target.Width(); ++x) {
                const std::uint32_t back = 0xFF203040u + y / 8;
                std::memcpy(target.Bits() + y * target.Pitch() + x * 4, &back, 4);
            }
        ASSERT_EQ(AdvWindowDrawFunc(node_), TaskResult::Continue);
        if (icon)
            DrawPushIcon();
        const gpu::Surface& s = *g_Graphics.GetDevicePointer()->RenderTarget();
        fixtures::Picture p{kWidth, kHeight, {}};
        for (std::uint32_t y = kTop; y < kTop + kHeight; ++y)
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                std::uint32_t v;
                std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
                p.pixels.push_back(0xFF000000u | v);
            }
        EXPECT_TRUE(fixtures::MatchesGolden(golden, p));
    }

    lib::CRbtsStream stream_{1024};
    CTextRubyInfoBuffer ruby_;
    CTextCharDefColorInfoBuffer colours_;
    bool colourOn_ = false, charaOn_ = false;
};

TEST_F(MessageWindowGolden, RevealCompleteAndFade) {
    ShowSamplePage();
    Steps(2 + 9);  // two waiting updates, then the first line and part of the second
    ASSERT_FALSE(AdvWindow::IsTextComplete(node_));
    Expect("message-window-reveal", false);

    ASSERT_EQ(AdvWindow::ShowAllText(node_), S_OK);
    Expect("message-window-complete", true);

    g_SystemInf.SetUiAnimation(true);
    ASSERT_EQ(AdvWindow::Hide(node_, true), S_OK);
    Steps(4);  // the state change, then three steps: alpha 130
    ASSERT_EQ(work_->MessageText().Alpha(), 130u);
    Expect("message-window-fade", false);
}

}  // namespace

}  // namespace talvenia::engine
