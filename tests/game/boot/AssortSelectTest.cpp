/*
 * Drives the part selection screen frame by frame through faked input and checks focus, choice,
 * fades, drawn colours and the result variable. Open pushes the screen as root task and steps it
 * until the third slide is done, and Step then plays one frame with the given commands. Screen
 * input comes from the global g_in, which FakeInput hands out and Step clears again after its
 * frame. The last two tests cover refused boots and pictures that are damaged or gone.
 */
#include "game/boot/AssortSelect.h"

#include <gtest/gtest.h>

#include "../../engine/screens/ScreenFixture.h"
#include "fixtures/BootScreenFiles.h"
#include "game/boot/BootInter.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game {

namespace {

SAssortInput g_in;
void FakeInput(SAssortInput* out) {
    *out = g_in;
}

constexpr std::uint32_t kUp = 0x8, kDown = 0x10, kDecide = 0x80, kCancel = 0x100, kLeft = 0x1;
constexpr std::uint32_t kAll = AssortUnlockBit(1) | AssortUnlockBit(2) | AssortUnlockBit(3);

// Grey value expected for a locked panel. The weights add up to 256, so the shift by 8 divides by
// their sum and the 128 rounds: 0xFF0000 gives (77 * 255 + 128) >> 8 = 77, thus 0x4D4D4D, and
// white stays white.
std::uint32_t Grey(std::uint32_t rgb) {
    const std::uint32_t g =
        (77 * (rgb >> 16 & 255) + 150 * (rgb >> 8 & 255) + 29 * (rgb & 255) + 128) >> 8;
    return g << 16 | g << 8 | g;
}

class AssortSelectTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (const fixtures::NamedFile& f : fixtures::AssortSelectPictures())
            WriteMember("gd", f.name, f.bytes);
        WriteMember("sh", "grayscale.pso", fixtures::GreyShaderCode());
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
        SetAssortSelectInput(&FakeInput);
        g_in = {};
    }
    void TearDown() override {
        SetAssortSelectInput(nullptr);
        // The tasks go while the worker is still running and registered; only then is it withdrawn
        // and stopped.
        tasks_.reset();
        SetAppWorker(nullptr);
        worker_.Stop();
        ScreenFixture::TearDown();
    }

    // Pushes the screen and runs it until its selection takes input, with
    // the given commands pressed in every frame before.
    void Open(std::uint32_t unlocked, std::uint32_t pressed = 0) {
        CTaskInfo* node = nullptr;
        ASSERT_EQ(CreateAssortSelectTask(&node, unlocked, &rv_), S_OK);
        ASSERT_EQ(RequestRootTask(node), nullptr) << "nothing pending before";
        node_ = node;
        // The limit of 60 frames turns a screen that never finishes its slides into a failed
        // assertion instead of an endless loop.
        for (int i = 0; i < 60; ++i) {
            Step(pressed);
            if (Work() && Work()->GetSlide(2).phase == SAssortSlide::kDone)
                break;
        }
        ASSERT_NE(Work(), nullptr);
        ASSERT_EQ(Work()->GetSlide(2).phase, SAssortSlide::kDone);
        EXPECT_EQ(Work()->GetOverlayAlpha(), 0u);
        Step();  // the selection is the move function from here on
    }
    // One 100 ms frame with the given input, the worker's jobs done first.
    bool Step(std::uint32_t pressed = 0, std::int32_t x = -1, std::int32_t y = -1) {
        // Waiting for the worker makes the frame independent of thread timing: whatever was queued
        // for loading is finished before the screen looks at it.
        EXPECT_EQ(worker_.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
        // Both command fields get the same bits, and a negative x means that there is no mouse
        // position. Clearing g_in after the frame makes a command last one frame, so a second
        // press needs a second Step.
        g_in = {pressed, pressed, x, y, x >= 0};
        const bool go = Frame(100);
        g_in = {};
        return go;
    }
    TWork_CAssortSelect* Work() {
        // node_ is followed only while it is the current root. Once the screen has been popped the
        // pointer may be stale, so it is compared but not dereferenced.
        if (GetRootStackDepth() == 0 || GetRootTask() != node_)
            return nullptr;
        return dynamic_cast<TWork_CAssortSelect*>(node_->GetWork());
    }
    // Frames until the screen's root has been popped.
    bool RunToEnd() {
        for (int i = 0; i < 40; ++i) {
            if (!Work())
                return true;
            Step();
        }
        return false;
    }
    std::uint32_t ScreenAt(std::uint32_t x, std::uint32_t y) {
        // Rows are 800 pixels wide, so (300, 100) is pixel 80300. The mask drops the top byte,
        // leaving a plain RGB value to compare.
        return Capture().pixels[y * 800 + x] & 0xFFFFFF;
    }

    CThreadWorker worker_;
    CTaskInfo* node_ = nullptr;
    // The start value is none of the results 0 to 3, so a test can tell that nothing was written
    // from a written 0.
    std::int32_t rv_ = -7;
};

