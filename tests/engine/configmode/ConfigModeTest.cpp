// The configuration screen over a scene root, driven frame by frame: the
// opening and the closing step, the animations, the keys and questions,
// the live and applied values, the pages and the pictures.
#include "engine/configmode/ConfigMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../dialog/DialogFixture.h"
#include "../settings/SettingsFixture.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/graphics/ScreenCopy.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SaveState.h"
#include "engine/save/SystemInfFile.h"
#include "engine/settings/SettingsSheet.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFItem.h"
#include "engine/ui/UIFRadio.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "platform/dialog/DialogScript.h"
#include "platform/window/Window.h"

namespace talvenia::engine {

namespace {

using namespace configmode;

// Each test opens the screen over the root that DialogFixture sets up, moves it on with explicit
// frames, and reads the work objects directly. State numbers recur throughout: 5 is idle, 2 the
// opening, 7 and 9 a page leaving and coming in, 17 to 19 the fade out. The screen is reached
// through the current root, so Screen() has an answer only while the configuration host is that
// root.
class ConfigModeTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        g_SystemInf.SetUiAnimation(true);
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetHeavyEffects(0);  // the blur only in the pictures
        g_SystemInf.SetConfirm(9, false);
        SetSaveFolderPath(saves_.path().string() + "/");
        dialog::SetDialogScript("");
        SSettingsSheetHooks hooks;
        // The hook captures this, so it must not outlive the fixture object; TearDown replaces it
        // with empty hooks.
        hooks.input = [this] { return &input_binder_; };
        SetSettingsSheetHooks(hooks);
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown.
        ASSERT_EQ(CreateScreenCopyTexture(), S_OK);
        // The atlas must be in place before a test opens the screen. The load test overwrites this
        // same member with empty data to make loading fail.
        WriteMember("wnd", "Config.4ag", fixtures::ConfigPicture().Build());
    }
    void TearDown() override {
        SetConfigFullScreenOnly(nullptr);
        SetSettingsSheetHooks({});
        dialog::SetDialogScript("");
        // A test may finish with the screen still open. Ending the mode here keeps it from
        // reaching into the next test, and the check skips tests that closed the screen or ended
        // the mode through the shutdown broadcast.
        if (IsConfigurationMode())
            EndConfigurationMode();
        DeleteScreenCopyTexture();
        // The base goes last, mirroring SetUp, so that this class's own parts are taken down while
        // the base environment still stands.
        DialogFixture::TearDown();
    }

