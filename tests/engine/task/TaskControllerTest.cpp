/*
 * Runs the task controller frame by frame and reads what happened from a journal of move, draw and
 * release lines, with a fake input, a fake device and recording hooks around it. Most tests build
 * a tree with Add, run one frame so that the new nodes take part in moves, then change a node or
 * script its work and run the frame under test. Disable only marks a node; a later frame takes it
 * out and releases it. A frame that returns false is then judged by its exit class or fatal code,
 * or by the absence of both.
 */
#include "engine/task/TaskController.h"

#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace tasktest;
using Strings = std::vector<std::string>;

class TaskControllerTest : public ::testing::Test, public ControllerFixture {
protected:
    // Runs a frame and clears the journal before it.
    bool Frame() {
        // Only the journal is cleared here, so Lines() shows the latest frame alone. Messages()
        // keeps growing, and tests that read it clear it themselves.
        Journal().clear();
        return controller.RunFrame();
    }
    // Gathers reports over all frames of a test, unlike the journal, so the looping tests clear it
    // just before the frame they judge.
    fixtures::ReportCapture capture;
};

TEST_F(TaskControllerTest, MovesInTreeOrderAndDrawsInDrawPriorityOrder) {
    // The arguments after the name are move priority, whether the task draws, and draw priority.
    // Lower numbers go first and ties keep link order: the top level moves as b (3), a (5), c (5),
    // and the draw pass runs a1 (0), b (1), a (2), c (2) whatever the depth in the tree. a2 asks
    // for no drawing and is missing there.
    CTaskInfo* a = Add(nullptr, "a", 5, true, 2);
    Add(nullptr, "b", 3, true, 1);
    Add(nullptr, "c", 5, true, 2);
    // Children keep link order whatever their priority, after their parent.
    Add(a, "a1", 9, true, 0);
    Add(a, "a2", 1);
    EXPECT_TRUE(Frame());
    // Linked before the frame: not moved in it, drawn in it.
    EXPECT_EQ(Lines("move "), Strings{});
    EXPECT_EQ(Lines("draw "), (Strings{"a1", "b", "a", "c"}));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), (Strings{"b", "a", "a1", "a2", "c"}));
    // One input feed, one device prepare and one clear of the areas for each of the two frames run
    // so far.
    EXPECT_EQ(input.feeds, 2);
    EXPECT_EQ(device.prepares, 2);
    EXPECT_EQ(device.frameAreas.clears, 2);
}

TEST_F(TaskControllerTest, TaskLinkedDuringAFrameFirstMovesInTheNext) {
    CTaskInfo* spawner = Add(nullptr, "spawner");
    EXPECT_TRUE(Frame());
    // The script takes itself off the work once both nodes are linked; otherwise each later frame
    // would link two more and the lists below would not hold.
    Work(spawner)->move = [this](CTaskInfo* self) {
        Add(self, "child", 0, true);
        Add(nullptr, "top", 0, true);
        Work(self)->move = nullptr;
        return TaskResult::Continue;
    };
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), Strings{"spawner"});
    // Both nodes were linked while the move pass was running and still sat it out, but the draw
    // pass of the same frame already has them.
    EXPECT_EQ(Lines("draw "), (Strings{"child", "top"}));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), (Strings{"spawner", "child", "top"}));
}