TEST_F(AssortSelectTest, OnlyPartTwoUnlockedGreysTheOthersAndKeepsTheFocus) {
    Open(AssortUnlockBit(2));
    // With one part unlocked, both directions wrap round to part 2 itself.
    for (std::uint32_t keys : {kDown, kDown, kUp, kUp}) {
        Step(keys);
        EXPECT_EQ(Work()->GetFocusedPart(), 2u) << keys;
    }
    // Panel 1 lies at (232, 24): the mouse over it focuses nothing, a click
    // there chooses nothing.
    Step(0, 300, 100);
    EXPECT_EQ(Work()->GetFocusedPart(), 0u);
    Step(kLeft, 300, 100);
    // A choice shows up in the frame after the click, so one more frame must pass before its
    // absence means anything.
    Step();
    EXPECT_EQ(Work()->GetChosenPart(), 0u);
    EXPECT_EQ(rv_, -7);
    // The mouse over the locked panel took the focus away; the key brings it back to part 2, whose
    // focused colour is checked below.
    Step(kDown);
    EXPECT_EQ(ScreenAt(300, 100), Grey(fixtures::AssortRowColour(1, 0)));
    EXPECT_EQ(ScreenAt(200, 300), fixtures::AssortRowColour(2, 1)) << "focused, in colour";
    EXPECT_EQ(ScreenAt(100, 450), Grey(fixtures::AssortRowColour(3, 0)));
    EXPECT_EQ(ScreenAt(790, 10), fixtures::kAssortBackgroundColour);
    EXPECT_TRUE(fixtures::MatchesGolden("assort-select-part-two", Capture()));
}