    // Null when there is no root or when the root carries another kind of work, since dynamic_cast
    // on a pointer gives null on a mismatch. This is how a test sees that no screen was made.
    CTWork_ConfigInter* Inter() {
        CTaskInfo* root = GetRootTask();
        return root != nullptr ? dynamic_cast<CTWork_ConfigInter*>(root->GetWork()) : nullptr;
    }
    // Goes from the host to its child. Null is a normal answer while the child does not exist or
    // has no work yet, so Open can poll this frame by frame.
    CTWork_ConfigMode* Screen() {
        CTWork_ConfigInter* inter = Inter();
        CTWork_ConfigMode* w = nullptr;
        if (inter == nullptr || inter->screen == nullptr ||
            Failed(GetConfigModeWork(inter->screen, &w)))
            return nullptr;
        return w;
    }
    // Opens the screen and runs it to the state wanted (5: idle).
    CTWork_ConfigMode* Open(std::uint8_t* mouse, std::uint32_t until = 5) {
        // Remembered before the start, because the host takes over as root. Closed() later
        // compares against this very task.
        scene_ = GetRootTask();
        EXPECT_EQ(StartConfigScreen(mouse), S_OK);
        EXPECT_GT(FramesUntil([&] { return Screen() != nullptr && Screen()->state == until; }), 0);
        return Screen();
    }
    CTWork_ConfigMode* Open() { return Open(&mouse_); }
    // Frames until the state.
    void RunTo(std::uint32_t state) {
        // The condition reads Screen() without a null check, so the screen must stay open until
        // the state is reached. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        ASSERT_GT(FramesUntil([&] { return Screen()->state == state; }), 0);
    }
    // Runs two frames for one span of time. Tests that count frames between states have to count
    // both.
    void Elapse(std::uint32_t ms) {
        Frame(ms);
        Frame(0);
    }
    // The screen counts as closed once the root is again the task that Open stored, which covers
    // the closing animation as well as the removal of the host.
    void Closed() {
        ASSERT_GT(FramesUntil([&] { return GetRootTask() == scene_; }), 0);
    }
    // The question on screen once it waits, and its message.
    CTWork_QueryDialog* Question(CTWork_ConfigMode* w) {
        // The lookup goes through two tasks: the one in w->dialog, whose work holds the message,
        // and its body, whose work is the actual dialog. Either may not exist yet, so q is cleared
        // at each try and the wait goes on until the dialog reaches state 4.
        CTWork_QueryDialog* q = nullptr;
        question_.clear();
        FramesUntil([&] {
            CTWork_QueryDialogEs* es = nullptr;
            q = nullptr;
            if (w->dialog == nullptr || Failed(GetTaskWork(w->dialog, &es)))
                return false;
            question_ = es->ask.message;
            return es->body != nullptr && Succeeded(GetTaskWork(es->body, &q)) &&
                   q->GetState() == 4;
        });
        return q;
    }
    void Answer(bool yes) {
        // Waiting through Question first ensures that the click lands on a dialog that has reached
        // its waiting state, not on one still being built.
        CTWork_QueryDialog* q = Question(Screen());
        ASSERT_NE(q, nullptr);
        const auto b = yes ? CTWork_QueryDialog::kYes : CTWork_QueryDialog::kNo;
        Notify(q->GetPanel(), q->GetButton(b).item, GsUIF::kNotifyClicked);
    }
    // A bar of the page moved to value, as the widget reports it.
    static void Scroll(CTWork_ConfigMode* w, ConfigItemRecord& r, std::int32_t value) {
        // The value is set first and then reported to the root, so the screen's handler finds the
        // widget and the notification in agreement.
        ASSERT_EQ(SetScrollValue(&r, value), S_OK);
        GsUIF::SValueNotify n{};
        n.code = GsUIF::kNotifyPosition;
        n.item = r.item;
        n.value = value;
        w->root->SendMessage(GsUIF::kMsgNotify, &n);
    }
    static void Decide(CTWork_ConfigMode* w, GsUIF::CItem* item) {
        Notify(w->root, item, GsUIF::kNotifyDecide);
    }
    // A key pressed for one frame and let go in the next, through the widget
    // tree as the main loop feeds it (other keys held throughout).
    void Tap(std::uint32_t key, std::uint32_t held = 0) {
        const std::int32_t wheel = 0;
        GsUIF::SInputFrame in;
        in.pressed = in.repeat = key;  // a press is its own first repeat
        in.held = held | key;
        // The widget tree gets the input first, then Press runs the frame with the same keys. The
        // second half sends the release, so the next Tap of the same key counts as a new press.
        ASSERT_TRUE(GsUIF::g_UIControl.FeedInput(&in, &wheel));
        Press(key, held);
        in = GsUIF::SInputFrame{};
        in.released = key;
        in.held = held;
        ASSERT_TRUE(GsUIF::g_UIControl.FeedInput(&in, &wheel));
        Press(0, held);
    }
    static ConfigItemRecord& Basic(CTWork_ConfigMode* w, std::uint16_t id) {
        // Takes the item id, not the record index, and subtracts the first id. The cast is
        // unchecked, so this may be used only while the basic page is the one shown.
        return static_cast<CConfigModePgae_Basic*>(w->page.get())->Record(id - kFirstPageItem);
    }

    // Declared first, so it is destroyed after the other members of this class.
    const fixtures::ScopedReset reset_{ResetSaveState};
    fixtures::TempDir saves_;
    RecordingInput input_binder_;
    // Open() hands out the address of this byte and the screen writes to it when it closes, so it
    // lives in the fixture and not in a test's local scope.
    std::uint8_t mouse_ = 0;
    CTaskInfo* scene_ = nullptr;
    std::string question_;
};

// Entry and the closing step.

TEST_F(ConfigModeTest, APendingRootSwitchIsRefusedAndNothingIsMade) {
    // No owner slot: the task outlives this frame of the stack.
    CTaskInfo* n = CreateTask(nullptr, "other");
    ASSERT_NE(n, nullptr);
    (void)n->Enable();
    (void)RequestRootTask(n);
    // The request has been made but not yet carried out, since no frame has run. The start must be
    // refused here, and the frame below shows that the earlier request still wins.
    EXPECT_EQ(StartConfigScreen(&mouse_), HR_BUSY);
    Frame(16);
    EXPECT_EQ(GetRootTask(), n);
    EXPECT_EQ(Inter(), nullptr);
}

// The volume is changed behind the screen's back, so nothing counts as changed and no question
// comes up, yet the backup must still be restored. The path is 26, 27, 17, 18, 19.
TEST_F(ConfigModeTest, CancelAtOnceAsksNothingFadesOutAndResumesTheCaller) {
    const std::uint32_t volume = g_SystemInf.GetVolume(0);
    CTWork_ConfigMode* w = Open(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mouseMode, 0);
    EXPECT_TRUE(IsConfigurationMode());
    g_SystemInf.SetVolume(0, 3);  // the backup goes back in
    Press(kKeyCancel);
    EXPECT_EQ(w->state, 26u);
    Frame(0);
    EXPECT_EQ(w->state, 27u);
    EXPECT_EQ(w->dialog, nullptr);
    Frame(0);
    EXPECT_EQ(w->state, 17u);
    EXPECT_EQ(g_SystemInf.GetVolume(0), volume);
    EXPECT_FALSE(IsConfigurationMode());
    Frame(0);  // 17: time 0
    for (int i = 0; i < 3; ++i)
        Elapse(50);
    EXPECT_EQ(w->state, 18u);
    // After 150 of 200 ms the integer division gives 150 * 255 / 200 = 191, so the opacity is 64.
    // The next 60 ms bring the total to 210, past the end of the fade.
    EXPECT_EQ(w->screenOpacity, 255 - 150 * 255 / 200);
    Elapse(60);
    EXPECT_EQ(w->state, 19u);
    Closed();
}