TEST_F(TaskControllerTest, RepeatRunsAgainUpToTheLimit) {
    struct Case {
        const char* what;
        int repeatsBeforeContinue;  // -1: always repeat
        // The move disables its own node before it asks for a repeat. That stops the repeating
        // after a single move and is no error, so the frame still returns true.
        bool disableOnRepeat;
        int wantMoves;
        bool wantFrame;
        std::vector<std::uint32_t> wantExit;
    };
    const Case cases[] = {
        {"five repeats", 5, false, 6, true, {}},
        {"always", -1, false, 3000, false, {1}},
        {"repeat after disabling itself", -1, true, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear leaves the controller without a root, so Init has to follow before GetRootTask()
        // can be used, and the new root is given its move function again.
        controller.Clear();
        controller.Init(&input, &device);
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        hooks.exitClasses.clear();
        CTaskInfo* t = Add(nullptr, "rep");
        ASSERT_TRUE(Frame());
        Work(t)->move = [c](CTaskInfo* self) {
            if (c.disableOnRepeat) {
                EXPECT_EQ(self->Disable(), S_OK);
            }
            // The count already includes the running call and starts from zero, as the frame above
            // did not move the new node. With 5 repeats, calls 1 to 5 ask for another run and call
            // 6 continues, which makes the 6 moves wanted.
            const int n = Work(self)->moves;
            return c.repeatsBeforeContinue >= 0 && n > c.repeatsBeforeContinue
                       ? TaskResult::Continue
                       : TaskResult::Repeat;
        };
        capture.Clear();
        EXPECT_EQ(Frame(), c.wantFrame);
        EXPECT_EQ(static_cast<int>(Lines("move ").size()), c.wantMoves);
        EXPECT_EQ(hooks.exitClasses, c.wantExit);
        EXPECT_EQ(capture.Contains(text::Cp932("過剰な繰り返し実行が発生しました。")),
                  !c.wantFrame);
        if (!c.wantFrame) {
            // The root is top-level task 0.
            EXPECT_TRUE(capture.Contains("Count=1\nName=\"rep\"\nContinue=3000\n"));
        }
    }
}

TEST_F(TaskControllerTest, FailingResultsEndTheFrame) {
    struct Case {
        const char* what;
        TaskResult move, draw;
        std::vector<std::uint32_t> wantExit;
    };
    // Exit ends the program without an exit class only when it comes from a move. From a draw it
    // records class 15, as do Error, the unknown value 7 and a Repeat from a draw, since only
    // moves may repeat.
    const Case cases[] = {
        {"move exit", TaskResult::Exit, TaskResult::Continue, {}},
        {"move error", TaskResult::Error, TaskResult::Continue, {15}},
        {"move unknown", TaskResult{7}, TaskResult::Continue, {15}},
        {"draw exit", TaskResult::Continue, TaskResult::Exit, {15}},
        {"draw repeat", TaskResult::Continue, TaskResult::Repeat, {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.Init(&input, &device);
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
        hooks.exitClasses.clear();
        CTaskInfo* t = Add(nullptr, "t", 0, true);
        // The scripts are set after this frame because a new node already draws in its first one;
        // a failing draw script set earlier would end this frame instead.
        ASSERT_TRUE(Frame());
        Work(t)->move = [c](CTaskInfo*) { return c.move; };
        Work(t)->draw = [c](CTaskInfo*) { return c.draw; };
        EXPECT_FALSE(Frame());
        EXPECT_EQ(hooks.exitClasses, c.wantExit);
    }
}

TEST_F(TaskControllerTest, EndedSubtreeIsDisabledInTheSamePassAndReleasedChildrenFirst) {
    CTaskInfo* ender = Add(nullptr, "ender", 0);
    // Owner slots hold the address of a node for as long as it lives. They go back to null with
    // the node, which is how the test sees that node and child are gone.
    CTaskInfo* slot = nullptr;
    CTaskInfo* node = Add(nullptr, "node", 1, true, 0, &slot);
    CTaskInfo* childSlot = nullptr;
    CTaskInfo* child = Add(node, "child", 0, true, 0, &childSlot);
    Add(child, "grand1", 0, true);
    Add(child, "grand2", 0, true);
    Add(node, "child2");
    ASSERT_TRUE(Frame());

    // ender has move priority 0 and runs before node with 1, so the disable lands in the middle of
    // the move pass, ahead of the subtree's turn. Nothing under node may move after that.
    Work(ender)->move = [node](CTaskInfo*) {
        EXPECT_EQ(node->Disable(), S_OK);
        return TaskResult::Continue;
    };
    Messages().clear();
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), Strings{"ender"});
    EXPECT_EQ(Lines("draw "), Strings{});  // draw links left in the move pass
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(childSlot, nullptr);
    // Each subtree is emptied before its top: grand1 and grand2 go before child, then child2, and
    // node is last. Siblings go in link order.
    EXPECT_EQ(Lines("release "), (Strings{"grand1", "grand2", "child", "child2", "node"}));
    // Each release callback freed its work before the next node went.
    EXPECT_EQ(Journal().back(), "free node");
    EXPECT_EQ(GetRootTask()->NextInRing(), ender);
    // Released nodes are unlinked first: no message 3 reaches the parent.
    for (const Message& m : Messages())
        EXPECT_NE(m.code, TaskMessage::ChildReleased) << m.to;
}

TEST_F(TaskControllerTest, RootPushAndPopKeepResidentsAndRestoreSuspendedTasks) {
    Add(nullptr, "t1", 4, true, 3);
    Add(nullptr, "t2", 4);
    Add(nullptr, "t3", 4);
    CTaskInfo* sound = Add(nullptr, "sound", 1);
    Add(sound, "soundChild", 0, true, 1);
    // Only the top-level node is marked resident. Its child stays active with it through the root
    // change.
    sound->SetResident();
    CTaskInfo* oldRoot = GetRootTask();
    ASSERT_TRUE(Frame());

    CTaskInfo* rootSlot = nullptr;
    // The priority of 77 is given to be overwritten: a task that becomes root ends up with move
    // priority 0.
    CTaskInfo* newRoot = MakeTask(&rootSlot, "menu", 77);
    ASSERT_EQ(newRoot->DisableDraw(), S_OK);
    EXPECT_EQ(RequestRootTask(newRoot), nullptr);
    // The request waits until this frame carries it out. t1, t2 and t3 are suspended with the old
    // root, the input layer goes up by one, and sound stays in the ring under the new root.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(GetRootTask(), newRoot);
    EXPECT_EQ(GetRootStackDepth(), 1u);
    EXPECT_EQ(newRoot->GetMovePriority(), 0u);
    EXPECT_EQ(input.layer, 1);
    EXPECT_EQ(hooks.skips, 1);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), (Strings{"menu", "sound", "soundChild"}));
    EXPECT_EQ(Lines("draw "), Strings{"soundChild"});

    // A root that ends while another is suspended causes a pop: menu is released, the old root
    // returns and the input layer goes back down. The skip hook is called for the pop as it was
    // for the push.
    ASSERT_EQ(newRoot->Disable(), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(GetRootTask(), oldRoot);
    EXPECT_EQ(GetRootStackDepth(), 0u);
    EXPECT_EQ(input.layer, 0);
    EXPECT_EQ(hooks.skips, 2);
    EXPECT_EQ(Lines("release "), Strings{"menu"});
    ASSERT_TRUE(Frame());
    // Equal priorities come back in reverse: the stack is walked backwards.
    EXPECT_EQ(Lines("move "), (Strings{"sound", "soundChild", "t3", "t2", "t1"}));
    // t1 draws again as well, behind soundChild, as draw priorities 3 and 1 ask.
    EXPECT_EQ(Lines("draw "), (Strings{"soundChild", "t1"}));

    // The default root ending with nothing suspended ends the program.
    ASSERT_EQ(oldRoot->Disable(), S_OK);
    // False with neither a fatal code nor an exit class is the ordinary end of the program, as
    // opposed to a failure.
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(hooks.fatal.empty());
    EXPECT_TRUE(hooks.exitClasses.empty());
}

