// The announcement: its band around the text, the fade-in, hold and
// fade-out timeline (with fast-forward), a replacement during the fade-in,
// the kills and the kept text.
#include "game/slg/display/InfoDraw.h"

#include <gtest/gtest.h>

#include "engine/render3d/RenderUtilities.h"

#include "engine/graphics/Texture.h"

#include "engine/graphics/Graphics.h"

#include <cstring>
#include <string>
#include <vector>

#include "SlgDisplayFixture.h"
#include "game/slg/display/SlgDisplaySet.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

// Covers the announcement from its layout arithmetic and text buffer up to the running task and
// the display set that makes it. The first two tests call plain functions. The others step a task
// in 20 ms frames and note the text's alpha after each, which turns the timeline into a list that
// can be indexed, counted and searched. A task's end is seen by its slot going null, so the
// fixture's helpers check the slot first. The last test also works on the global bloom textures
// and has to delete them itself.
TEST(InfoTextLayout, CentresTheTextOnABandAtLeast300Wide) {
    // The numbers fit a screen 800 wide. A 120 px text starts at (800 - 120) / 2 = 340. Its body
    // is raised to 300 px and starts at 250, so with the ends the band runs from 218 to 582. The
    // band has half the text's alpha, rounded down: 255 gives 127 and 1 gives 0.
    const struct {
        std::int32_t w, a;
        std::int32_t textX, bandFrom, bandTo;
        std::uint8_t bandAlpha;
    } cases[] = {
        {120, 255, 340, 218, 582, 127},  // the body 300 px, the ends 32 each
        {500, 255, 150, 118, 682, 127},  // the body as wide as the text
        {120, 1, 340, 218, 582, 0},
        {120, 128, 340, 218, 582, 64},
    };
    for (const auto& c : cases) {
        const SInfoTextLayout l = InfoTextLayout(c.w, 20, c.a);
        EXPECT_EQ(l.textX, c.textX) << c.w;
        EXPECT_EQ(l.textY, 120);
        // bandLeft and bandWidth describe the body alone, so the 32 px ends are added here: 250 -
        // 32 = 218 and 250 + 300 + 32 = 582.
        EXPECT_EQ(l.bandLeft - 32, c.bandFrom) << c.w;
        EXPECT_EQ(l.bandLeft + l.bandWidth + 32, c.bandTo) << c.w;
        EXPECT_EQ(l.bandTop, 118);
        // The band reaches 2 px past the 20 px text above and below: 120 - 2 = 118, and 20 + 4 =
        // 24.
        EXPECT_EQ(l.bandHeight, 24);
        EXPECT_EQ(l.bandAlpha, c.bandAlpha) << c.a;
    }
    EXPECT_EQ(InfoTextLayout(500, 20, 255).bandLeft, 150);
    EXPECT_EQ(InfoTextLayout(500, 20, 255).bandWidth, 500);
}

TEST(InfoDrawText, KeepsWholeCharactersWithinTheBuffer) {
    CWork_InfoDraw work;
    // The letters and the double-byte character fill the buffer exactly and leave no room for the
    // terminator. A cut at the last byte would keep half a character, so the whole character is
    // dropped and the length stays at kInfoTextBytes - 2.
    std::string text(kInfoTextBytes - 2, 'a');
    text += text::Cp932("占");  // a double-byte character across the last byte
    EXPECT_EQ(std::strlen(work.SetString(text.c_str())), kInfoTextBytes - 2);
    text = std::string(kInfoTextBytes + 10, 'b');
    EXPECT_EQ(std::strlen(work.SetString(text.c_str())), kInfoTextBytes - 1);
    // The %s comes back as written: the text is stored as it is and not used as a format.
    EXPECT_STREQ(work.SetString(text::Cp932("[%s] を占拠しました")),
                 text::Cp932("[%s] を占拠しました"));
}

class InfoDrawTest : public displaytest::SlgDisplayTest {
protected:
    // Gives null once the task has gone, so it may be called right after the frame that ended it.
    CWork_InfoDraw* Work() {
        return slot_ != nullptr ? dynamic_cast<CWork_InfoDraw*>(slot_->GetWork()) : nullptr;
    }
    // The text's alpha at the end of each 20 ms frame until the task has gone.
    std::vector<int> RunOut(int limit = 400) {
        // The limit ends the loop for a text that is held for ever. When a frame ends the task,
        // that frame adds -1, so the last real alpha is at size() - 2.
        std::vector<int> alphas;
        for (int i = 0; i < limit && slot_ != nullptr; ++i) {
            Step(20);
            alphas.push_back(Work() != nullptr ? Work()->m_alpha.GetValue() : -1);
        }
        return alphas;
    }
    static int Count(const std::vector<int>& alphas, int value) {
        int n = 0;
        for (const int a : alphas)
            n += a == value ? 1 : 0;
        return n;
    }
};