TEST_F(AssortSelectTest, WithNoPartUnlockedOnlyCancelLeaves) {
    Open(0);
    // Decide is pressed with nothing focused and must therefore choose nothing.
    for (std::uint32_t keys : {kDown, kUp, kDecide}) {
        Step(keys);
        EXPECT_EQ(Work()->GetFocusedPart(), 0u);
    }
    Step(kLeft, 200, 300);
    Step();
    EXPECT_EQ(rv_, -7) << "nothing chosen";
    Step(kCancel);
    Step();
    EXPECT_EQ(rv_, 0);
    EXPECT_TRUE(RunToEnd());
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(AssortSelectTest, ChoosingWritesAtOnceAndCancellingTwiceWritesZero) {
    Open(kAll);
    Step(0, 100, 450);  // panel 3 at (50, 409)
    EXPECT_EQ(Work()->GetFocusedPart(), 3u);
    Step(kLeft, 100, 450);
    Step();
    EXPECT_EQ(rv_, 3) << "written before the explanation is shown";
    EXPECT_LT(Work()->GetExplanationAlpha(), 255u);
    EXPECT_EQ(Work()->GetShownExplanation(), 3u);
    // The explanation fades in over several frames. Five more frames of 100 ms are enough to reach
    // 255, and its colour is compared only after that.
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(Work()->GetExplanationAlpha(), 255u);
    EXPECT_EQ(ScreenAt(400, 300), fixtures::AssortExplanationColour(3));
    // The first cancel just closes the explanation; the one further down is given in the selection
    // and writes 0.
    Step(kCancel);
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(Work()->GetExplanationAlpha(), 0u);
    EXPECT_EQ(Work()->GetFocusedPart(), 0u) << "back in the selection with nothing focused";
    EXPECT_EQ(Work()->GetSelectionState(), 0u);
    Step(kCancel);
    Step();
    EXPECT_EQ(rv_, 0);
    EXPECT_TRUE(RunToEnd());
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(AssortSelectTest, InputDuringTheFadeAndTheSlidesIsIgnored) {
    // The keys are held in every frame of the opening. A cancel that got through would show as 0
    // in rv_, an up as a focused part.
    Open(kAll, kCancel | kDecide | kUp);
    EXPECT_EQ(rv_, -7);
    EXPECT_EQ(Work()->GetFocusedPart(), 0u);
    EXPECT_EQ(Work()->GetChosenPart(), 0u);
    Step(kUp);
    EXPECT_EQ(Work()->GetFocusedPart(), 3u) << "the selection takes input now";
}

TEST_F(AssortSelectTest, KeysSkipLockedPartsAndDecideLeavesAfterTheExplanation) {
    Open(AssortUnlockBit(1) | AssortUnlockBit(3));
    Step(kUp);
    EXPECT_EQ(Work()->GetFocusedPart(), 3u) << "up starts from part 3";
    Step(kUp);
    EXPECT_EQ(Work()->GetFocusedPart(), 1u) << "part 2 is skipped";
    Step(kUp);
    EXPECT_EQ(Work()->GetFocusedPart(), 3u) << "wraps from 1 to 3";
    Step(kDown);
    EXPECT_EQ(Work()->GetFocusedPart(), 1u) << "wraps from 3 to 1";
    Step(kDecide);
    Step();
    EXPECT_EQ(rv_, 1);
    for (int i = 0; i < 5; ++i)
        Step();
    // Decide on the shown explanation confirms the part and ends the screen, and the 1 written
    // earlier stays.
    Step(kDecide);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(rv_, 1);
}

TEST_F(AssortSelectTest, BootRefusalsAndAFailingTask) {
    // A pending root push.
    CTaskInfo* other = nullptr;
    ASSERT_EQ(CreateAssortSelectTask(&other, kAll, &rv_), S_OK);
    ASSERT_EQ(RequestRootTask(other), nullptr) << "nothing pending before";
    CBootAssortSelect boot(&rv_);
    EXPECT_EQ(boot.Boot(), HR_BUSY);
    // This frame takes up the pending push. Otherwise the later check that nothing is pending
    // would find this first screen.
    Step();
    // No node.
    struct NoTask : IBootInter {
        // Reports success without a node, which Boot has to turn into its own error.
        HRESULT CreateTask(CTaskInfo** out) override {
            *out = nullptr;
            return S_OK;
        }
    } none;
    EXPECT_EQ(none.Boot(), HR_NO_TASK);
    // No shader: its code, and nothing pushed.
    std::filesystem::remove(dir_.path() / "sh" / "grayscale.pso");
    CArchiveReader probe;
    // The expected code is obtained by opening the missing member directly, so the test does not
    // fix its value.
    const HRESULT missing = OpenArchiveMember(&probe, "sh.bin", "grayscale.pso", nullptr);
    ASSERT_TRUE(Failed(missing));
    EXPECT_EQ(boot.Boot(), missing);
    EXPECT_EQ(GetPendingRootTask(), nullptr);
}

// A panel picture that did not decode is damaged installed data, the run's
// fatal error; one that cannot be opened fails the loading with the open's
// code.
TEST_F(AssortSelectTest, APanelWithoutAPictureEndsTheScreen) {
    CArchiveReader probe;
    const HRESULT missing = OpenArchiveMember(&probe, "gd.arc", "none.png", nullptr);
    ASSERT_TRUE(Failed(missing));
    struct Case {
        const char* name;
        const char* member;
        bool remove;
        HRESULT fatal;
        const char* report;
    };
    const Case cases[] = {
        // The picture's own failure comes first: damaged installed data,
        // named; the screen's refusal of the panel follows.
        {"damaged story of panel 2", "Assort2Story.png", false, HR_DAMAGED_DATA,
         "error : file=\"gd.arc\", content=\"Assort2Story.png\""},
        {"no explanation of panel 3", "Assort3Exp.png", true, missing, "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first tears that state down and
        // builds a new one. This also restores the picture spoilt by the case before.
        TearDown();
        SetUp();
        if (c.remove)
            std::filesystem::remove(dir_.path() / "gd" / c.member);
        else
            WriteMember("gd", c.member, fixtures::Bytes(40, 0x11));
        CTaskInfo* node = nullptr;
        ASSERT_EQ(CreateAssortSelectTask(&node, kAll, &rv_), S_OK);
        ASSERT_EQ(RequestRootTask(node), nullptr) << "nothing pending before";
        // Stops at the first fatal error, so that the screen does not run on after it.
        for (int i = 0; i < 5 && tasks_->hooks.fatal.empty(); ++i)
            Step();
        ASSERT_FALSE(tasks_->hooks.fatal.empty());
        EXPECT_EQ(tasks_->hooks.fatal[0], c.fatal);
        EXPECT_TRUE(capture_.Contains(c.report));
    }
}

}  // namespace

}  // namespace talvenia::game