// The settings key both closes the screen and counts as keyboard use, so the byte goes from 1 to
// 0. The right click does the opposite: it also closes, but leaves mouse mode on.
TEST_F(ConfigModeTest, TheCallersByteIsTheStartingModeAndReceivesTheLastOne) {
    mouse_ = 1;
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mouseMode, 1);
    Press(kKeySettings);  // a key: mouse mode off
    EXPECT_EQ(w->mouseMode, 0);
    Closed();
    EXPECT_EQ(mouse_, 0);
    mouse_ = 0;
    w = Open();
    Press(kKeyRightClick);
    Closed();
    EXPECT_EQ(mouse_, 1);
}

TEST_F(ConfigModeTest, TheHostEndsTwoFramesAfterItsChildAndTheCallerRunsInTheNext) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    CTWork_ConfigInter* inter = Inter();
    CTaskInfo* host = GetRootTask();
    // Ends the child directly, without the closing states, so that only the host's own reaction is
    // counted in the frames below.
    DisableTask(inter->screen);
    Frame(0);  // frame n: the child is found finished
    EXPECT_TRUE(IsTaskAlive(host));
    Frame(0);  // n + 1: the follow-up is installed
    EXPECT_TRUE(IsTaskAlive(host));
    EXPECT_EQ(GetRootTask(), host);
    Frame(0);  // n + 2: disabled, popped at the frame's end
    EXPECT_EQ(GetRootTask(), scene_);
}

TEST_F(ConfigModeTest, FinishingDisablesAndAnswersTheNormalStatus) {
    CTaskInfo* slot = nullptr;
    CTaskInfo* n = CreateTask(&slot, "");
    (void)n->Enable();
    // The second round calls it on a task that is already disabled, so finishing has to be
    // repeatable with the same answer.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ConfigInterFinish(n), TaskResult::Continue);
        EXPECT_FALSE(IsTaskAlive(n));
    }
    ReleaseTask(n, SRCLOC);
}

// Three different refusals: no task at all, a task without work, and a task with work of another
// type. Only the last is checked for a log entry, which names the type that was found.
TEST_F(ConfigModeTest, TheWorkCastsRefuseWrongNodes) {
    CTWork_ConfigMode* w = nullptr;
    EXPECT_EQ(GetConfigModeWork(nullptr, &w), E_INVALIDARG);
    CTaskInfo* slot = nullptr;
    CTaskInfo* n = CreateTask(&slot, "");
    EXPECT_EQ(GetConfigModeWork(n, &w), HR_NOT_READY);
    CTaskWorkAlloc<CTWork_ConfigInter> alloc;
    ASSERT_NE(AttachWork(n, ReleaseWorkCallback, alloc), nullptr);
    capture_.Clear();
    EXPECT_EQ(GetConfigModeWork(n, &w), HR_BAD_TASK_WORK);
    EXPECT_TRUE(capture_.Contains("bad cast : from \"CTWork_ConfigInter\""));
    ReleaseTask(n, SRCLOC);
}

TEST_F(ConfigModeTest, AStateOutsideTheTableIsRefused) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    // A refused state must leave the current one untouched, or the screen would drop out of idle.
    EXPECT_EQ(w->SetState(30), E_INVALIDARG);
    EXPECT_EQ(w->state, 5u);
}

// Animations.

TEST_F(ConfigModeTest, TheOpeningFollowsItsCurves) {
    CTWork_ConfigMode* w = Open(&mouse_, 2);
    ASSERT_NE(w, nullptr);
    Frame(0);  // the frame counted as zero
    Elapse(100);
    // Checked with ASSERT because the curve values below hold only at exactly 100 ms. The opacity
    // there is half of 255, rounded down to 127.
    ASSERT_EQ(w->time, 100u);
    EXPECT_EQ(w->page->GetOffsetX(), -8);
    EXPECT_EQ(w->screenOpacity, 127);
    EXPECT_EQ(w->page->GetOpacity(), 127);
    EXPECT_EQ(w->headerY, -5);
    EXPECT_EQ(w->frameY, 5);
    Elapse(100);  // 200 > 199: the end
    EXPECT_EQ(w->state, 3u);
    EXPECT_EQ(w->page->GetOffsetX(), 0);
    EXPECT_EQ(w->screenOpacity, 255);
    EXPECT_EQ(w->headerY, 0);
    EXPECT_EQ(w->frameY, 0);
}

