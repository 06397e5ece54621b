/*
 * Drives the title part on the root task. The entry builds the part work with its title task, the
 * wait step watches that task, a report from it fills in nextEntry, and the leave step installs
 * that function on the root and releases the work. Most tests hand a made-up report to
 * TitlePartDispatch, so a choice can be tried without playing the title up to it.
 */
#include "game/title/TitlePart.h"

#include <gtest/gtest.h>

#include "TitleFixture.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using titletest::Rec;

class TitlePartTest : public titletest::TitleFixture {
protected:
    // The root after the entry: the part work and the title task exist.
    void Enter() {
        // One frame is enough: the entry builds both objects and hands the root over to
        // TitlePartWait.
        ASSERT_TRUE(Step());
        ASSERT_NE(Part(), nullptr);
        ASSERT_NE(Part()->titleTask, nullptr);
        ASSERT_EQ(Root()->GetMoveFunc(), &TitlePartWait);
    }
    // Calls the dispatcher directly, so its effect on the part work and the root can be checked
    // before another frame runs.
    HRESULT Send(CTaskInfo* sender, std::uint32_t choice, std::uintptr_t slot) {
        TaskReport report{sender, choice, slot};
        return TitlePartDispatch(Root(), TaskMessage::ChildReport, &report);
    }
};

TEST_F(TitlePartTest, ChoicesNameTheNextPartAndTheStorySlot) {
    struct Case {
        std::uint32_t choice;
        // Only choice 1 uses the payload. The 9 in the other rows must never turn up in storySlot:
        // choice 0 writes 0, choice 2 writes -1, and choices 3 to 6 leave the fixture's 7.
        std::uintptr_t slot;
        TaskFunc next;  // null: the host's story start
        std::int32_t storySlot;
    } cases[] = {
        {0, 9, nullptr, 0},                // a new game even after a load
        {1, 5, nullptr, 5},                // the payload's slot
        {2, 9, nullptr, -1},               // the part selection
        {3, 9, &TitlePartQuit, 7},         // the slot left as it was
        {4, 9, &AppendixPartEntryCg, 7},   //
        {5, 9, &AppendixPartEntryRm, 7},   //
        {6, 9, &AppendixPartEntryBgm, 7},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        TearDown();
        SetUp();
        Enter();
        ASSERT_EQ(Send(Part()->titleTask, c.choice, c.slot), S_OK);
        EXPECT_EQ(Part()->nextEntry, c.next ? c.next : &titletest::Story);
        EXPECT_EQ(Root()->GetMoveFunc(), &TitlePartLeave);
        EXPECT_EQ(Rec().storySlot, c.storySlot);
        // The leave step installs the next part and releases the part work.
        ASSERT_TRUE(Step());
        // Part() is null from here on, so nextEntry had to be checked before this frame.
        EXPECT_EQ(Root()->GetWork(), nullptr);
        EXPECT_EQ(Root()->GetMoveFunc(), c.next ? c.next : &titletest::Story);
    }
}

TEST_F(TitlePartTest, OtherSendersAndChoicesChangeNothing) {
    Enter();
    // The root is a live task but not the title, which makes it a usable wrong sender. The parent
    // check confirms that the two differ.
    CTaskInfo* stranger = Part()->titleTask->GetParent() == Root() ? Root() : nullptr;
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(Send(stranger, 0, 0), S_OK);
    EXPECT_EQ(Send(nullptr, 0, 0), S_OK);
    // Choice 7 is one past the last known one, 6; the sender is right, so only the number can be
    // the ground for ignoring it.
    EXPECT_EQ(Send(Part()->titleTask, 7, 0), S_OK);
    EXPECT_EQ(TitlePartDispatch(Root(), 12, nullptr), S_OK);
    EXPECT_EQ(TitlePartDispatch(Root(), TaskMessage::ChildReport, nullptr), S_OK);
    EXPECT_EQ(Part()->nextEntry, nullptr);
    EXPECT_EQ(Root()->GetMoveFunc(), &TitlePartWait);
    EXPECT_EQ(Rec().storySlot, 7);
    EXPECT_TRUE(Step()) << "the title keeps running";
    EXPECT_NE(Title(), nullptr);
}

TEST_F(TitlePartTest, EntryRefusesARootWithAWork) {
    CTaskWorkAlloc<CTWork_TitlePart> alloc;
    // Attached before the first frame, so the entry finds a work already there. It fails the frame
    // and shows one message box, whose text is compared in its code page 932 form.
    ASSERT_NE(AttachWork(Root(), &ReleaseWorkCallback, alloc), nullptr);
    EXPECT_FALSE(Step());
    const auto boxes = capture_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text::Cp932("タスクのワークが設定されたままです。"));
}

TEST_F(TitlePartTest, ATitleThatEndsWithoutAResultFailsTheLeaveStep) {
    Enter();
    // Ends the title without a report, so nextEntry is still null. The wait step only moves on to
    // the leave step, and that one fails for want of a next part.
    DisableTask(Part()->titleTask);
    EXPECT_TRUE(Step()) << "the wait step sees the title gone";
    EXPECT_EQ(Root()->GetMoveFunc(), &TitlePartLeave);
    EXPECT_FALSE(Step());
    EXPECT_TRUE(capture_.Contains("error"));
}

TEST_F(TitlePartTest, QuitEndsTheProgram) {
    // The step itself returns Continue; what ends the program is that the root's move is switched
    // off.
    EXPECT_EQ(TitlePartQuit(Root()), TaskResult::Continue);
    EXPECT_FALSE(Root()->IsMoveEnabled());
}

TEST_F(TitlePartTest, AnExtrasChoiceWithoutTheHostsEntryStopsTheLeaveStep) {
    // The three extras entries are left out and so are null. The report is still accepted, and the
    // missing entry only shows when the leave step comes to install it.
    SetTitlePartHost({&titletest::Story, &Rec().storySlot, &Rec().fullScreenOnly});
    Enter();
    ASSERT_EQ(Send(Part()->titleTask, kChoiceExtrasMusic, 0), S_OK);
    EXPECT_FALSE(Step());
    EXPECT_TRUE(capture_.Contains("error"));
}

TEST_F(TitlePartTest, ReturningBuildsAFreshTitle) {
    Enter();
    CTaskInfo* first = Part()->titleTask;
    ASSERT_EQ(Send(first, 4, 0), S_OK);
    ASSERT_TRUE(Step());
    // The extras part returns straight to the title part's entry.
    Root()->SetMoveFunc(&TitlePartEntry, nullptr);
    ASSERT_TRUE(Step());
    ASSERT_NE(Part(), nullptr);
    EXPECT_NE(Part()->titleTask, nullptr);
    EXPECT_EQ(Part()->nextEntry, nullptr);
    ASSERT_NE(Title(), nullptr);
    EXPECT_LE(Title()->GetState(), CTWork_Title::kLoadPictures)
        << "a new title starts from the beginning";
}

// The shell's host and the hooks a run installs go with one call: no story
// start, the sound module's sounds.
TEST_F(TitlePartTest, ResetDropsTheHostAndTheHooks) {
    // TearDown makes the same call again, so the reset has to bear being run twice in a row.
    ResetTitleState();
    EXPECT_EQ(TitlePartHost().startStory, nullptr);
    EXPECT_EQ(TitlePartHost().storySlot, nullptr);
    EXPECT_NE(&TitleSound(), &titletest::kFakeSound);
}

}  // namespace

}  // namespace talvenia::game
