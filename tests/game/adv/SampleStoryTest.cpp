// The sample story on the story part with the engine's object commands and
// its own pictures: what a new game shows before the player does anything.
#include <vector>

#include "AdvFixture.h"
#include "engine/dialog/Dest.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/tray/WaitIcon.h"
#include "fixtures/SampleData.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgModel.h"
#include "platform/text/Cp932.h"

namespace talvenia::AdvPart {

namespace {

using namespace engine;
using advtest::AdvFixture;

class SampleStoryTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(RegisterObjectScriptCommands(), S_OK);
        // The story opens with the strategy map's set-up.
        ASSERT_EQ(game::slg::RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(game::slg::mcrSLGInitialize(), S_OK);
        fixtures::WriteSampleStoryPictures(dir_.path().string());
        WriteMain(fixtures::SampleMainScenario());
    }
    void TearDown() override {
        (void)game::slg::mcrSLGInitialize();
        AdvFixture::TearDown();
    }
};

// The figures are shown once their pictures are in: no frame draws one
// that is still loading.
TEST_F(SampleStoryTest, TheFiguresAppearWithTheirPictures) {
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; })) << "the first page waits";
    EXPECT_FALSE(Logged("画像がロードされていません。"));
    for (std::uint32_t id : {11u, 12u}) {
        AdvObject::CObject* figure = AdvObject::GetObjectManager().FindObject(id);
        ASSERT_NE(figure, nullptr) << id;
        EXPECT_NE(figure->Param().flags & AdvObject::kFlagVisible, 0u) << id;
        EXPECT_FALSE(figure->IsLoading()) << id;
        EXPECT_EQ(figure->Param().width, 256) << "the picture's size";
    }
    EXPECT_TRUE(hooks_.fatal.empty());
}

// Fast-forward taken up at a page: the fast icon stands at the text's end
// of the open window. Held on into the choice, the window closes and the
// skin's hidden fast icon (none in the sample skin) takes its place, so
// nothing is drawn where the hidden record puts it, the screen's corner.
TEST_F(SampleStoryTest, FastForwardIntoTheChoiceLeavesNoIconOverIt) {
    // The sample's three pages and its choice, without the pictures and
    // effects between them.
    WriteMain(
        text::Utf8ToCp932(":r ret\n"
                          ":j top\n"
                          "text 1 1 400001 \"人物04\" \"森の奥で、道はふたつに分かれていた。\"\n"
                          "text 0 2 0 \"北には古い塔、南には静かな湖がある。\"\n"
                          "text 0 3 0 \"どちらへ向かうべきだろう。\"\n"
                          "100/2 \"北の塔へ\" \"南の湖へ\"\n"
                          "13 \"top\" 0\n"));
    for (std::uint32_t n : {1u, 2u, 3u})
        ASSERT_EQ(ReadTextFlags().SetRead("main", n), S_OK);
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return Adv()->m_nWindowMode == 4; })) << "the first page waits";
    skip_.held = input_cmd::kFastForward;
    Step(16);
    EXPECT_EQ(Adv()->m_nWaitIconType, 5u) << "the fast icon";
    ASSERT_TRUE(Until([&] { return Adv()->m_pDestTask != nullptr; })) << "the choice";
    ASSERT_TRUE(Until([&] { return !IsDestBusy(Adv()->m_pDestTask); }));
    ASSERT_EQ(Adv()->m_nWaitIconType, 5u) << "still held";
    // The corner as drawn, and again with the icon's draw taken out (the
    // story enables its task every frame): the same.
    const auto Corner = [&] {
        EXPECT_EQ(g_Graphics.GetDevicePointer()->Clear(0, nullptr, gpu::clearflag::Target,
                                                       0xFF283848, 1.0f, 0),
                  S_OK);
        Frame(0);
        const fixtures::Picture p = Capture();
        std::vector<std::uint32_t> corner;
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x)
                corner.push_back(p.pixels[y * p.width + x]);
        return corner;
    };
    const std::vector<std::uint32_t> shown = Corner();
    Adv()->m_pWaitIconTask->SetDrawFunc(&NullDraw, nullptr);
    EXPECT_EQ(shown, Corner()) << "the icon drew over the choice";
    Adv()->m_pWaitIconTask->SetDrawFunc(&WaitIconDraw, nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::AdvPart
