/*
 * Exercises the free task functions against one real controller surrounded by fakes. The
 * ControllerFixture base installs that controller before a test body runs and clears it
 * afterwards. Add builds and links a task, Frame runs one controller frame, and Lines reads what
 * the tasks wrote to the shared journal during it. An ended task keeps its node until the end of
 * the next frame, so tests run a Frame before they look for its release line.
 */
#include "engine/task/TaskUtility.h"

#include <thread>

#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace tasktest;
using Strings = std::vector<std::string>;

// The capture is a member and the controller sits in a base, so the capture is destroyed first.
// Reports raised while the controller clears the remaining tasks fall outside it.
class TaskUtilityTest : public ::testing::Test, public ControllerFixture {
protected:
    // Clears the journal first, so Lines afterwards shows this frame alone. Messages() is not
    // cleared here and keeps growing over a test.
    bool Frame() {
        Journal().clear();
        return controller.RunFrame();
    }
    fixtures::ReportCapture capture;
};

TEST_F(TaskUtilityTest, CreateTaskReusesTheNodeInItsSlot) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* first = CreateTask(&slot, "first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slot, first);
    EXPECT_EQ(first->GetOwnerSlot(), &slot);
    EXPECT_EQ(CreateTask(&slot, "renamed"), first);
    EXPECT_STREQ(first->GetName(), "renamed");

    CTaskInfo* slots[3] = {};
    // The owner slot is the element at the given index, here slots[2], and a null name is stored
    // as an empty string.
    CTaskInfo* at = CreateTaskAt(slots, 2, nullptr);
    EXPECT_EQ(slots[2], at);
    EXPECT_EQ(at->GetSlotIndex(), 2);
    EXPECT_STREQ(at->GetName(), "");
    CTaskInfo* loose = CreateTaskAt(nullptr, 0, "loose");
    EXPECT_EQ(loose->GetOwnerSlot(), nullptr);
    EndTask(loose);  // clears nothing
    // None of the three was linked, so ReleaseTask goes through at once. They carry no work
    // either, which makes NullRelease enough.
    for (CTaskInfo* t : {first, at, loose}) {
        t->SetReleaseCallback(NullRelease);
        ReleaseTask(t, SRCLOC);
    }
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(slots[2], nullptr);
}

TEST_F(TaskUtilityTest, EndTaskFreesTheSlotAtOnceAndTheNodeAtTheFrameEnd) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* old = Add(nullptr, "old", 0, false, 0, &slot);
    ASSERT_TRUE(Frame());
    EndTask(old);
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(IsTaskAlive(old));
    // The slot is empty again, so CreateTask builds a second node instead of reusing one. The old
    // node is still allocated until the frame ends, hence the two addresses must differ.
    CTaskInfo* fresh = Add(nullptr, "fresh", 0, false, 0, &slot);
    EXPECT_NE(fresh, old);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("release "), Strings{"old"});
    // The late release of the old node must leave the slot alone, because it now belongs to the
    // new task.
    EXPECT_EQ(slot, fresh);
    EXPECT_TRUE(IsTaskAlive(fresh));
}

TEST_F(TaskUtilityTest, ReleaseTaskRefusesLinkedNodes) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* linked = Add(nullptr, "linked", 0, false, 0, &slot);
    // A linked node is not freed here: the call reports it, stops its moves and empties its slot,
    // and the next frame does the release.
    ReleaseTask(linked, SRCLOC);
    EXPECT_TRUE(capture.Contains(
        text::Cp932("動作登録済みのタスク \"linked\" を不正に開放しようとしています。")));
    EXPECT_FALSE(linked->IsMoveEnabled());
    EXPECT_EQ(slot, nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("release "), Strings{"linked"});

    // An unlinked node goes at once; a work left behind is reported.
    CTaskInfo* unlinkedSlot = nullptr;
    CTaskInfo* unlinked = MakeTask(&unlinkedSlot, "unlinked", 0);
    unlinked->SetReleaseCallback(NullRelease);
    capture.Clear();
    // Fetched before the node goes: NullRelease leaves the work allocated, and afterwards this
    // pointer is the one way left to delete it.
    ScriptWork* work = Work(unlinked);
    ReleaseTask(unlinked, SRCLOC);
    EXPECT_EQ(unlinkedSlot, nullptr);
    EXPECT_TRUE(capture.Contains(text::Cp932("ワークメモリが開放されていないようです。")));
    delete work;
}