// The leaving and the incoming page mirror each other at 50 ms: opacity 128 going out and 127
// coming in, which add up to 255. The sign of the offset depends on the direction, so going left
// gives 11 and -3 where going right gave -11 and 3.
TEST_F(ConfigModeTest, PagesLeaveAndComeInAlongTheirCurves) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Press(kKeyPageRight);
    EXPECT_EQ(w->state, 6u);
    // The index changes with the key press, before the old page has moved. It names the page being
    // headed for, not the one still on screen.
    EXPECT_EQ(w->pageIndex, 1u);
    Frame(0);  // 6
    ASSERT_EQ(w->state, 7u);
    Elapse(50);
    EXPECT_EQ(w->page->GetOffsetX(), -11);
    EXPECT_EQ(w->page->GetOpacity(), 128);
    Elapse(60);
    RunTo(9);
    Frame(0);  // the frame counted as zero
    Elapse(50);
    EXPECT_EQ(w->page->GetOffsetX(), 3);
    EXPECT_EQ(w->page->GetOpacity(), 127);
    RunTo(5);
    EXPECT_EQ(w->locked, 0);
    EXPECT_FALSE(w->root->IsDisabled());
    // And back: out to the right, in from the left.
    Press(kKeyPageLeft);
    Frame(0);
    ASSERT_EQ(w->state, 12u);
    Elapse(50);
    EXPECT_EQ(w->page->GetOffsetX(), 11);
    RunTo(14);
    Frame(0);
    Elapse(50);
    EXPECT_EQ(w->page->GetOffsetX(), -3);
}

TEST_F(ConfigModeTest, FastForwardOrNoInterfaceAnimationEndsEveryAnimationAtOnce) {
    // The first round holds the fast-forward key with animations on, the second turns animations
    // off and holds nothing. Both have to skip in the same way.
    for (const bool ff : {true, false}) {
        SCOPED_TRACE(ff);
        g_SystemInf.SetUiAnimation(ff);
        const std::uint32_t held = ff ? kKeyFastForward : 0;
        CTWork_ConfigMode* w = Open(&mouse_, 2);
        ASSERT_NE(w, nullptr);
        // No new key is pressed, only the held one passed on, so the skip cannot come from the
        // rule that a new key ends the opening.
        Press(0, held);
        EXPECT_EQ(w->state, 3u);
        EXPECT_EQ(w->screenOpacity, 255);
        RunTo(5);
        Press(kKeyPageRight, held);
        Press(0, held);  // 6 skips to 8
        EXPECT_EQ(w->state, 8u);
        Press(0, held);
        EXPECT_EQ(w->page->GetOffsetX(), 0);
        EXPECT_EQ(w->page->GetOpacity(), 255);
        Press(0, held);
        EXPECT_EQ(w->state, 10u);
        RunTo(5);
        Press(kKeyCancel, held);
        Closed();
        // Put back in each round, so a later round starts from the setting that SetUp made.
        g_SystemInf.SetUiAnimation(true);
    }
}

TEST_F(ConfigModeTest, AnyNewKeyEndsTheOpening) {
    CTWork_ConfigMode* w = Open(&mouse_, 2);
    ASSERT_NE(w, nullptr);
    Press(GsUIF::kCmdDecide);
    EXPECT_EQ(w->state, 3u);
    // The key moves the clock to its end value as well as changing the state.
    EXPECT_EQ(w->time, kOpenMs);
}

// Keys and questions.

TEST_F(ConfigModeTest, TheDiscardKeysAskOnlyWhenSomethingChanged) {
    // Each key gets its own opening. The question is first answered with no, which must return to
    // an idle, enabled screen with the change still pending, so the second press asks again and
    // yes closes it.
    for (const std::uint32_t key : {kKeyRightClick, kKeyCancel, kKeySettings}) {
        SCOPED_TRACE(key);
        CTWork_ConfigMode* w = Open();
        ASSERT_NE(w, nullptr);
        Scroll(w, Basic(w, 12), 30);
        EXPECT_EQ(w->changed, 1);
        Press(key);
        Frame(0);
        EXPECT_EQ(w->state, 27u);
        EXPECT_NE(w->dialog, nullptr);
        Answer(false);
        RunTo(5);
        EXPECT_FALSE(w->root->IsDisabled());
        Press(key);
        Answer(true);
        Closed();
    }
}

TEST_F(ConfigModeTest, PageKeysStopAtTheEnds) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Press(kKeyPageLeft);
    // At the first page the key does not even start a leaving animation, so the state is still 5
    // right after the press. The same holds for the right key on page 3.
    EXPECT_EQ(w->state, 5u);
    EXPECT_EQ(w->pageIndex, 0u);
    for (std::uint32_t p = 1; p < 4; ++p) {
        Decide(w, w->tabs[p].item);
        RunTo(5);
        EXPECT_EQ(w->pageIndex, p);
    }
    Press(kKeyPageRight);
    EXPECT_EQ(w->state, 5u);
    EXPECT_EQ(w->pageIndex, 3u);
}