TEST_F(TaskControllerTest, TaskEndedWhileSuspendedIsReleasedAtThePop) {
    Add(nullptr, "kept", 0);
    CTaskInfo* ended = Add(nullptr, "ended", 0);
    ASSERT_TRUE(Frame());
    CTaskInfo* newRoot = MakeTask(nullptr, "menu", 0);
    newRoot->SetOwnerSlot(nullptr);
    RequestRootTask(newRoot);
    ASSERT_TRUE(Frame());
    // A suspended node is in no pass that could notice its end. The pop finds it disabled and
    // releases it, after menu, instead of linking it again beside kept.
    ASSERT_EQ(ended->Disable(), S_OK);
    ASSERT_EQ(newRoot->Disable(), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("release "), (Strings{"menu", "ended"}));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), Strings{"kept"});
}

TEST_F(TaskControllerTest, TopLevelTaskRequestedAsRootIsNotAlsoSuspended) {
    Add(nullptr, "other", 0);
    CTaskInfo* promoted = Add(nullptr, "promoted", 0);
    ASSERT_TRUE(Frame());
    RequestRootTask(promoted);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(GetRootTask(), promoted);
    // A ring of one: promoted has left the ring of top-level tasks. Were it also on the stack, the
    // pop would try to bring back a task that had just been released as root.
    EXPECT_EQ(promoted->NextInRing(), promoted);
    ASSERT_EQ(promoted->Disable(), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("release "), Strings{"promoted"});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("move "), Strings{"other"});
}

