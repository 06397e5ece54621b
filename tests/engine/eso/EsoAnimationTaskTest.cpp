/*
 * Runs effect tasks frame by frame through a task controller, using a one-composition file that
 * SetUp writes into a temporary ef folder. Make links a task under the root and moves it once; the
 * tests then step the controller and look at the player through Work. The shared slot tells
 * whether the task still lives: it is filled when the task is made and is null again once the
 * controller has released it, so after an expected end the tests read slot and not the old node
 * pointer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../task/TaskTestSupport.h"
#include "EsoSupport.h"
#include "engine/eso/EsoAnimationTask.h"
#include "engine/task/TaskInfo.h"
#include "fixtures/ReportCapture.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class EsoAnimationTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "ef");
        SetHdDataFolder((dir.path().string() + "/").c_str());
        fixtures::EsoFileRecord f;
        // Length 0.5 gives the 15 frames that the tests below count on.
        f.compositions.push_back(
            fixtures::Comp(text::Cp932("出力"), {fixtures::ObjectCmd(1)}, 0.5f));
        fixtures::WriteFileBytes(dir.File("ef/fx.eso"), fixtures::EsoFileBytes(f));
    }
    void TearDown() override { ResetArchiveState(); }
    // Returns slot as it stands after one frame, so a task whose load failed comes back as null.
    // The file name carries neither folder nor extension.
    CTaskInfo* Make(bool loop, const char* file = "fx") {
        SEsoAnimationParam p;
        p.file = file;
        p.loop = loop;
        p.disableAtEnd = !loop;
        EXPECT_EQ(TMakeEsoAnimation(&slot, GetRootTask(), 0, 0x6000000, &p), S_OK);
        (void)tasks.controller.RunFrame();  // a task starts moving on the frame after its link
        return slot;
    }
    // Needs a live node: a failed lookup is recorded but does not stop the test, and the result
    // would be null.
    CTWork_EsoAnimation* Work(CTaskInfo* node) {
        CTWork_EsoAnimation* w = nullptr;
        EXPECT_EQ(GetTaskWork(node, &w), S_OK);
        return w;
    }

    fixtures::TempDir dir;
    fixtures::ReportCapture reports;
    tasktest::ControllerFixture tasks;
    CTaskInfo* slot = nullptr;
};

TEST_F(EsoAnimationTaskTest, AnEmptyNamePlaysTheOutputComposition) {
    CTaskInfo* node = Make(false);
    EXPECT_TRUE(Work(node)->Player().IsPlaying());
    EXPECT_STREQ(Work(node)->Player().Embedded().Selection()->name, text::Cp932("出力"));
    SEsoAnimationParam none;
    // A parameter block without a file name and a missing block are both refused.
    EXPECT_EQ(TMakeEsoAnimation(&slot, GetRootTask(), 0, 0, &none), E_INVALIDARG);
    EXPECT_EQ(TMakeEsoAnimation(&slot, GetRootTask(), 0, 0, nullptr), E_INVALIDARG);
}

TEST_F(EsoAnimationTaskTest, OneShotsDisableTheirTaskAtTheEnd) {
    CTaskInfo* node = Make(false);
    // Each pass checks before it runs, so the last check follows 15 frames, one of them run by
    // Make.
    for (int f = 0; f < 15; ++f) {
        ASSERT_EQ(slot, node) << f;
        ASSERT_TRUE(node->IsMoveEnabled()) << f;
        (void)tasks.controller.RunFrame();
    }
    (void)tasks.controller.RunFrame();  // frame 15: the end
    EXPECT_EQ(slot, nullptr);           // disabled, then released by the controller
}

TEST_F(EsoAnimationTaskTest, LoopsRestartWithoutReloading) {
    CTaskInfo* node = Make(true);
    // With the file gone a second load would fail and end the task, so surviving the restart shows
    // that the loaded data is reused.
    std::filesystem::remove(dir.path() / "ef" / "fx.eso");
    for (int f = 0; f < 16; ++f)
        (void)tasks.controller.RunFrame();
    EXPECT_TRUE(node->IsMoveEnabled());
    EXPECT_TRUE(Work(node)->Player().IsPlaying());
    // Make's frame and these 16 are 17 in all, the same count after which a one-shot is released;
    // here the player is back on frame 0.
    EXPECT_EQ(Work(node)->Player().Frame(), 0);
    for (int f = 0; f < 40; ++f)
        (void)tasks.controller.RunFrame();
    EXPECT_TRUE(node->IsMoveEnabled());
}

// Asks for a loop so that the end can only come from the failed load, not from disableAtEnd.
TEST_F(EsoAnimationTaskTest, AFailedLoadEndsTheTaskAtOnce) {
    (void)Make(true, "missing");
    EXPECT_TRUE(reports.Contains(text::Cp932("ＥＳＯファイルが存在しません。")));
    EXPECT_EQ(slot, nullptr);
}

}  // namespace

}  // namespace talvenia::engine