TEST_F(ConfigModeTest, TabsAndButtonsFormOneRing) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    const std::uint32_t ring[8] = {0, 1, 2, 3, 1010, 1011, 1012, 1013};
    GsUIF::CItem* items[8] = {w->tabs[0].item,    w->tabs[1].item,    w->tabs[2].item,
                              w->tabs[3].item,    w->buttons[0].item, w->buttons[1].item,
                              w->buttons[2].item, w->buttons[3].item};
    for (std::uint32_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(items[k]->GetId(), ring[k]);
        // The ring wraps at both ends: for k = 0 the left link is ring[7], id 1013, and for k = 7
        // the right link is ring[0], id 0. Up leads to the page's last item, 22, and down to its
        // first, 10.
        EXPECT_EQ(items[k]->GetDesc().linkLeft, ring[(k + 7) % 8]);
        EXPECT_EQ(items[k]->GetDesc().linkRight, ring[(k + 1) % 8]);
        EXPECT_EQ(items[k]->GetDesc().linkUp, 22u);
        EXPECT_EQ(items[k]->GetDesc().linkDown, 10u);
    }
    // The two ends of the page link back to tab 0, while items in between use the relative links.
    // An item added at either end would have to take over the link to the tabs.
    EXPECT_EQ(Basic(w, 10).item->GetDesc().linkUp, 0u);
    EXPECT_EQ(Basic(w, 22).item->GetDesc().linkDown, 0u);
    EXPECT_EQ(Basic(w, 15).item->GetDesc().linkUp, kLinkPrevious);
    EXPECT_EQ(Basic(w, 15).item->GetDesc().linkDown, kLinkNext);
}

// Covers the three cases in turn: a page item, a button outside the page, and no focus at all.
// Only the loss of focus is checked to clear the remembered item and hide the frame.
TEST_F(ConfigModeTest, FocusShowsTheFrameAndTheHelpText) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Basic(w, 16).item->SetFocus(false));
    EXPECT_EQ(w->remembered, Basic(w, 16).item);
    EXPECT_EQ(w->onPageItem, 1);
    EXPECT_EQ(w->focusFrame.GetOpacity(), 255);
    EXPECT_GT(w->help.GetLineCount(), 0u);
    ASSERT_TRUE(w->buttons[0].item->SetFocus(false));
    EXPECT_EQ(w->onPageItem, 0);
    (void)GsUIF::g_UIControl.SetFocusItem(nullptr, false);
    EXPECT_EQ(w->remembered, nullptr);
    EXPECT_EQ(w->focusFrame.GetOpacity(), 0);
}

// Live and applied values.

TEST_F(ConfigModeTest, TheBgmBarIsLiveAndADiscardPutsItBack) {
    g_SystemInf.SetVolume(0, 200);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Scroll(w, Basic(w, 16), 40);
    // The bar writes to both the global record and the edit copy at once, so a discard has to
    // restore the global volume from the backup.
    EXPECT_EQ(g_SystemInf.GetVolume(0), 40u);
    EXPECT_EQ(w->edit.GetVolume(0), 40u);
    Press(kKeyCancel);
    Answer(true);
    Closed();
    EXPECT_EQ(g_SystemInf.GetVolume(0), 200u);
}

TEST_F(ConfigModeTest, TheBgmBarMovesByKeys) {
    g_SystemInf.SetVolume(0, 200);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    // The main loop raises the input layer with the root.
    struct SRaisedLayer {
        SRaisedLayer() { EXPECT_TRUE(GsUIF::g_UIControl.PushLayer()); }
        ~SRaisedLayer() { (void)GsUIF::g_UIControl.PopLayer(); }
    } const raised;
    ASSERT_TRUE(Basic(w, 10).item->SetFocus(false));
    // Six steps down lead from item 10 to the BGM bar at 16, which also proves that every item in
    // between takes the focus.
    for (std::uint16_t id = 11; id <= 16; ++id) {
        Tap(GsUIF::kCmdDown);
        ASSERT_EQ(GsUIF::g_UIControl.GetFocusItem(), Basic(w, id).item) << id;
    }
    Tap(GsUIF::kCmdLeft);
    EXPECT_EQ(GetScrollValue(&Basic(w, 16)), 199);
    EXPECT_EQ(g_SystemInf.GetVolume(0), 199u);
    // With decide held, the bar moves by 10 instead of 1. The sequence is 200, 199, 189, 190.
    Tap(GsUIF::kCmdLeft, GsUIF::kCmdDecide);  // a page at a time
    EXPECT_EQ(g_SystemInf.GetVolume(0), 189u);
    Tap(GsUIF::kCmdRight);
    EXPECT_EQ(g_SystemInf.GetVolume(0), 190u);
    EXPECT_EQ(w->edit.GetVolume(0), 190u);
    EXPECT_EQ(w->changed, 1);
}

// Unlike the volumes, the text speed changes only the edit copy while the screen is open. Applying
// with yes moves it to the global record and to the settings file, which is read back to prove it.
TEST_F(ConfigModeTest, TheTextSpeedReachesTheRecordOnlyOnApply) {
    g_SystemInf.SetTextSpeed(50);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Scroll(w, Basic(w, 12), 80);
    EXPECT_EQ(w->edit.GetTextSpeed(), 80u);
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 50u);
    Decide(w, w->buttons[2].item);
    EXPECT_EQ(w->state, 24u);
    Frame(0);
    Answer(true);
    Closed();
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 80u);
    EXPECT_FALSE(IsConfigurationMode());
    CSystemInf read;
    CKeyAssignInfo keys;
    ASSERT_EQ(ReadSystemInfFile(SettingsFilePath().c_str(), &read, &keys), S_OK);
    EXPECT_EQ(read.GetTextSpeed(), 80u);
}