TEST_F(TaskControllerTest, DeviceLossIsRecoveredInsideTheDraw) {
    struct Case {
        const char* what;
        int lostTests;
        int lostPolls;
        bool thumbnail;  // a capture draw runs first
        int wantDraws;
        std::size_t wantSleeps;
        int wantRecovers;
        int wantResetNotices;
        bool wantLimitReport;
    };
    // With 3 lost polls, recovery is tried 4 times with a sleep of 500 ms between tries; then the
    // reset is announced once and the tasks are drawn again, which makes 2 draws. The limit is 100
    // sleeps: when try 101 fails too, the controller reports it, sends no reset notice and does
    // not draw again.
    const Case cases[] = {
        {"back after three polls", 1, 3, false, 2, 3, 4, 1, false},
        {"still lost after a hundred polls", 1, 101, false, 1, 100, 101, 0, true},
        // Without an end to the polls this would draw and poll for ever.
        {"stays lost", 1000, 100000, false, 1, 100, 101, 0, true},
        {"stays lost in the capture draw", 1000, 100000, true, 1, 100, 101, 0, true},
    };
    CTaskInfo* t = Add(nullptr, "t", 0, true);
    ASSERT_TRUE(Frame());
    auto* thumbnail = reinterpret_cast<CSurface*>(0x20);  // only passed along
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.sleeps.clear();
        device.recovers = device.resetNotices = 0;
        device.lostTests = c.lostTests;
        device.lostPolls = c.lostPolls;
        // In this case the loss is met in the capture draw. Once that has given up, the normal
        // draw is left out as well, hence the single draw wanted.
        if (c.thumbnail) {
            ASSERT_EQ(controller.AddCaptureSurface(thumbnail, nullptr), S_OK);
        }
        // The frame goes on after its draw: an ended task is still released.
        CTaskInfo* ended = Add(nullptr, "ended");
        (void)ended->Disable();  // the state changes either way
        capture.Clear();
        const int before = Work(t)->draws;
        // Giving up on a lost device does not fail the frame: it returns true without a fatal
        // code, so the program can try again in the next frame.
        EXPECT_TRUE(Frame());
        EXPECT_EQ(Work(t)->draws - before, c.wantDraws);
        EXPECT_EQ(device.sleeps.size(), c.wantSleeps);
        for (std::uint32_t ms : device.sleeps)
            EXPECT_EQ(ms, 500u);
        EXPECT_EQ(device.recovers, c.wantRecovers);
        EXPECT_EQ(device.resetNotices, c.wantResetNotices);
        EXPECT_EQ(capture.Contains(text::Cp932("復旧の試行回数が規定値を超えました。")),
                  c.wantLimitReport);
        EXPECT_EQ(Lines("release "), Strings{"ended"});
        EXPECT_TRUE(hooks.fatal.empty());
    }
    // A failing restore ends the frame with its code.
    device.lostTests = 1;
    device.lostPolls = 0;
    device.recover = HR_DEVICE_NOT_RESET;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(hooks.fatal, std::vector<HRESULT>{HR_DEVICE_NOT_RESET});
}