TEST_F(TaskUtilityTest, ControllerCallsRefuseOtherThreads) {
    CTaskInfo* task = Add(nullptr, "t", 0, true, 1);
    CTaskInfo* unlinked = MakeTask(nullptr, "u", 0);
    unlinked->SetOwnerSlot(nullptr);
    // Each field starts with a value other than the one expected of a refusal (1 for pointers,
    // true for flags, S_OK for results), so a call that left its field untouched could not pass.
    struct Results {
        CTaskInfo* created = reinterpret_cast<CTaskInfo*>(1);
        bool changed = true;
        CTaskInfo* previous = reinterpret_cast<CTaskInfo*>(1);
        HRESULT added = S_OK, removed = S_OK;
        CEsMosaicArea* areas = reinterpret_cast<CEsMosaicArea*>(1);
        bool main = true;
    } r;
    auto* texture = reinterpret_cast<CVTexture*>(0x10);
    std::thread other([&] {
        CTaskInfo* slot = nullptr;
        r.created = CreateTask(&slot, "x");
        LinkTask(nullptr, unlinked);
        r.changed = ChangeDrawPriority(task, 9);
        r.previous = RequestRootTask(unlinked);
        r.added = AddCaptureTarget(texture);
        r.removed = RemoveCaptureTarget(texture);
        r.areas = GetMosaicAreas();
        ReleaseTask(task, SRCLOC);
        r.main = IsMainThread();
    });
    // The results are written without a lock; joining makes them readable here.
    other.join();
    EXPECT_EQ(r.created, nullptr);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.previous, nullptr);
    EXPECT_EQ(r.added, HR_REFUSED);
    EXPECT_EQ(r.removed, HR_REFUSED);
    EXPECT_EQ(r.areas, nullptr);
    EXPECT_FALSE(r.main);
    EXPECT_TRUE(IsMainThread());
    // Nothing changed.
    EXPECT_FALSE(unlinked->IsLinked());
    EXPECT_EQ(GetPendingRootTask(), nullptr);
    EXPECT_EQ(task->GetDrawPriority(), 1u);
    EXPECT_TRUE(task->IsMoveEnabled());
    // S_FALSE means the texture was not on the list, so the refused add left nothing behind.
    EXPECT_EQ(RemoveCaptureTarget(texture), S_FALSE);
    int errors = 0;
    for (const auto& line : capture.Lines())
        errors += line.text.find(": error") != std::string::npos;
    // Eight of the nine calls in the thread report one error each; IsMainThread just answers
    // false.
    EXPECT_EQ(errors, 8);
    ReleaseTask(unlinked, SRCLOC);
}

TEST_F(TaskUtilityTest, FinishTaskRunsTheReleaseNowAndKeepsTheNodeLinked) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* t = Add(nullptr, "t", 0, true, 0, &slot);
    ASSERT_TRUE(Frame());
    Journal().clear();
    FinishTask(t);
    // JournalRelease writes its line first and then deletes the work, whose destructor writes the
    // second.
    EXPECT_EQ(Journal(), (Strings{"release t", "free t"}));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(t->GetWork(), nullptr);
    // The node stays in the ring until the frame ends, so the frame may still call its functions.
    // ScriptMove and ScriptDraw would use the work pointer, which is null by now.
    EXPECT_EQ(t->GetMoveFunc(), &NullMove);
    EXPECT_EQ(t->GetDrawFunc(), &NullDraw);
    EXPECT_TRUE(t->IsLinked());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(GetRootTask()->NextInRing(), GetRootTask());
}

// A work that holds the slots of its child and of a task elsewhere.
class SlotWork : public ScriptWork {
public:
    // Both slots lie inside the work's own memory and vanish when the work is deleted.
    CTaskInfo* child = nullptr;
    CTaskInfo* elsewhere = nullptr;
};