TEST_F(ConfigModeTest, TheScreenModeSurvivesADiscard) {
    g_SystemInf.SetWindowed(true);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Scroll(w, Basic(w, 13), 1000);
    // Set directly on the global record during the session. The discard drops the edited page wait
    // but must not turn the mode back to the backup's windowed value, or the record would disagree
    // with the window.
    g_SystemInf.SetWindowed(false);  // the main window switched
    Press(kKeyCancel);
    Answer(true);
    Closed();
    EXPECT_FALSE(g_SystemInf.IsWindowed());
    EXPECT_NE(g_SystemInf.GetPageWaitBase(), 1000u);
}

// After the reset the volumes are live at once and nothing counts as changed, so applying asks no
// question. It must still write the edit copy, because the text speed reaches the global record
// only then.
TEST_F(ConfigModeTest, ResetThenApplyAppliesTheDefaultsWithoutAQuestion) {
    CSystemInf defaults;
    SetDefaults(&defaults);
    g_SystemInf.SetTextSpeed(defaults.GetTextSpeed() + 10);
    g_SystemInf.SetVolume(1, 17);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Decide(w, w->buttons[1].item);
    EXPECT_EQ(w->state, 28u);
    Frame(0);
    Answer(true);
    RunTo(5);
    EXPECT_EQ(g_SystemInf.GetVolume(1), defaults.GetVolume(1));  // live at once
    EXPECT_EQ(Basic(w, 18).item != nullptr, true);
    EXPECT_EQ(GetScrollValue(&Basic(w, 18)), static_cast<std::int32_t>(defaults.GetVolume(1)));
    EXPECT_EQ(w->changed, 0);
    Decide(w, w->buttons[2].item);
    Frame(0);
    EXPECT_EQ(w->dialog, nullptr);
    Closed();
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), defaults.GetTextSpeed());
}

// Text speed 70 comes from the screen and volume 200 from the sheet (255 - 55). OK makes both part
// of the backup, so there is nothing left to discard and the later cancel keeps them.
TEST_F(ConfigModeTest, TheDetailSheetClosedWithOkMakesTheEditCopyTheBackup) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Scroll(w, Basic(w, 12), 70);
    // The sheet's BGM bar shows 255 - volume: 55 is volume 200.
    dialog::SetDialogScript("dialog *\nset 1026 55\nbutton 1\n");
    Decide(w, w->buttons[0].item);
    EXPECT_EQ(w->state, 21u);
    RunTo(5);
    EXPECT_EQ(w->changed, 0);
    EXPECT_EQ(w->edit.GetVolume(0), 200u);
    EXPECT_EQ(w->backup.GetVolume(0), 200u);
    EXPECT_EQ(w->backup.GetTextSpeed(), 70u);
    EXPECT_EQ(w->mouseMode, 1);
    EXPECT_TRUE(IsConfigurationMode());
    EXPECT_EQ(GetScrollValue(&Basic(w, 16)), 200);
    // A discard now asks nothing and keeps the sheet's values.
    Press(kKeyCancel);
    Closed();
    EXPECT_EQ(g_SystemInf.GetVolume(0), 200u);
}

// Configuration mode.

TEST_F(ConfigModeTest, WhileOpenTheSettingsFileIsNotSavedAndShutdownPutsTheBackupBack) {
    g_SystemInf.SetVolume(0, 120);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsConfigurationMode());
    EXPECT_EQ(SaveSystemInf(), HR_REFUSED);
    Scroll(w, Basic(w, 16), 10);
    ASSERT_EQ(GetTaskController()->Broadcast(TaskMessage::WindowDestroying, nullptr), S_OK);
    EXPECT_FALSE(IsConfigurationMode());
    EXPECT_EQ(g_SystemInf.GetVolume(0), 120u);
    EXPECT_EQ(SaveSystemInf(), S_OK);
}

// The basic page.