TEST_F(TaskControllerTest, CaptureRequestsServeOneFrame) {
    CTaskInfo* t = Add(nullptr, "t", 0, true);
    std::vector<std::uint32_t> modes;
    Work(t)->draw = [&modes](CTaskInfo*) {
        modes.push_back(GetDrawMode());
        return TaskResult::Continue;
    };
    auto* texture = reinterpret_cast<CVTexture*>(0x10);
    auto* surface = reinterpret_cast<CSurface*>(0x20);
    FakeAreas thumbAreas;
    device.adopted.push_back(&thumbAreas);
    auto* thumb = reinterpret_cast<CEsMosaicArea*>(&thumbAreas);
    // Asking twice for the same texture is accepted, but it is captured once, as the list below
    // shows.
    EXPECT_EQ(AddCaptureTarget(texture), S_OK);
    EXPECT_EQ(AddCaptureTarget(texture), S_OK);
    EXPECT_EQ(controller.AddCaptureSurface(surface, thumb), S_OK);
    EXPECT_EQ(controller.AddCaptureSurface(nullptr, nullptr), E_INVALIDARG);
    ASSERT_TRUE(Frame());
    // The surface request gets a draw of its own in mode 2, ahead of the normal draw in mode 0.
    // The texture request adds no draw. Afterwards the mode is back at 0.
    EXPECT_EQ(modes, (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(device.captured, (std::vector<const void*>{surface, texture}));
    EXPECT_EQ(thumbAreas.copies, 1);
    EXPECT_EQ(GetDrawMode(), 0u);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(device.captured.size(), 2u);

    ASSERT_EQ(AddCaptureTarget(texture), S_OK);
    EXPECT_EQ(RemoveCaptureTarget(texture), S_OK);
    // Removing a target that is no longer waiting is answered with S_FALSE, which still counts as
    // success in SUCCEEDED checks.
    EXPECT_EQ(RemoveCaptureTarget(texture), S_FALSE);
    // A failing copy is reported; the frame goes on.
    ASSERT_EQ(AddCaptureTarget(texture), S_OK);
    device.captureResult = E_FAIL;
    EXPECT_TRUE(Frame());
    EXPECT_EQ(controller.SetDrawMode(4), E_INVALIDARG);
}

TEST_F(TaskControllerTest, TemporaryReleasesRunAfterTheDraw) {
    device.releasePending = true;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(device.releases, 1);
    device.releasePending = true;
    // Unlike a failing capture, a failing release ends the frame, and its code reaches the fatal
    // hook.
    device.releaseResult = E_OUTOFMEMORY;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(hooks.fatal, std::vector<HRESULT>{E_OUTOFMEMORY});
}

TEST_F(TaskControllerTest, MessagesReachRootAndEveryNode) {
    CTaskInfo* a = Add(nullptr, "a", 1);
    Add(a, "a1");
    Add(nullptr, "b", 2);
    // The root gets the recording notify function so that its own place in the order shows up in
    // Messages().
    GetRootTask()->SetNotifyFunc(ScriptNotify);
    Messages().clear();
    EXPECT_EQ(controller.Broadcast(TaskMessage::SettingsApplied, nullptr), S_OK);
    std::vector<std::string> order;
    for (const Message& m : Messages())
        order.push_back(m.to);
    // The root hears first, then the top-level trees by move priority, and inside a tree the
    // children hear before their parent.
    EXPECT_EQ(order, (Strings{"DefaultRootTask", "a1", "a", "b"}));

    Messages().clear();
    int token = 0;
    // The value travels in a ChildReport with a null sender and kind 0. Zero is refused, so the
    // address of a local serves as a non-zero value.
    EXPECT_EQ(controller.SendRootMessage(reinterpret_cast<std::uintptr_t>(&token)), S_OK);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].code, TaskMessage::ChildReport);
    EXPECT_EQ(Messages()[0].report.sender, nullptr);
    EXPECT_EQ(Messages()[0].report.kind, 0u);
    EXPECT_EQ(Messages()[0].report.value, reinterpret_cast<std::uintptr_t>(&token));
    EXPECT_EQ(controller.SendRootMessage(0), E_INVALIDARG);

    // A failing descendant stops the broadcast with its code.
    Work(a)->notify = [](CTaskInfo*, std::uint32_t, void*) { return E_FAIL; };
    Messages().clear();
    // a is a top-level node, and its failing answer does not change the result. The same answer
    // from its child a2 further down does, and ends the walk before a and b are told.
    EXPECT_EQ(controller.Broadcast(TaskMessage::WindowDestroying, nullptr), S_OK);
    CTaskInfo* a2 = Add(a, "a2");
    Work(a2)->notify = [](CTaskInfo*, std::uint32_t, void*) { return E_FAIL; };
    Messages().clear();
    EXPECT_EQ(controller.Broadcast(TaskMessage::WindowDestroying, nullptr), E_FAIL);
    order.clear();
    for (const Message& m : Messages())
        order.push_back(m.to);
    EXPECT_EQ(order, (Strings{"DefaultRootTask", "a1", "a2"}));
}