TEST_F(TaskUtilityTest, SlotsInsideAFinishedWorkAreForgottenAndOthersStillCleared) {
    CTaskInfo* parentSlot = nullptr;
    CTaskInfo* parent = CreateTask(&parentSlot, "parent");
    // Built by hand because MakeTask attaches a plain ScriptWork, which has no slots inside.
    CTaskWorkAlloc<SlotWork> alloc;
    auto* work = static_cast<SlotWork*>(AttachWork(parent, JournalRelease, alloc));
    work->name = "parent";
    parent->SetMoveFunc(ScriptMove, nullptr);
    ASSERT_EQ(parent->Enable(), S_OK);
    LinkTask(nullptr, parent);
    // What decides is where a slot lies, not where its task hangs. The slots of inner and box are
    // in the work, although box is added without a parent; grandchild descends from the finished
    // task but has its slot on the test's stack.
    CTaskInfo* inner = Add(parent, "inner", 0, false, 0, &work->child);
    CTaskInfo* box = Add(nullptr, "box", 0, false, 0, &work->elsewhere);
    CTaskInfo* outside = nullptr;
    CTaskInfo* grandchild = Add(inner, "grandchild", 0, false, 0, &outside);
    ASSERT_EQ(inner->GetOwnerSlot(), &work->child);
    ASSERT_TRUE(Frame());

    FinishTask(parent);
    // The slot went with the work; ending the child must not write to it.
    EXPECT_EQ(inner->GetOwnerSlot(), nullptr);
    EXPECT_EQ(box->GetOwnerSlot(), nullptr);
    EXPECT_EQ(grandchild->GetOwnerSlot(), &outside);
    ASSERT_TRUE(Frame());
    // Box outlives the parent. Ending it must not write through the slot that was freed with the
    // work.
    EndTask(box);
    EXPECT_EQ(outside, nullptr);
    EXPECT_EQ(parentSlot, nullptr);
}

TEST_F(TaskUtilityTest, VisibilityRunningAndSteps) {
    CTaskInfo* t = Add(nullptr, "t", 0, true);
    ASSERT_TRUE(Frame());
    SetTaskVisible(t, false);
    ASSERT_TRUE(Frame());
    // Hiding stops the draw calls; the task keeps moving.
    EXPECT_EQ(Lines("move "), Strings{"t"});
    EXPECT_EQ(Lines("draw "), Strings{});
    SetTaskVisible(t, true);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("draw "), Strings{"t"});

    // A step queued behind AdvanceStep runs one frame later.
    t->SetMoveFunc(AdvanceStep, ScriptMove);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), Strings{});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), Strings{"t"});

    t->SetResident();
    // Stopping clears every flag, the resident one included, so the next frame releases the task.
    EXPECT_EQ(SetTaskRunning(t, false), S_OK);
    EXPECT_EQ(t->Flags(), 0u);
    EXPECT_EQ(SetTaskRunning(nullptr, true), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("release "), Strings{"t"});
}

TEST_F(TaskUtilityTest, TaskLevelsAndFrameState) {
    struct Case {
        std::int32_t level;
        bool ok;
        std::int32_t after;
    };
    // The cases build on each other: 8 and -1 are refused and leave the 7 set before them. Levels
    // 0 and 7 are the accepted ends.
    for (const Case c : {Case{0, true, 0}, Case{7, true, 7}, Case{8, false, 7}, Case{-1, false, 7},
                         Case{3, true, 3}}) {
        EXPECT_EQ(SetTaskLevel(c.level), c.ok) << c.level;
        EXPECT_EQ(GetTaskLevel(), c.after) << c.level;
    }
    // The mark lasts for one frame and is gone once that frame has run.
    MarkFrame(true);
    EXPECT_TRUE(controller.GetFrameMark());
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(controller.GetFrameMark());
    EXPECT_EQ(GetMosaicAreas(), reinterpret_cast<CEsMosaicArea*>(&device.frameAreas));
}

TEST_F(TaskUtilityTest, WorkLeftAfterReleaseIsReported) {
    CTaskInfo* t = Add(nullptr, "leaky", 0);
    // Makes the release at the frame end leave the work attached, which is what gets reported. The
    // test deletes the work itself.
    t->SetReleaseCallback(NullRelease);
    ScriptWork* work = Work(t);
    EndTask(t);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(capture.Contains(text::Cp932("タスクワークが開放されていないようです。")));
    EXPECT_TRUE(capture.Contains("Name=\"leaky\""));
    delete work;

    CTaskInfo* other = Add(nullptr, "other", 0);
    EXPECT_TRUE(ReleaseTaskWork(other));
    // The callback is swapped for NullRelease so that the release at the frame end does not run it
    // a second time.
    EXPECT_EQ(other->GetReleaseCallback(), &NullRelease);
    EXPECT_TRUE(ReleaseTaskWork(nullptr));
}

TEST_F(TaskUtilityTest, DeleteWorkAndEndEndsTheTask) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* t = Add(nullptr, "t", 0, false, 0, &slot);
    // Replaces JournalRelease, so no release line appears. The callback deletes the work and ends
    // the task, which empties the slot without a frame.
    t->SetReleaseCallback(DeleteWorkAndEnd);
    Journal().clear();
    ReleaseTaskWork(t);
    EXPECT_EQ(Journal(), Strings{"free t"});
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(IsTaskAlive(t));
}

}  // namespace

}  // namespace talvenia::engine