TEST_F(ConfigModeTest, TheBasicPageTakesItsRangesAndValuesFromTheEditCopy) {
    g_SystemInf.SetWindowOpacity(100);
    g_SystemInf.SetSoundFlag(1, false);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    // Item 11 alone has a top of 256, one above the other eight-bit style ranges; the opacity bar
    // test relies on that extra step.
    struct Case {
        std::uint16_t id;
        GsUIF::SScrollRange range;
    } const cases[] = {{11, {0, 256, 1, 10}}, {12, {0, 100, 10, 3}}, {13, {0, 5000, 500, 3}},
                       {14, {0, 200, 20, 3}}, {16, {0, 255, 1, 10}}, {18, {0, 255, 1, 10}},
                       {20, {0, 255, 1, 10}}, {22, {0, 255, 1, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ConfigItemRecord& r = Basic(w, c.id);
        EXPECT_EQ(r.kind, ConfigItemRecord::kScroll);
        EXPECT_EQ(r.range.minimum, c.range.minimum);
        EXPECT_EQ(r.range.maximum, c.range.maximum);
        EXPECT_EQ(r.range.step, c.range.step);
        EXPECT_EQ(r.range.page, c.range.page);
    }
    EXPECT_EQ(GetScrollValue(&Basic(w, 11)), 100);
    EXPECT_EQ(Basic(w, 15).checkValue, g_SystemInf.GetSoundFlag(0) ? 1 : 0);
    EXPECT_EQ(Basic(w, 17).checkValue, 0);
    EXPECT_EQ(Basic(w, 17).kind, ConfigItemRecord::kCheck);
    EXPECT_EQ(Basic(w, 10).kind, ConfigItemRecord::kRadio);
    EXPECT_EQ(Basic(w, 16).item->GetAbsoluteX(), 402);
    EXPECT_EQ(Basic(w, 16).item->GetAbsoluteY(), 335);
}

TEST_F(ConfigModeTest, TheOpacityBarAtItsTopStores255AndPreviews256) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Scroll(w, Basic(w, 11), 256);
    EXPECT_EQ(g_SystemInf.GetWindowOpacity(), 255);
    EXPECT_EQ(w->edit.GetWindowOpacity(), 255);
    // The top position 256 is one more than the stored value may be, so both records keep 255
    // while the preview uses the full 256.
    EXPECT_EQ(w->preview, 256);
}

// Starts from a known true value, so that one click must turn the switch off in the box, the
// global record and the edit copy alike.
TEST_F(ConfigModeTest, ASoundSwitchIsLiveInBothRecords) {
    g_SystemInf.SetSoundFlag(1, true);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Decide(w, Basic(w, 17).item);
    EXPECT_EQ(Basic(w, 17).checkValue, 0);
    EXPECT_FALSE(g_SystemInf.GetSoundFlag(1));
    EXPECT_FALSE(w->edit.GetSoundFlag(1));
    EXPECT_EQ(w->changed, 1);
}

// With the radio at item 10 disabled, the first usable item becomes 11. The tabs' downward link
// has to move along with it, or the focus would be sent to a disabled item.
TEST_F(ConfigModeTest, FullScreenOnlyDisablesTheRadioAndStartsAtTheOpacityBar) {
    const bool only = true;
    SetConfigFullScreenOnly(&only);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Basic(w, 10).state, 3u);
    EXPECT_TRUE(Basic(w, 10).item->IsDisabled());
    GsUIF::CItem* first = nullptr;
    EXPECT_EQ(w->page->GetFirstItem(&first), 11);
    EXPECT_EQ(first, Basic(w, 11).item);
    EXPECT_EQ(w->tabs[0].item->GetDesc().linkDown, 11u);
}

TEST_F(ConfigModeTest, ChoosingAModePostsTheSwitchAndTheRadioFollowsTheRealMode) {
    g_SystemInf.SetWindowed(true);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    ConfigItemRecord& radio = Basic(w, 10);
    const auto* form = static_cast<const GsUIF::CRadioButtonForm*>(radio.item->GetUserData());
    EXPECT_EQ(form->GetSelected(), 0);
    ASSERT_TRUE(window::Initialise());
    window::Event e;
    // Empties the queue first, so only a message posted by the choice below can count.
    while (window::PeekEvent(&e)) {
    }
    GsUIF::SPartNotify n{};
    n.code = GsUIF::kNotifyChoiceDecided;
    n.item = radio.item;
    n.part = 1;
    w->root->SendMessage(GsUIF::kMsgNotify, &n);
    // Choosing a mode only asks for the switch and is not an edit, so it must not bring up a
    // discard question later.
    EXPECT_EQ(w->changed, 0);
    bool posted = false;
    while (window::PeekEvent(&e))
        posted =
            posted || (e.type == window::EventType::Message && e.message == kMsgSwitchScreenMode);
    window::Terminate();
    EXPECT_TRUE(posted);
    g_SystemInf.SetWindowed(false);
    // The selection is taken from the actual mode when the device has been reset: 0 is windowed
    // and 1 is full screen.
    EXPECT_TRUE(w->OnDeviceReset());
    EXPECT_EQ(form->GetSelected(), 1);
}

// The voice pages.

