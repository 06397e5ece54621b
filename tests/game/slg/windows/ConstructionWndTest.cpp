// The construction window on the software device: the worker loads the
// sample atlas, the real task controller runs it, and the result record
// tells what the player chose.
#include "game/slg/windows/ConstructionWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "WindowFixture.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/LocalSave.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/VoskWriter.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/input/Input.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

// A character whose architect type and level are fixed by its constructor, so a test can ask for
// any pair, including ones the window must refuse.
class Architect final : public CSLGCharacter {
public:
    Architect(std::int32_t t, std::int32_t l, std::uint16_t story) : type_(t), level_(l) {
        SetStoryIndex(story);
        SetName("Builder");
    }
    std::int32_t GetArchitectType() override { return type_; }
    std::int32_t GetArchitectLevel() override { return level_; }

private:
    std::int32_t type_, level_;
};

// Drives one construction window at a time. SetUp writes the art and tables and fills the shared
// SLGCtrl, Open creates the window's task in window_, and the tests step frames until the work
// reaches a state. result_ belongs to the fixture because the window writes to it long after Open
// has returned.
class ConstructionWndTest : public SlgWindowFixture {
protected:
    void SetUp() override {
        SlgWindowFixture::SetUp();
        std::vector<fixtures::VoskMember> art;
        fixtures::AddConstructionArt(&art);
        WriteArt(art);
        WriteTables();
        engine::SetDifficulty(0);
        // 1000 mana is well above the 302 that the opening choice costs, so mana does not disable
        // the summon button unless a test lowers it.
        SLGCtrl().SetManaValues(0, 1000, 0);
    }
    void TearDown() override {
        // The tasks go first, while the tables and the base fixture they were opened on still
        // exist.
        tasks_->controller.Clear();
        (void)engine::g_SystemInf.SetConfirm(15, true);
        SLGCtrl().SetManaValues(0, 0, 0);
        ReleaseGameTables();
        SlgWindowFixture::TearDown();
    }
    // Architects of every type: at level 4 buildings 1, 5 and 8 at levels
    // 3, 1 and 2; buildings cost 100 x level + type and take level + 10 x type.
    void WriteTables() {
        // The archive has to be on disk, and the data folder set, before the two loads below read
        // it.
        fixtures::WriteFileBytes(
            folder_ + kInfoArchive,
            fixtures::ConstructionInfoArchive([](std::int32_t, std::int32_t b) {
                // Level 0 keeps a building off the list: of all building numbers only 1, 5 and 8
                // remain, hence the count of three in the first test.
                return b == 1 ? 3 : b == 5 ? 1 : b == 8 ? 2 : 0;
            }));
        lib::ResetArchiveState();
        lib::SetHdDataFolder(folder_.c_str());
        ASSERT_EQ(LoadArchitects(), S_OK);
        ASSERT_EQ(LoadBuildings(), S_OK);
    }
    HRESULT Open(std::vector<CSLGCharacter*> members, CConstructionWndRes* res = nullptr) {
        CConstructionWndParam p;
        // The check is an EXPECT because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns HRESULT.
        for (CSLGCharacter* c : members)
            EXPECT_EQ(p.AddMember(c), S_OK);
        p.itemId = 3000;
        p.movePriority = 7502;
        p.drawPriority = 7512;
        p.result = &result_;
        return TMakeConstructionWnd(&window_, parent_, &p, res);
    }
    CTWork_ConstructionWnd* Work() const { return WorkOf<CTWork_ConstructionWnd>(window_); }
    bool RunUntil(std::int32_t state, int limit = 60) {
        return RunWindowUntil<CTWork_ConstructionWnd>(window_, state, limit);
    }
    void Click(std::int32_t id) {
        // Stops with the id in the message when the window has no such item, before the next line
        // uses the pointer. Click must stay a void function for this.
        ASSERT_NE(Work()->Item(id), nullptr) << id;
        (void)Work()->OnItem(Work()->Item(id), engine::GsUIF::kNotifyClicked);
    }

    fixtures::ReportCapture capture_;
    CTaskInfo* window_ = nullptr;
    SConstructionResult result_;
};

TEST_F(ConstructionWndTest, OpensOnTheBuildableLevelAndDrawsItsAtlas) {
    Architect a(2, 4, 3);
    Architect none(0, 4, 5);
    // The character of type 0 comes first in the list and still is not counted, so the selection
    // has to skip it to reach the type 2 architect.
    ASSERT_EQ(Open({&none, &a}), S_OK);
    ASSERT_TRUE(RunUntil(kConstructInput));
    const CConstructionSelection& sel = Work()->Selection();
    EXPECT_EQ(sel.ArchitectCount(), 1u);
    EXPECT_EQ(sel.BuildingCount(), 3u);
    EXPECT_EQ(sel.SelectedRecord()->GetLevel(), 3);
    // Look 0 is expected of a button that can be used and 3 of one that cannot; compare the summon
    // button at 301 and 302 mana in the next test.
    EXPECT_EQ(Work()->Look(kConstructSummon), 0);
    EXPECT_EQ(Work()->Look(kConstructLevelDown), 0);
    EXPECT_EQ(Work()->GetAlpha(), 255);
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-construction-open", Capture()));

    // Building 1 is lowered and turned to its second page first, so that choosing building 5 has a
    // page to reset.
    Click(kConstructLevelDown);
    Step();
    Click(kConstructNextPage);
    Step();
    Click(kConstructFirstRow + 1);  // building 5: buildable level 1
    Step();
    // Building 5 can be built at level 1 alone, so there is nothing above or below to step to and
    // both buttons are disabled.
    EXPECT_EQ(Work()->Look(kConstructLevelUp), 3);
    EXPECT_EQ(Work()->Look(kConstructLevelDown), 3);
    EXPECT_EQ(sel.PageIndex(), 0) << "a new building starts on page 1";
    // Choosing building 1 again starts from its buildable level 3, not from the 2 it was lowered
    // to before: one step down then gives 2, where a remembered level would give 1.
    Click(kConstructFirstRow);
    Step();
    Click(kConstructLevelDown);
    Step();
    Click(kConstructNextPage);
    Step();
    Step();
    EXPECT_EQ(sel.SelectedRecord()->GetLevel(), 2);
    EXPECT_EQ(sel.PageIndex(), 1);
    EXPECT_TRUE(fixtures::MatchesGolden("slgwnd-construction-lowered-page2", Capture()));
}

