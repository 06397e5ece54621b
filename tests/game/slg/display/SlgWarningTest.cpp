// The warning band (line 2's place or ticker, the kept text, the kills) and
// the wait display (shown only for a flag that outlasts a frame, fading
// out from where it got).
#include "game/slg/display/SlgWarning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/SlgSampleMap.h"
#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"

namespace talvenia::game::slg {
namespace {

TEST(WarningLine, FitsRightAlignedElseTickers) {
    const struct {
        std::int32_t width, start;
        bool running;
    } cases[] = {{0, 800, false}, {300, 500, false}, {800, 0, false}, {801, 1050, true}};
    for (const auto& c : cases) {
        engine::CLinearCounter x;
        StartWarningLine2(x, c.width);
        EXPECT_EQ(x.GetValue(), c.start) << c.width;
        EXPECT_EQ(x.IsRunning(), c.running) << c.width;
    }
    engine::CLinearCounter ticker;
    StartWarningLine2(ticker, 1000);
    (void)ticker.Step(kWarningTickerSteps);
    EXPECT_EQ(ticker.GetValue(), -1250) << "out past the left edge";
}

// Gives both displays a parent task and one slot. The display fills the slot through its address
// and the slot becomes null when the task ends, which is how the tests see that it is gone.
class SlgOverlayTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
    }
    void TearDown() override {
        // The tasks end before the globals are reset, so none is left to run on a model that is
        // being cleared.
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    // Steps 20 ms frames until the slot empties and returns the time taken. At the limit, 2000 ms
    // by default, it returns that time instead of failing, so callers must check an upper bound.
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

TEST_F(SlgOverlayTest, WarningKeepsItsTextAndFadesOutUnlessFastForwarded) {
    EXPECT_EQ(TMakeSLGWarningString(nullptr, &slot_, "a", "b", true), E_INVALIDARG);
    EXPECT_TRUE(Logged("TMakeSLGWarningString - 引数が不正 "));
    // Longer than a line can hold, to show that the text is cut to kWarningTextBytes.
    const std::string long_(300, 'A');
    ASSERT_EQ(TMakeSLGWarningString(parent_, &slot_, long_.c_str(), nullptr, true), S_OK);
    auto* work = dynamic_cast<CWork_Warning*>(slot_->GetWork());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(std::strlen(work->m_text[0]), kWarningTextBytes);
    EXPECT_EQ(work->m_text[1][0], '\0') << "no text: an empty line";
    EXPECT_EQ(work->m_fade.GetValue(), 0) << "fades in";
    EXPECT_EQ(work->m_x[0].GetValue(), 2);
    // Set up again without the fade: shown at once, the new text.
    ASSERT_EQ(TMakeSLGWarningString(parent_, &slot_, "warn", "ing", false), S_OK);
    // The work pointer is still the one from the first call: a filled slot keeps its task and only
    // the contents are set anew.
    EXPECT_EQ(work->m_fade.GetValue(), 255);
    EXPECT_STREQ(work->m_text[1], "ing");
    EXPECT_EQ(work->m_x[1].GetValue(), 800 - work->m_width[1]);

    ASSERT_EQ(TCtrlChild_SLGWarningStringKill(slot_, true), S_OK);
    const int fading = RunOut();
    // A 400 ms fade, with up to three 20 ms frames allowed for starting and for emptying the slot.
    EXPECT_GE(fading, 400);
    EXPECT_LE(fading, 460);

    ASSERT_EQ(TMakeSLGWarningString(parent_, &slot_, "warn", "ing", true), S_OK);
    // The kill still asks for a fade, but the held command overrides that and the band is gone
    // within two frames.
    skip_.held = engine::input_cmd::kFastForward;
    ASSERT_EQ(TCtrlChild_SLGWarningStringKill(slot_, true), S_OK);
    EXPECT_LE(RunOut(), 40) << "fast-forward: gone at once";
    skip_.held = 0;
    EXPECT_EQ(TCtrlChild_SLGWarningStringKill(nullptr, true), S_OK);
}

TEST_F(SlgOverlayTest, WaitIconShowsOnlyForAFlagThatLastsAFrame) {
    fixtures::WriteSlgSampleMap(dir_.path().string() + "/");
    // An empty slot counts as showing, so a caller waiting for the display to go must not wait on
    // a null slot.
    EXPECT_TRUE(IsSLGWaitShowing(nullptr));
    EXPECT_EQ(TMakeWaitDraw(nullptr, &slot_), E_INVALIDARG);
    ASSERT_EQ(TMakeWaitDraw(parent_, &slot_), S_OK);
    CTaskInfo* made = slot_;
    ASSERT_EQ(TMakeWaitDraw(parent_, &slot_), S_OK);
    EXPECT_EQ(slot_, made) << "a filled slot is left alone";
    EXPECT_TRUE(IsSLGWaitShowing(slot_)) << "loading";
    // Loading also counts as showing. It has to finish first, or the checks below could not tell
    // it from the flag.
    ASSERT_TRUE(Until([&] { return !IsSLGWaitShowing(slot_); }));
    auto* work = dynamic_cast<CWork_SLGWait*>(slot_->GetWork());
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work->m_texture, nullptr) << "picture 13 loaded";

    // Child value 7 is the flag the display follows. It is looked at when a frame runs, so a
    // change undone before the step leaves no trace.
    SetSLGChildValue(7, 1);
    SetSLGChildValue(7, 0);
    Step(20);
    EXPECT_FALSE(IsSLGWaitShowing(slot_)) << "set and cleared within the frame";

    SetSLGChildValue(7, 1);
    Step(20);
    EXPECT_TRUE(IsSLGWaitShowing(slot_));
    Step(20);
    Step(20);
    // Stops partway through the fade in. At full strength, a fade out from the value reached would
    // look the same as one from 255.
    const int reached = work->m_icon.GetValue();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 255);
    SetSLGChildValue(7, 0);
    Step(20);
    const int fading = work->m_icon.GetValue();
    // The frame that notices the cleared flag may still raise the value, so the fall is only
    // measured from the next frame.
    EXPECT_GE(fading, reached);
    Step(20);
    EXPECT_LT(work->m_icon.GetValue(), fading) << "fades out from the strength reached";
    EXPECT_TRUE(IsSLGWaitShowing(slot_));
    ASSERT_TRUE(Until([&] { return !IsSLGWaitShowing(slot_); }, 40));
    EXPECT_EQ(work->m_icon.GetValue(), 0);
    EXPECT_EQ(work->m_label.GetValue(), 0);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