TEST_F(ConfigModeTest, TheVoicePagesListTheVoicedSpeakersTenAPage) {
    struct Case {
        std::uint32_t first, count, firstSpeaker, lastSpeaker;
        std::uint16_t lastItem;
    } const cases[] = {{0, 10, 4, 13, 29}, {10, 10, 14, 23, 29}, {20, 7, 24, 1, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        CConfigModePgae_Voice page(c.first);
        EXPECT_EQ(page.GetListLength(), 27u);
        EXPECT_EQ(page.GetCount(), c.count);
        EXPECT_EQ(page.GetSpeaker(0), c.firstSpeaker);
        EXPECT_EQ(page.GetSpeaker(c.count - 1), c.lastSpeaker);
        EXPECT_EQ(page.GetFirstItem(nullptr), 10);
        EXPECT_EQ(page.GetLastItem(nullptr), c.lastItem);
    }
    // A start past the end of the list gives an empty page, with 0 instead of a first or last item
    // id.
    CConfigModePgae_Voice beyond(30);
    EXPECT_EQ(beyond.GetCount(), 0u);
    EXPECT_EQ(beyond.GetFirstItem(nullptr), 0);
    EXPECT_EQ(beyond.GetLastItem(nullptr), 0);
}

TEST_F(ConfigModeTest, AVoiceChangeReachesOnlyTheEditCopy) {
    g_SystemInf.SetCharaVoice(4, true);
    g_SystemInf.SetCharaVoiceVolume(4, 200);
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Decide(w, w->tabs[1].item);
    RunTo(5);
    // The unchecked cast holds because tab 1 was chosen and the page change has finished. Record 0
    // is the first speaker's check box and record 1 the volume bar.
    auto* page = static_cast<CConfigModePgae_Voice*>(w->page.get());
    EXPECT_EQ(page->Record(0).checkValue, 1);
    EXPECT_EQ(GetScrollValue(&page->Record(1)), 200);
    Decide(w, page->Record(0).item);
    Scroll(w, page->Record(1), 50);
    EXPECT_FALSE(w->edit.IsCharaVoiceOn(4));
    EXPECT_EQ(w->edit.GetCharaVoiceVolume(4), 50u);
    EXPECT_TRUE(g_SystemInf.IsCharaVoiceOn(4));
    EXPECT_EQ(g_SystemInf.GetCharaVoiceVolume(4), 200u);
    // Ids outside the page or of the wrong parity change nothing.
    capture_.Clear();
    // Even ids are check boxes and odd ids bars, so a click on 11 and a scroll on 10 are of the
    // wrong kind. Ids 30 and 9 lie just outside the page's 10 to 29.
    page->OnClick(11);
    page->OnScroll(10, 3);
    page->OnClick(30);
    page->OnScroll(9, 3);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_FALSE(w->edit.IsCharaVoiceOn(4));
    EXPECT_EQ(w->edit.GetCharaVoiceVolume(4), 50u);
    EXPECT_FALSE(w->edit.IsCharaVoiceOn(5) != g_SystemInf.IsCharaVoiceOn(5));
}

TEST_F(ConfigModeTest, ThePageCreatorsRefuseANullOut) {
    EXPECT_EQ(CreateBasicPage(nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateVoicePage(0, nullptr), E_INVALIDARG);
    // A default record is neither a bar nor a radio, so both setters must refuse it and log an
    // error.
    ConfigItemRecord button;
    capture_.Clear();
    EXPECT_EQ(SetScrollValue(&button, 3), E_INVALIDARG);
    EXPECT_EQ(SetRadioSelection(&button, 0), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains("error"));
}

TEST_F(ConfigModeTest, AMissingAtlasFailsTheLoad) {
    WriteMember("wnd", "Config.4ag", {});
    // Open() cannot be used, as it waits for a state that this screen does not reach. The screen
    // work exists but stays in state 1 after five frames.
    scene_ = GetRootTask();
    ASSERT_EQ(StartConfigScreen(&mouse_), S_OK);
    for (int i = 0; i < 5; ++i)
        Frame(16);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->state, 1u);
}

// Pictures.

class ConfigModeGoldenTest : public ConfigModeTest {};

TEST_F(ConfigModeGoldenTest, TheBasicPageAtTheEndOfTheOpening) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(fixtures::MatchesGolden("config-basic", DrawFrame()));
}

TEST_F(ConfigModeGoldenTest, TheFocusFrameOnTheBgmBar) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Basic(w, 16).item->SetFocus(false));
    EXPECT_TRUE(fixtures::MatchesGolden("config-focus-bgm", DrawFrame()));
}

TEST_F(ConfigModeGoldenTest, VoicePageOne) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Decide(w, w->tabs[1].item);
    RunTo(5);
    EXPECT_TRUE(fixtures::MatchesGolden("config-voice-1", DrawFrame()));
}

TEST_F(ConfigModeGoldenTest, APageComingInFromALowerPage) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Press(kKeyPageRight);
    RunTo(9);
    Frame(0);
    Elapse(50);
    // Stops the test unless the page is at the exact point the picture shows, so a timing change
    // is reported as such and not as a picture mismatch.
    ASSERT_EQ(w->page->GetOffsetX(), 3);
    EXPECT_TRUE(fixtures::MatchesGolden("config-page-in", DrawFrame()));
}

TEST_F(ConfigModeGoldenTest, TheDiscardQuestion) {
    CTWork_ConfigMode* w = Open();
    ASSERT_NE(w, nullptr);
    Scroll(w, Basic(w, 12), 30);
    Press(kKeyCancel);
    // Waits for the dialog to reach its waiting state, so the picture does not catch it half open.
    ASSERT_NE(Question(w), nullptr);
    EXPECT_TRUE(fixtures::MatchesGolden("config-discard-question", DrawFrame()));
}

}  // namespace

}  // namespace talvenia::engine