TEST_F(InfoDrawTest, FadesInHoldsForItsTimeAndFadesOut) {
    EXPECT_EQ(TMakeSLGInfoDraw(nullptr, &slot_, "x", 2000), E_INVALIDARG);
    EXPECT_EQ(TMakeSLGInfoDraw(parent_, &slot_, nullptr, 2000), E_INVALIDARG);
    EXPECT_EQ(slot_, nullptr);

    ASSERT_EQ(TMakeSLGInfoDraw(parent_, &slot_, "information", kInfoDisplayMs), S_OK);
    ASSERT_NE(Work(), nullptr);
    EXPECT_TRUE(Work()->IsTextStarted());
    std::vector<int> alphas = RunOut();
    EXPECT_EQ(slot_, nullptr) << "gone after its time";
    // The first frame starts the task, the next sets the text; then 10
    // frames fade in, 100 hold, 10 fade out.
    ASSERT_GE(alphas.size(), 120u);
    EXPECT_EQ(alphas[1], 0);
    // One 20 ms frame of a 200 ms fade: 255 * 20 / 200 = 25.5, cut to 25. Nine frames give 229.5,
    // cut to 229.
    EXPECT_EQ(alphas[2], 25);
    EXPECT_EQ(alphas[10], 229);
    EXPECT_EQ(alphas[11], 255) << "200 ms fade-in";
    const int full = Count(alphas, 255);
    // 2000 ms in 20 ms frames are 100. The spare three allow for the frames where one stage passes
    // into the next.
    EXPECT_GE(full, 100) << "held 2000 ms";
    EXPECT_LE(full, 103);
    // Counted from the end: the last entry is -1, the one before it 0, and ten frames earlier the
    // fade-out still stood at 255.
    EXPECT_EQ(alphas[alphas.size() - 12], 255);
    EXPECT_EQ(alphas[alphas.size() - 2], 0) << "200 ms fade-out";

    // Fast-forward: the fades end at once, the hold runs four times as fast.
    ASSERT_EQ(TMakeSLGInfoDraw(parent_, &slot_, "information", kInfoDisplayMs), S_OK);
    // Held before the first step, so the whole run is fast. It is let go afterwards because skip_
    // belongs to the fixture.
    skip_.held = engine::input_cmd::kFastForward;
    alphas = RunOut();
    skip_.held = 0;
    // The same index read 25 at normal speed: the first frame of the fade already ends it.
    EXPECT_EQ(alphas[2], 255);
    EXPECT_GE(Count(alphas, 255), 25) << "500 ms";
    EXPECT_LE(Count(alphas, 255), 28);
    EXPECT_LE(alphas.size(), 32u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(InfoDrawTest, ANewTextDuringTheFadeInCompletesItFadesOutThenFadesIn) {
    // With no time limit on the hold, only the second text can start a fade-out here.
    ASSERT_EQ(TMakeSLGInfoDraw(parent_, &slot_, "first", kInfoHoldForever), S_OK);
    CTaskInfo* node = slot_;
    for (int i = 0; i < 4; ++i)
        Step(20);
    // After four frames the fade has run for two: 255 * 40 / 200 = 51. The checks below make sure
    // the new text really arrives in mid-fade.
    const int midway = Work()->m_alpha.GetValue();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 255);
    ASSERT_EQ(TMakeSLGInfoDraw(parent_, &slot_, "second", kInfoHoldForever), S_OK);
    EXPECT_EQ(slot_, node) << "the node is reused";
    std::vector<int> alphas;
    // 40 frames are 800 ms, enough for the remaining 160 ms of the fade-in and two more fades of
    // 200 ms.
    for (int i = 0; i < 40; ++i) {
        Step(20);
        alphas.push_back(Work()->m_alpha.GetValue());
    }
    // Up to 255, down to 0 (then the new text is set), up to 255 again.
    std::size_t i = 0;
    while (i < alphas.size() && alphas[i] != 255)
        ++i;
    ASSERT_LT(i, alphas.size()) << "the fade-in completes";
    // Read after all 40 frames, so this is the text at the end of the run and not the one shown at
    // index i.
    EXPECT_STREQ(Work()->m_out.GetText(), "second");
    while (i < alphas.size() && alphas[i] != 0)
        ++i;
    ASSERT_LT(i, alphas.size()) << "then fades out";
    // The fade-out alone takes ten frames, so a 0 found earlier would mean that the text was
    // swapped without it.
    EXPECT_GE(i, 10u);
    EXPECT_EQ(alphas.back(), 255) << "and the new text fades in";
    EXPECT_EQ(Work()->GetString(), std::string("second"));
    // Held until ended: a gentle kill fades it out.
    ASSERT_EQ(TCtrlChild_InfoDrawKill(slot_, false), S_OK);
    const std::vector<int> out = RunOut();
    EXPECT_EQ(slot_, nullptr);
    EXPECT_GE(out.size(), 10u);
    EXPECT_LE(out.size(), 13u);
}

TEST_F(InfoDrawTest, KillsAtOnceOrAfterTheFadeIn) {
    EXPECT_EQ(TCtrlChild_InfoDrawKill(nullptr, true), S_OK);
    ASSERT_EQ(TMakeSLGInfoDraw(parent_, &slot_, "x", kInfoHoldForever), S_OK);
    // Twelve frames complete the fade-in, so the kill meets a text at full alpha and still has to
    // skip the fade-out.
    for (int i = 0; i < 12; ++i)
        Step(20);
    ASSERT_EQ(TCtrlChild_InfoDrawKill(slot_, true), S_OK);
    Step(20);
    EXPECT_EQ(slot_, nullptr) << "gone in the next frame";

    // A gentle kill during the fade-in lets it reach 255 first.
    ASSERT_EQ(TMakeSLGInfoDraw(parent_, &slot_, "x", kInfoHoldForever), S_OK);
    for (int i = 0; i < 4; ++i)
        Step(20);
    ASSERT_EQ(TCtrlChild_InfoDrawKill(slot_, false), S_OK);
    const std::vector<int> alphas = RunOut();
    // One 255 is the frame that completes the fade-in, the other the frame in which the fade-out
    // begins. A longer hold would add more.
    EXPECT_EQ(Count(alphas, 255), 1 + 1) << "reached, then the fade-out starts from it";
    EXPECT_GE(alphas.size(), 16u);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(InfoDrawTest, TheDisplaySetMakesTheMainTasksOverlaysInTheirSlots) {
    ASSERT_EQ(InstallSlgDisplays(), S_OK);
    ISlgDisplays& displays = SlgDisplays();
    CTaskInfo** slots = SlgChildSlots();
    ASSERT_EQ(displays.ShowInfoText(parent_, "x", kInfoDisplayMs), S_OK);
    ASSERT_NE(slots[17], nullptr);
    EXPECT_NE(dynamic_cast<CWork_InfoDraw*>(slots[17]->GetWork()), nullptr);
    ASSERT_EQ(displays.SetBloomTask(parent_, true, 4, 0, 0), S_OK);
    ASSERT_NE(slots[2], nullptr);
    EXPECT_EQ(slots[2]->GetMovePriority(), 7005u);
    EXPECT_EQ(displays.ShowGauge(parent_, false, true), S_OK) << "no gauge to hide";
    // The bloom's shared targets, left with a picture of the last bloom.
    ASSERT_EQ(engine::SLGCreateBloomTextures(&engine::g_Graphics, &engine::g_BloomTexture0,
                                             &engine::g_BloomTexture1),
              S_OK);
    // This colour differs from opaque black in all four channels, so a texture left alone, or one
    // with only its alpha set, would be noticed below.
    for (engine::CVTexture* t : {engine::g_BloomTexture0, engine::g_BloomTexture1})
        ASSERT_EQ(t->FillColorARGB(0x80FF8040), S_OK);
    ASSERT_EQ(displays.SetBloomTask(parent_, false, 0, 0, 0), S_OK);
    for (engine::CVTexture* t : {engine::g_BloomTexture0, engine::g_BloomTexture1}) {
        void* bits = nullptr;
        std::int32_t pitch = 0;
        // Locked before any further step: the switch-off call itself has to blacken the textures,
        // not a later frame. Only the first pixel is read.
        ASSERT_EQ(t->LockRect(0, nullptr, 0, &bits, &pitch), S_OK);
        EXPECT_EQ(*static_cast<const std::uint32_t*>(bits), 0xFF000000u) << "opaque black";
        (void)t->Unlock(0);
        (void)engine::g_Graphics.DeleteTexture(t);
    }
    // Cleared before the next steps, so that no frame meets the pointers of deleted textures.
    engine::g_BloomTexture0 = engine::g_BloomTexture1 = nullptr;
    Step(20);
    Step(20);
    EXPECT_EQ(slots[2], nullptr);
    // Switching the bloom off leaves the announcement in its own slot alone.
    EXPECT_NE(slots[17], nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
    // The installed set is global and would otherwise stay in place for the tests that follow.
    SetSlgDisplays(nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
