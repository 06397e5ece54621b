/*
 * Tests the scene recollection screen: its button grid and pages, the focus titles, and the path
 * of a replay from the decide event back to input. The story part is replaced by a small task that
 * notes the label and reports its end on its first move, so a replay takes a few frames. SetUp
 * installs that replacement, prepares the scene marks and enters the screen with screen effects
 * off. A replay also clears global object, sound and text history state, which TearDown resets
 * too.
 */
#include "game/extras/AppendixRm.h"

#include <gtest/gtest.h>

#include "ExtrasFixture.h"
#include "engine/task/TaskUtility.h"
#include "game/extras/AppendixStory.h"
#include "engine/advobject/Manager.h"
#include "engine/save/TextHistory.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundState.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;

// The story part of these tests: it notes the scene it was asked for and
// reports the scene's end to the screen at once.
std::string g_replayedLabel;

class CTWork_QuickStory : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_QuickStory"; }
    // Limits the end report to one, as the task may be moved again before the screen removes it.
    bool reported = false;
};

TaskResult QuickStoryMove(CTaskInfo* node) {
    return RunTaskWork<CTWork_QuickStory>(node, SRCLOC, [node](CTWork_QuickStory& work) {
        if (work.reported)
            return S_OK;
        work.reported = true;
        TaskReport end{node, 1, 0};
        // The parent's answer becomes the result of this move, so a refused report is not lost.
        return node->NotifyParent(TaskMessage::ChildReport, &end);
    });
}

HRESULT CreateQuickStory(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                         const SAdventureStart& start) {
    // Assigning to a std::string copies the text, so the label can still be compared after the
    // start data is gone.
    g_replayedLabel = start.label;
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_QuickStory> alloc;
    if (!node || !AttachWork(node, &ReleaseWorkCallback, alloc)) {
        // Nothing has been linked to the parent yet, so releasing the node here is all the undoing
        // a failure needs.
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMoveFunc(&QuickStoryMove, nullptr);
    node->SetDrawFunc(&NullDraw, nullptr);
    node->SetMovePriority(movePriority);
    // Linked before it is enabled, because the very first move reports to the parent.
    LinkTask(parent, node);
    EnableTask(node);
    return S_OK;
}

class AppendixRmTest : public extrastest::ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        g_replayedLabel.clear();
        SetAppendixStoryHost({nullptr, &CreateQuickStory});
        // The marks are set before the screen is entered, so its first page shows them: scenes 0
        // and 2 are unlocked and new, scene 1 is unlocked but already viewed.
        for (std::uint32_t n : {0u, 1u, 2u})
            SetSceneUnlocked(n);
        SetSceneViewed(1);
        // Without fades a replay goes from state to state in single frames, which the tests count
        // on. The fade test turns the effects on for itself.
        g_SystemInf.SetScreenEffects(0);
        Root()->SetMoveFunc(&AppendixPartEntryRm, nullptr);
        ASSERT_TRUE(RunUntil([this] {
            return Rm() && Rm()->GetState() == CTWork_AppendixRm::kInput &&
                   !IsTaskAlive(Hub()->fadeTask);
        }));
    }
    void TearDown() override {
        SetAppendixStoryHost({});
        // The replay test hands the object and sound managers the fixture's controller, so they
        // are reset while the fixture is still up.
        AdvObject::ResetSceneObjectState();
        ResetSoundState();
        TextHistory().Clear();
        ExtrasFixture::TearDown();
    }
    CTWork_AppendixRm* Rm() { return Screen<CTWork_AppendixRm>(); }
    void Event(std::uint32_t button, std::int32_t code) {
        ButtonEvent(Rm()->GetRootItem(), Rm()->GetButton(button).item, code);
    }
};