TEST_F(ConstructionWndTest, ManaAtTheCostSummonsAndOneLessDisables) {
    Architect a(2, 4, 3);
    // Level 3 of building 1 for type 2: 302.
    for (const int mana : {301, 302}) {
        // The mana is set before the window opens. 301 is one short of the cost and 302 equals it,
        // which is enough.
        SLGCtrl().SetManaValues(0, mana, 0);
        ASSERT_EQ(Open({&a}), S_OK);
        ASSERT_TRUE(RunUntil(kConstructInput));
        EXPECT_EQ(Work()->Look(kConstructSummon), mana == 302 ? 0 : 3) << mana;
        engine::EndTask(window_);
        Step();
        window_ = nullptr;
    }
    (void)engine::g_SystemInf.SetConfirm(15, false);
    // The loop leaves the mana at 302, so this summon spends exactly what there is.
    ASSERT_EQ(Open({&a}), S_OK);
    ASSERT_TRUE(RunUntil(kConstructInput));
    // With confirmation 15 off, the click alone leads to the end state; TearDown turns it back on
    // for later tests.
    Click(kConstructSummon);
    ASSERT_TRUE(RunUntil(kConstructEnd));
    EXPECT_EQ(result_.architect, &a);
    EXPECT_EQ(result_.buildingType, 1u);
    EXPECT_EQ(result_.buildingLevel, 3u);
    EXPECT_EQ(result_.manaCost, 302u);
    // Level 3 plus 10 times architect type 2 is 23.
    EXPECT_EQ(result_.summonTime, 23u);
}

TEST_F(ConstructionWndTest, CancelZeroesTheResultAndNoArchitectNoWindow) {
    Architect a(1, 4, 2);
    // A value left from before, so the zero checked below must have been written by the cancel.
    result_.buildingType = 7;
    ASSERT_EQ(Open({&a}), S_OK);
    ASSERT_TRUE(RunUntil(kConstructInput));
    Step(engine::GsUIF::kCmdCancel);
    EXPECT_EQ(Work()->Look(kConstructClose), 1);
    ASSERT_TRUE(RunUntil(kConstructEnd));
    EXPECT_EQ(result_.buildingType, 0u);
    EXPECT_EQ(result_.architect, nullptr);
    // The end state is reached one frame before the task is gone.
    Step();
    EXPECT_FALSE(engine::IsTaskAlive(window_)) << "the window disables its task";
    window_ = nullptr;

    // AddMember accepts both characters; the refusal comes when the window is made. Type 2 opens
    // at level 4 above, so for the second one it is the level 11 that rules it out.
    Architect type7(7, 3, 1), level11(2, 11, 1);
    capture_.Clear();
    EXPECT_EQ(Open({&type7, &level11}), E_FAIL);
    EXPECT_TRUE(capture_.Contains(text::Cp932("建築士がいません。")));
    EXPECT_EQ(window_, nullptr);
    CConstructionWndParam noResult;
    ASSERT_EQ(noResult.AddMember(&a), S_OK);
    // The member is the same architect that opened a window above, but the parameter's result
    // pointer was never set.
    EXPECT_EQ(TMakeConstructionWnd(&window_, parent_, &noResult, nullptr), E_INVALIDARG);
}

// The map's atlas may still load when the window opens on it: a window
// that goes meanwhile leaves the load to the map.
TEST_F(ConstructionWndTest, AWindowThatGoesLeavesTheLentAtlasLoading) {
    Architect a(1, 4, 2);
    CConstructionWndRes res;
    (void)worker_.Pause();  // the job waits until the window has gone
    // The load is queued while the worker is paused, so it is certain to be unfinished when the
    // window opens on it.
    ASSERT_EQ(res.Initialize(), S_OK);
    ASSERT_EQ(Open({&a}, &res), S_OK);
    ASSERT_TRUE(RunUntil(kConstructLoadWait));
    Step();
    EXPECT_EQ(Work()->GetState(), kConstructLoadWait) << "the job has not run";
    engine::EndTask(window_);
    Step();
    window_ = nullptr;
    (void)worker_.Resume();
    (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);
    // Success after the window's end shows that the window did not cancel or release a load it had
    // only borrowed. res lives in the test and outlasts the window.
    EXPECT_EQ(res.GetResult(), S_OK);
    EXPECT_GT(res.atlas.GetCount(), 0u);
}

}  // namespace

}  // namespace talvenia::game::slg