TEST_F(TaskControllerTest, DeviceWalksVisitEveryNodeAndStopAtAFailure) {
    // Static storage lets the lambda use the list without a capture. The list then outlives the
    // test body, so it is cleared before use.
    static std::vector<std::string> visits;
    visits.clear();
    auto lost = [](CTaskInfo* t) {
        visits.push_back(t->GetName());
        return std::string(t->GetName()) != "fails";
    };
    CTaskInfo* a = Add(nullptr, "a", 1);
    CTaskInfo* a1 = Add(a, "a1");
    ASSERT_EQ(a1->Disable(), S_OK);  // enable flags are not consulted
    for (CTaskInfo* t : {GetRootTask(), a, a1})
        t->SetLostDeviceFunc(lost);
    EXPECT_TRUE(controller.OnDeviceLost());
    // Parents come before their children here, the reverse of the broadcast order, and the walk
    // calls the root a second time at its end.
    EXPECT_EQ(visits, (Strings{"DefaultRootTask", "a", "a1", "DefaultRootTask"}));
    EXPECT_TRUE(controller.OnDeviceReset());

    // Priority 0 puts this node ahead of a, so a walk that stops at the failure never reaches a or
    // a1, nor the root's second call.
    CTaskInfo* f = Add(nullptr, "fails", 0);
    f->SetLostDeviceFunc(lost);
    visits.clear();
    EXPECT_FALSE(controller.OnDeviceLost());
    EXPECT_EQ(visits, (Strings{"DefaultRootTask", "fails"}));
}

TEST_F(TaskControllerTest, ChangeDrawPriorityResortsLinkedTasksOnly) {
    CTaskInfo* a = Add(nullptr, "a", 0, true, 1);
    Add(nullptr, "b", 0, true, 2);
    CTaskInfo* hidden = Add(nullptr, "nodraw", 0);
    // Takes a from draw priority 1 to 3, behind b with 2. The calls refused below concern a node
    // outside the draw list, a null pointer and a disabled node.
    EXPECT_TRUE(ChangeDrawPriority(a, 3));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Lines("draw "), (Strings{"b", "a"}));
    EXPECT_FALSE(ChangeDrawPriority(hidden, 0));
    EXPECT_FALSE(ChangeDrawPriority(nullptr, 0));
    ASSERT_EQ(a->Disable(), S_OK);
    EXPECT_FALSE(ChangeDrawPriority(a, 0));
}

// Does without the fixture, whose controller already has a root. With none, RunFrame is a fatal
// error and LinkTask fails, while Broadcast just answers S_FALSE as there is nobody to tell.
TEST(TaskControllerNoRoot, RunFrameBeforeInitFails) {
    RecordingHooks hooks;
    CTaskController controller;
    EXPECT_FALSE(controller.RunFrame());
    EXPECT_EQ(hooks.fatal, std::vector<HRESULT>{HR_NOT_READY});
    fixtures::ReportCapture capture;
    EXPECT_FALSE(controller.Init(nullptr, nullptr));
    CTaskInfo node;
    EXPECT_FALSE(controller.LinkTask(nullptr, &node));
    EXPECT_EQ(controller.Broadcast(1, nullptr), S_FALSE);
}

TEST_F(TaskControllerTest, ClearReleasesEveryNodeWithItsCallback) {
    CTaskInfo* a = Add(nullptr, "a", 0);
    Add(a, "a1");
    CTaskInfo* pending = MakeTask(nullptr, "pending", 0);
    pending->SetOwnerSlot(nullptr);
    // No frame runs after this request, so the node is neither root nor linked when Clear comes.
    // Clear has to release it too, and does so last.
    RequestRootTask(pending);
    Journal().clear();
    controller.Clear();
    EXPECT_EQ(Lines("release "), (Strings{"a1", "a", "pending"}));
    EXPECT_EQ(device.areaSetsAlive, 0);
    EXPECT_EQ(controller.GetRootTask(), nullptr);
}

}  // namespace

}  // namespace talvenia::engine