TEST_F(AppendixRmTest, ScenesStandInFiveColumnsAndTheLastPageLeadsToTheSharedButtons) {
    ASSERT_EQ(Rm()->GetButtonCount(), 15u);
    for (std::uint32_t i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const SRmButton& b = Rm()->GetButton(i);
        // Five buttons to a row: button 7 is in column 2 of row 1, so its x is 2 * 130 + 91 = 351
        // and its y is 100 + 99 = 199.
        EXPECT_EQ(b.item->GetAbsoluteX(), static_cast<std::int32_t>(i % 5) * 130 + 91);
        EXPECT_EQ(b.item->GetAbsoluteY(), static_cast<std::int32_t>(i / 5) * 100 + 99);
        EXPECT_EQ(b.scene->id, i);
        EXPECT_EQ(b.unlocked, i <= 2);
        EXPECT_EQ(b.isNew, i == 0 || i == 2) << "scene 1 was replayed before";
    }
    EXPECT_STREQ(Rm()->GetButton(14).scene->label, "rm014");
    // Switch right three times to page 3; its four buttons in one row.
    for (std::uint32_t page = 1; page <= 3; ++page) {
        ASSERT_TRUE(Step(50, 0x800));
        // The page is checked after a second frame, since the first one takes the input.
        ASSERT_TRUE(Step());
        EXPECT_EQ(Rm()->GetPage(), page);
    }
    // Three full pages hold 45 of the 49 scenes, which leaves 4 here. Button 3 of this page is
    // therefore scene 48.
    ASSERT_EQ(Rm()->GetButtonCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A single row has no scenes above or below it, so up leads to the first mode button, id
        // 1, and down to the first page button, id 3.
        EXPECT_EQ(Rm()->GetButton(i).item->GetDesc().linkUp, 1u);
        EXPECT_EQ(Rm()->GetButton(i).item->GetDesc().linkDown, 3u);
    }
    EXPECT_STREQ(Rm()->GetButton(3).scene->label, "rm048");
    Rec().sounds.clear();
    ASSERT_TRUE(Step(50, 0x800));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Rm()->GetPage(), 3u) << "no page after the last";
    EXPECT_TRUE(Rec().sounds.empty());
}

TEST_F(AppendixRmTest, SwitchLeftOnTheFirstPageDoesNothing) {
    Rec().sounds.clear();
    ASSERT_TRUE(Step(50, 0x400));
    EXPECT_EQ(Rm()->GetState(), CTWork_AppendixRm::kInput);
    EXPECT_EQ(Rm()->GetPage(), 0u);
    EXPECT_TRUE(Rec().sounds.empty());
}

TEST_F(AppendixRmTest, FocusShowsTheTitleOfAnUnlockedSceneAndALockedOneClearsIt) {
    Event(0, GsUIF::kNotifyFocusOther);
    EXPECT_STREQ(Rm()->GetPendingTitle(), "Scene 1");
    // Scene 5 is locked, and focusing it has to drop the title that button 0 left behind.
    Event(5, GsUIF::kNotifyFocusOther);
    EXPECT_EQ(Rm()->GetPendingTitle(), nullptr);
    Rec().sounds.clear();
    Event(5, GsUIF::kNotifyDecide);
    EXPECT_EQ(Rm()->GetState(), CTWork_AppendixRm::kInput) << "a locked scene is not replayed";
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{1});
}

TEST_F(AppendixRmTest, AReplayStartsFromAFreshStoryStateAndComesBackWithoutTheBadge) {
    // One object, one sound and one line of history are put in first, so that finding all three
    // empty after the replay has started proves they were cleared.
    AdvObject::CManager& objects = AdvObject::GetObjectManager();
    ASSERT_EQ(objects.Initialize(800, 600, &tasks_->controller, &g_Graphics, 10), S_OK);
    ASSERT_NE(objects.CreateObject(1, 0, 0, "bg"), nullptr);
    AdvSound::CSndManager& sounds = AdvSound::GetSoundManager();
    ASSERT_EQ(sounds.Attach(&tasks_->controller, true), S_OK);
    ASSERT_TRUE(sounds.RegisterType(7, "Test", [](std::uint32_t, std::uint32_t) { return 0; }));
    // The type sits in the top byte of the id, so 7 << 24 | 1 asks for number 1 of the type
    // registered above.
    ASSERT_NE(sounds.CreateObject(7u << 24 | 1, "t"), nullptr);
    const char* line = "line";
    ASSERT_EQ(TextHistory().AddMessage(&line, 1, 0, 0, -1, -1, false, nullptr, 0, 0), S_OK);
    ASSERT_GT(TextHistory().GetLineCount(), 0u);

    Event(0, GsUIF::kNotifyDecide);
    EXPECT_EQ(Rm()->GetState(), CTWork_AppendixRm::kFadeOut);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Rm()->GetState(), CTWork_AppendixRm::kStartReplay);
    EXPECT_EQ(Rm()->GetFadeTask(), nullptr) << "screen effects off: no fade";
    ASSERT_TRUE(Step());
    // At least kReplaying, because the quick story can report its end in the same frame and move
    // the screen on.
    EXPECT_GE(Rm()->GetState(), CTWork_AppendixRm::kReplaying) << "the next frame replays";
    EXPECT_TRUE(objects.Objects().empty());
    EXPECT_EQ(sounds.ObjectCount(), 0u);
    EXPECT_EQ(TextHistory().GetLineCount(), 0u);
    EXPECT_TRUE(IsSceneViewed(0));
    // Cleared after the replay has begun, so the single call counted below is the one made on the
    // return.
    Rec().bgm.clear();
    ASSERT_TRUE(RunUntil([this] { return Rm()->GetState() == CTWork_AppendixRm::kInput; }, 10));
    EXPECT_EQ(g_replayedLabel, Rm()->GetButton(0).scene->label);
    EXPECT_EQ(Rm()->GetStoryTask(), nullptr);
    EXPECT_EQ(Rm()->GetFadeTask(), nullptr);
    EXPECT_FALSE(Rm()->GetButton(0).isNew);
    // Scene 2 was not replayed and keeps its badge, which shows that the refresh works scene by
    // scene.
    EXPECT_TRUE(Rm()->GetButton(2).isNew);
    ASSERT_EQ(Rec().bgm.size(), 1u);
    EXPECT_EQ(Rec().bgm[0], (std::tuple{1, kAppendixMusic, true, 0u, 256}))
        << "the extras music restarts";
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

