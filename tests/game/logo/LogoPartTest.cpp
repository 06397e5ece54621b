/*
 * Runs the logo part on the screen fixture in steps of 100 ms and checks its states, alpha, held
 * picture and failures. SetUp writes the art, shows the wait screen and makes LogoPartEntry the
 * root task's move function; from then on each Frame call advances the run, and Logo() finds the
 * logo's work again through the root. RunToEnd records one state per frame and Count turns that
 * list into frames per state. A test presses skip by setting g_skip before a frame.
 */
#include "game/logo/LogoPart.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../../engine/screens/ScreenFixture.h"
#include "engine/screens/WaitScreen.h"
#include "fixtures/ScopedReset.h"
#include "game/logo/LogoPartWork.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using LogoState = CTWrok_Logo::State;

// Stays on until cleared, like a held button. It is shared by the whole file, so SetUp clears it.
bool g_skip = false;
bool Skip() {
    return g_skip;
}

class LogoPartTest : public screentest::ScreenFixture {
protected:
    // Tied to the fixture object, not to SetUp and TearDown: the hand-made TearDown and SetUp
    // calls in SkipRules do not run it again.
    const fixtures::ScopedReset reset_{ResetLogoState};
    void SetUp() override {
        ScreenFixture::SetUp();
        Write4agMember("gd", "WaitScreen.4ag", 1024, 1024);
        WritePngMember("gd", "logo.png", 800, 600);
        g_skip = false;
        SetLogoSkipInput(&Skip);
        ASSERT_EQ(InitWaitScreen(), S_OK);
        Frame(100);
        ASSERT_EQ(ShowWaitScreen(0), S_OK);
        // Comes last, so that the Frame call above does not already start the logo part.
        Root()->SetMoveFunc(&LogoPartEntry, nullptr);
    }
    CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }
    // The logo's work while the logo part runs and its task lives.
    CTWrok_Logo* Logo() {
        // A dynamic_cast of null gives null, so a root without a work ends up in the same check as
        // one with another work.
        auto* part = dynamic_cast<CTWork_LogoPart*>(Root()->GetWork());
        if (!part || !part->logoTask)
            return nullptr;
        return dynamic_cast<CTWrok_Logo*>(part->logoTask->GetWork());
    }
    // Frames of 100 ms until the program ends; per frame the logo's state
    // after it (kStateCount once the logo task is gone).
    std::vector<std::uint32_t> RunToEnd(int limit = 200) {
        std::vector<std::uint32_t> states;
        // The limit stops a logo that never ends: 200 frames are 20 s, against about 2 s of wait
        // screen and 5 s of logo.
        for (int i = 0; i < limit; ++i) {
            const bool go = Frame(100);
            CTWrok_Logo* logo = Logo();
            // Idle frames are recorded as kStateCount too, so that value does not only mean that
            // the logo is gone. The last frame is recorded before the loop breaks.
            states.push_back(logo && IsTaskAlive(tasks_->controller.GetRootTask()) &&
                                     logo->GetState() != LogoState::kIdle
                                 ? logo->GetState()
                                 : LogoState::kStateCount);
            if (!go)
                break;
        }
        return states;
    }
    // A state that never occurred has no key, so the tests' n.at() throws and fails the test
    // instead of reading 0.
    static std::map<std::uint32_t, int> Count(const std::vector<std::uint32_t>& states) {
        std::map<std::uint32_t, int> n;
        for (std::uint32_t s : states)
            ++n[s];
        return n;
    }
};

