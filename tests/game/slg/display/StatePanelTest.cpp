// The state panel: the play time and counters it shows, its slides in and
// out (a slide reversed midway takes as long back), and its picture.
#include "game/slg/display/StatePanel.h"

#include <gtest/gtest.h>

#include "fixtures/SlgSampleMap.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"

namespace talvenia::game::slg {
namespace {

// Times are cut down to whole seconds, so 3599999 ms gives 0:59:59. Past the top the whole time
// stays at 9999:59:59: 10000 hours does not show as 9999:00:00 or wrap to 0.
TEST(StatePanelValues, PlayTimeSplitAndCountersClamped) {
    constexpr std::uint64_t kHour = 3600000;
    const struct {
        std::uint64_t ms;
        int h, m, s;
    } cases[] = {{0, 0, 0, 0},
                 {3599999, 0, 59, 59},
                 {3596400000, 999, 0, 0},
                 {9999 * kHour + 59 * 60000 + 59999, 9999, 59, 59},
                 {10000 * kHour, 9999, 59, 59}};
    for (const auto& c : cases) {
        const SPlayTime t = SplitPlayTime(c.ms);
        EXPECT_EQ(t.hours, c.h) << c.ms;
        EXPECT_EQ(t.minutes, c.m) << c.ms;
        EXPECT_EQ(t.seconds, c.s) << c.ms;
    }
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    SLGCtrl().SetManaValues(-5, -3, 7);
    std::int64_t counters[3];
    StatePanelCounters(counters);
    EXPECT_EQ(counters[0], 0) << "the first is never below 0";
    EXPECT_EQ(counters[1], -3);
    EXPECT_EQ(counters[2], 7);
    const engine::SDigitTable& digits = StatePanelDigits();
    EXPECT_EQ(digits.rects[11][0], 232);
    EXPECT_EQ(digits.rects[11][3], 185);
    EXPECT_EQ(digits.widths[3], 7);
    (void)mcrSLGInitialize();
}

// Holds the panel through a slot that empties when its task ends, with a parent task to hang it
// on.
class StatePanelTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    // Looked up anew on each call, since the panel may have ended or been made again between
    // steps. Null when the slot is empty.
    CWork_StatePanel* Work() {
        return slot_ != nullptr ? dynamic_cast<CWork_StatePanel*>(slot_->GetWork()) : nullptr;
    }
    // Returns the milliseconds until the slot empties, or the limit if it never does, so an upper
    // bound is needed to notice a panel that stays.
    int RunOut(int limit = 100) {
        int ms = 0;
        while (slot_ != nullptr && ms < limit * 20) {
            Step(20);
            ms += 20;
        }
        return ms;
    }
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

// Follows the offset from kPanelHidden up to 0 and back, turning the slide round in both
// directions.
TEST_F(StatePanelTest, SlidesInAndOutAndAReversedSlideTakesTheTimeSpent) {
    fixtures::WriteSlgSampleMap(dir_.path().string() + "/");
    // The panel draws from a common texture, and loading runs over several frames. The pictures
    // are therefore waited for and updated before the first panel is made.
    ASSERT_EQ(LoadCommonTexture(), S_OK);
    HRESULT error = S_OK;
    ASSERT_TRUE(Until([&] { return IsLoadCommonTextureFinish(&error); }));
    ASSERT_EQ(UpdateCommonTexture(false), S_OK);
    ASSERT_NE(GetCommonTexture(kStatePanelTexture), nullptr);
    EXPECT_EQ(TMvMakeStatePanel(nullptr, &slot_), E_INVALIDARG);
    ASSERT_EQ(TMvMakeStatePanel(parent_, &slot_), S_OK);
    EXPECT_EQ(Work()->Offset(), kPanelHidden);
    // Linked in the first frame, started in the second.
    for (int i = 0; i < 22; ++i)
        Step(20);
    EXPECT_EQ(Work()->Offset(), 0) << "shown after 400 ms";
    // Killed while shown: a full 400 ms slide out; asked for again midway
    // it comes back down and stays.
    ASSERT_EQ(TCtrlChild_StatePanel_Kill(slot_, true), S_OK);
    // 200 ms into the slide out the panel is partly hidden. The 15 frames after the new request
    // give 300 ms, enough to cover those 200 ms back, and the earlier kill must no longer end the
    // task.
    for (int i = 0; i < 10; ++i)
        Step(20);
    EXPECT_LT(Work()->Offset(), 0);
    ASSERT_EQ(TMvMakeStatePanel(parent_, &slot_), S_OK);
    for (int i = 0; i < 15; ++i)
        Step(20);
    ASSERT_NE(Work(), nullptr);
    EXPECT_EQ(Work()->Offset(), 0);

    // Without the slide the panel does not pass through the hidden offset first; the task simply
    // ends.
    ASSERT_EQ(TCtrlChild_StatePanel_Kill(slot_, false), S_OK);
    EXPECT_LE(RunOut(), 40) << "gone at the next frame";

    // Killed 100 ms into its slide in: 100 ms back up.
    ASSERT_EQ(TMvMakeStatePanel(parent_, &slot_), S_OK);
    // Seven frames are 140 ms: two to link and start, then five of sliding, which makes 100 ms.
    // The way back must take about as long, not the full 400 ms.
    for (int i = 0; i < 7; ++i)
        Step(20);
    ASSERT_EQ(TCtrlChild_StatePanel_Kill(slot_, true), S_OK);
    const int back = RunOut();
    EXPECT_GE(back, 100);
    EXPECT_LE(back, 160);
    EXPECT_EQ(TCtrlChild_StatePanel_Kill(nullptr, true), S_OK);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// No common textures are loaded here. The panel can still be made, and the failure comes with the
// first frame, which logs it and reports E_FAIL as the first fatal error.
TEST_F(StatePanelTest, WithoutThePanelPictureTheDrawFails) {
    ASSERT_EQ(TMvMakeStatePanel(parent_, &slot_), S_OK);
    Step(20);
    EXPECT_TRUE(Logged("GetVTexture( EIMAGE_PANEL ) に失敗。テクスチャが読み込まれていない"));
    ASSERT_FALSE(hooks_.fatal.empty());
    EXPECT_EQ(hooks_.fatal.front(), E_FAIL);
}

}  // namespace
}  // namespace talvenia::game::slg