// The screen waits for the story part's end report; a part that is gone
// without one must not leave it waiting with drawing and input off.
TEST_F(AppendixRmTest, AStoryPartGoneWithoutItsReportEndsTheReplayToo) {
    // Jumping straight to this state passes over the creation of the story task, which gives a
    // replay with no story behind it.
    ASSERT_EQ(Rm()->SetState(CTWork_AppendixRm::kReplaying), S_OK);
    ASSERT_EQ(Rm()->GetStoryTask(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Rm()->GetState() == CTWork_AppendixRm::kInput; }, 5));
    EXPECT_TRUE(Hub()->screenTask->IsMoveEnabled());
    EXPECT_FALSE(Rm()->GetRootItem()->IsDisabled());
}

// Start-up installs the story part; without it the replay is refused and
// said so, rather than ending as if the scene had played.
TEST_F(AppendixRmTest, WithoutAStoryPartTheReplayIsRefused) {
    SetAppendixStoryHost({});
    CTaskInfo* slot = nullptr;
    EXPECT_EQ(CreateAdventureTask(&slot, Root(), 0, nullptr, {"s", "l"}), E_UNEXPECTED);
    // The slot has to stay null, so that the caller is not left with a half-made task.
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(capture_.Contains("No story part is installed for the replay."));
}

TEST_F(AppendixRmTest, WithScreenEffectsTheReplayFadesOutAndBackIn) {
    // The screen is already running here, so the setting has to be read when the replay starts and
    // not when the screen is built.
    g_SystemInf.SetScreenEffects(1);
    Event(0, GsUIF::kNotifyDecide);
    ASSERT_TRUE(Step());
    ASSERT_NE(Rm()->GetFadeTask(), nullptr);
    EXPECT_EQ(Rm()->GetState(), CTWork_AppendixRm::kStartReplay);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Rm()->GetState(), CTWork_AppendixRm::kStartReplay) << "waits for the fade";
    // Polls for kFadeIn and not for kReplaying, because the quick story ends so soon that a look
    // once a frame could miss the latter.
    ASSERT_TRUE(RunUntil([this] { return Rm()->GetState() == CTWork_AppendixRm::kFadeIn; }, 40));
    EXPECT_NE(Rm()->GetFadeTask(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Rm()->GetState() == CTWork_AppendixRm::kInput; }, 40));
}

TEST_F(AppendixRmTest, TitleAndBadgeMatchGolden) {
    Event(0, GsUIF::kNotifyFocusOther);
    // The focus event leaves the title pending, so frames have to run before the picture is taken.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("extras-recollection-title-badge", Capture()));
}

TEST_F(AppendixRmTest, TheSceneTableAndStatesRefuseWhatTheyDoNotHold) {
    EXPECT_EQ(GetRecollectionTable(1), nullptr);
    // Table 1, state 12 and scene 64 all lie outside what the screen holds. Each is answered with
    // a refusal value of its own kind: null, an error code and false.
    EXPECT_EQ(Rm()->SetState(12), E_INVALIDARG);
    EXPECT_FALSE(IsRecollectionUnlocked(64));
    EXPECT_TRUE(capture_.Contains("error"));
    const SRmTable* table = GetRecollectionTable(0);
    ASSERT_NE(table, nullptr);
    std::uint32_t total = 0;
    for (std::uint32_t p = 0; p < table->pageCount; ++p)
        total += table->pages[p].count;
    // The sum of 15 + 15 + 15 + 4 over the four pages.
    EXPECT_EQ(total, 49u);
}

}  // namespace

}  // namespace talvenia::game