TEST_F(LogoPartTest, WithoutInputFadesInHoldsFadesOutThenEnds) {
    const auto states = RunToEnd();
    const auto n = Count(states);
    // At 100 ms a frame: 1000 ms in, 3000 held, 1000 out, one frame for
    // each step between (a timed state counts the frame that enters it).
    EXPECT_EQ(n.at(LogoState::kFadeIn), 10);
    EXPECT_EQ(n.at(LogoState::kStartHold), 1);
    EXPECT_EQ(n.at(LogoState::kHold), 30);
    EXPECT_EQ(n.at(LogoState::kStartFadeOut), 1);
    EXPECT_EQ(n.at(LogoState::kFadeOut), 10);
    // The wait screen closed first: 500 in, 1000 shown, 500 out.
    EXPECT_GE(n.at(LogoState::kWaitForWaitScreen), 15);
    EXPECT_TRUE(capture_.Contains("no title part yet"));
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TaskResult TitleEntry(CTaskInfo*) {
    return TaskResult::Exit;
}

// Without the title entry and the skip input the shell installed, the logo
// plays in full and the program ends after it.
TEST_F(LogoPartTest, ResetDropsTheTitleEntryAndTheSkipInput) {
    SetTitlePartEntry(&TitleEntry);
    // Stays true for the whole run; if Skip were still installed, the fade-in could not reach its
    // full 10 frames.
    g_skip = true;
    ResetLogoState();
    const auto n = Count(RunToEnd());
    EXPECT_EQ(n.at(LogoState::kFadeIn), 10) << "not skipped";
    EXPECT_TRUE(capture_.Contains("no title part yet"));
}

TEST_F(LogoPartTest, SkipRules) {
    struct Case {
        const char* name;
        // Compared with >=, so it relies on the states being numbered in the order they run.
        LogoState pressFrom;  // the skip input is on from the first frame in this state
        // The highest alpha allowed: 0 means the logo never showed, 254 that the fade-in never
        // completed.
        std::uint32_t maxAlpha;
    } cases[] = {
        {"held from the start: ends as the wait screen goes", LogoState::kCloseWaitScreen, 0},
        {"click during the fade-in", LogoState::kFadeIn, 254},
        {"click while held", LogoState::kHold, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh run. The first pass discards the set-up that gtest made, and
        // gtest's own TearDown ends the last case.
        TearDown();
        SetUp();
        std::uint32_t maxAlpha = 0;
        bool sawWaiting = false, ended = false;
        for (int i = 0; i < 200 && !ended; ++i) {
            CTWrok_Logo* logo = Logo();
            if (logo && logo->GetState() >= c.pressFrom)
                g_skip = true;
            ended = !Frame(100);
            if (g_skip && Logo() && Logo()->GetState() == LogoState::kWaitForWaitScreen)
                sawWaiting = true;
            // Looked up again, because the frame may have released the work that logo points to.
            if (CTWrok_Logo* after = Logo()) {
                maxAlpha = std::max(maxAlpha, after->GetAlpha());
                EXPECT_LT(after->GetState(), LogoState::kStartFadeOut)
                    << "no fade-out after a skip";
            }
        }
        EXPECT_TRUE(ended);
        EXPECT_LE(maxAlpha, c.maxAlpha);
        if (c.pressFrom == LogoState::kCloseWaitScreen) {
            EXPECT_TRUE(sawWaiting) << "a skip while the wait screen closes is ignored";
        }
    }
}

TEST_F(LogoPartTest, HeldPictureMatchesGolden) {
    for (int i = 0; i < 200; ++i) {
        Frame(100);
        // Stops 1000 ms into the 3000 ms hold, well away from both fades.
        if (Logo() && Logo()->GetState() == LogoState::kHold && Logo()->GetTimer() >= 1000)
            break;
    }
    ASSERT_EQ(Logo()->GetAlpha(), 255u);
    EXPECT_TRUE(fixtures::MatchesGolden("logo-held", Capture()));
}

TEST_F(LogoPartTest, StateOutsideTheTableIsRefused) {
    // The logo's work exists only after the entry has run once.
    Frame(100);
    ASSERT_NE(Logo(), nullptr);
    const std::uint32_t before = Logo()->GetState();
    EXPECT_EQ(Logo()->SetState(LogoState::kStateCount), E_INVALIDARG);
    EXPECT_EQ(Logo()->GetState(), before);
}

TEST_F(LogoPartTest, MissingLogoIsFatal) {
    // Removed before the first frame of the logo part, which is the one that needs it.
    std::filesystem::remove(dir_.path() / "gd" / "logo.png");
    EXPECT_FALSE(Frame(100));
    ASSERT_EQ(tasks_->hooks.fatal.size(), 1u);
    EXPECT_EQ(tasks_->hooks.fatal[0], HR_FILE_NOT_FOUND);
}

TEST_F(LogoPartTest, EntryRefusesARootWithAWork) {
    CTaskWorkAlloc<CTWork_LogoPart> alloc;
    ASSERT_NE(AttachWork(Root(), &ReleaseWorkCallback, alloc), nullptr);
    EXPECT_FALSE(Frame(100));
    const auto boxes = capture_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text::Cp932("タスクのワークが設定されたままです。"));
}

}  // namespace

}  // namespace talvenia::game
