/*
 * Runs a tray task under the fixture's opener, frame by frame, and checks the action codes that
 * come out of it. Simulated keys, pointer and wheel reach the tray through the shared input
 * object, the widget tree and a test host. The codes come back two ways: the opener polls in its
 * own move step and fills `polls`, while notifications to the opener land in `reports`. The
 * texture has to be loaded before a tray is created, and the tasks go before the texture and the
 * host at the end. Settings, input and widget tree are program-wide, so the fixture sets them up
 * around every test.
 */
#include "engine/tray/SystemTray.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PopupTestSupport.h"
#include "engine/save/SystemInf.h"
#include "engine/scenario/SkipState.h"
#include "fixtures/InterfaceArt.h"

namespace talvenia::engine {

namespace {

using namespace uitest;

// The story's side of the modes and settings, reading the program's input
// object like the application's host does.
class TestHost : public ISkipStateHost {
public:
    // True in every frame the key stays down, while `IsPressed` reads the trigger, which `Step`
    // clears at the end of the frame.
    bool IsHeld(std::uint32_t mask) const override {
        return lib::GlobalInput().KeyPressed(mask) != 0;
    }
    bool IsPressed(std::uint32_t mask) const override {
        return lib::GlobalInput().KeyTriggered(mask) != 0;
    }
    std::int32_t GetWheelNotches() const override { return wheel; }
    bool GetWheelAdvancesText() const override { return false; }
    bool GetClickCancelsSkip() const override { return cancelsSkip; }
    bool GetClickCancelsAuto() const override { return cancelsAuto; }
    bool GetSkipFlag() const override { return false; }
    void SetSkipFlag(bool) override {}
    bool GetSkipMode() const override { return skip; }
    void SetSkipMode(bool on) override { skip = on; }
    bool GetAutoMode() const override { return autoMode; }
    void SetAutoMode(bool on) override { autoMode = on; }

    // Stays set until the test resets it, unlike the fixture's `wheel_`, which `Step` zeroes after
    // one frame.
    std::int32_t wheel = 0;
    bool cancelsSkip = false, cancelsAuto = false, skip = false, autoMode = false;
};

// The centre of a button in screen pixels.
struct Point {
    std::int32_t x, y;
};
// Indexed by button. The sums add an offset common to all entries, the button's own offset and the
// distance to its centre, so entry 0 is (773, 445). The order is not top to bottom: entry 7 at y
// 571 lies above entry 6 at y 591.
constexpr Point kCentre[kTrayButtonCount] = {
    {674 + 73 + 26, 415 + 23 + 7},   {674 + 73 + 26, 415 + 43 + 7},  {674 + 73 + 26, 415 + 62 + 7},
    {674 + 73 + 26, 415 + 83 + 7},   {674 + 73 + 26, 415 + 105 + 7}, {674 + 73 + 26, 415 + 124 + 7},
    {674 + 103 + 11, 415 + 168 + 8}, {674 + 70 + 28, 415 + 149 + 7},
};

class SystemTrayTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // The program keeps a pointer to this member, so `TearDown` has to take it back before the
        // fixture is destroyed.
        SetSkipStateHost(&host);
        g_SystemInf.SetTrayAutoHide(false);
        g_SystemInf.SetWheelOpensHistory(false);
        // The container must be on disk before the load that follows, and without a loaded texture
        // `CreateSystemTray` answers HR_NOT_READY.
        WriteMember("wnd", "SystemTray.4ag", fixtures::SystemTrayContainer());
        ASSERT_EQ(LoadSystemTrayTexture(), S_OK);
        // The owner polls first in every frame, as the story part does.
        tasktest::Work(opener)->move = [this](CTaskInfo*) {
            // `tray` is null until a test creates one, and the opener already runs in frames
            // before that.
            if (tray != nullptr && poll) {
                // Starts at -1 so that a call which leaves the result unwritten shows up in
                // `polls` as a wrong code.
                std::int32_t a = -1;
                EXPECT_EQ(GetSystemTrayAction(tray, &a, false), S_OK);
                // Zero means no action and is dropped, so an empty `polls` says that no frame gave
                // one.
                if (a != 0)
                    polls.push_back(a);
                // The second poll of a frame is recorded even when it is 0, which makes `seconds`
                // hold one entry per polled frame.
                if (pollTwice) {
                    std::int32_t again = -1;
                    EXPECT_EQ(GetSystemTrayAction(tray, &again, false), S_OK);
                    seconds.push_back(again);
                }
            }
            return TaskResult::Continue;
        };
    }
    void TearDown() override {
        // The tasks go first, while the texture, the host and the widget tree still exist. The
        // base `TearDown` runs one more frame, and by then no tray may be left to ask the host.
        tasks_->controller.Clear();
        ReleaseSystemTrayTexture();
        SetSkipStateHost(nullptr);
        g_SystemInf.SetTrayAutoHide(false);
        PopupFixture::TearDown();
    }

    // Bit 0x2 of `saveLoad` allows loading and bit 0x1 saving, so the default 3 allows both. The
    // two lists are emptied last, after the linking frame, so a test sees just the codes it causes
    // itself.
    void Create(std::uint32_t saveLoad = 3) {
        const SSystemTrayParam p{10110, 0x6002774, &GsUIF::g_UIControl, 1000, saveLoad};
        ASSERT_EQ(CreateSystemTray(&tray, opener, &p), S_OK);
        EnableTask(tray);
        Step();  // linked now, it moves from the next frame
        polls.clear();
        reports.clear();
    }
    CTWork_SystemTray* Work() {
        CTWork_SystemTray* w = nullptr;
        EXPECT_EQ(GetSystemTrayWork(tray, &w), S_OK);
        return w;
    }
    // Drops the values of the reports, for tests that care about the kinds and their order alone.
    std::vector<std::uint32_t> Codes() const {
        std::vector<std::uint32_t> codes;
        for (const Report& r : reports)
            codes.push_back(r.kind);
        return codes;
    }
    // Away from the tray and its hover area.
    void Away() { MoveTo(100, 100); }

    TestHost host;
    CTaskInfo* tray = nullptr;
    bool poll = true, pollTwice = false;
    std::vector<std::int32_t> polls, seconds;
};

TEST_F(SystemTrayTest, ButtonsKeysAndClicksGiveTheirActions) {
    // Where button and key differ, the button's code is the key's plus one: history 14 and 13,
    // save 10 and 9, load 12 and 11, settings 18 and 17. Auto, skip and hide share one code for
    // both ways.
    struct Case {
        const char* name;
        std::function<void(SystemTrayTest&)> act;
        std::int32_t action;
    } cases[] = {
        {"auto button", [](SystemTrayTest& t) { t.Click(kCentre[0].x, kCentre[0].y); }, 4},
        {"skip button", [](SystemTrayTest& t) { t.Click(kCentre[1].x, kCentre[1].y); }, 5},
        {"history button", [](SystemTrayTest& t) { t.Click(kCentre[2].x, kCentre[2].y); }, 14},
        {"save button", [](SystemTrayTest& t) { t.Click(kCentre[3].x, kCentre[3].y); }, 10},
        {"load button", [](SystemTrayTest& t) { t.Click(kCentre[4].x, kCentre[4].y); }, 12},
        {"settings button", [](SystemTrayTest& t) { t.Click(kCentre[5].x, kCentre[5].y); }, 18},
        {"hide button", [](SystemTrayTest& t) { t.Click(kCentre[6].x, kCentre[6].y); }, 6},
        {"auto key", [](SystemTrayTest& t) { t.Press(0x4000); }, 4},
        {"skip key", [](SystemTrayTest& t) { t.Press(0x2000); }, 5},
        {"history key", [](SystemTrayTest& t) { t.Press(0x8000); }, 13},
        {"save key", [](SystemTrayTest& t) { t.Press(0x100000); }, 9},
        {"load key", [](SystemTrayTest& t) { t.Press(0x200000); }, 11},
        {"settings key", [](SystemTrayTest& t) { t.Press(0x80000); }, 17},
        {"hide key", [](SystemTrayTest& t) { t.Press(0x10000); }, 6},
        {"middle button", [](SystemTrayTest& t) { t.Press(kCmdMiddleButton); }, 6},
        {"menu", [](SystemTrayTest& t) { t.Press(kCmdMenu); }, 15},
        {"right release", [](SystemTrayTest& t) { t.Press(kCmdRightButton); }, 16},
    };
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One tray serves all the cases, so the pointer leaves it and the lists are emptied before
        // the next act.
        Away();
        polls.clear();
        reports.clear();
        c.act(*this);
        ASSERT_FALSE(polls.empty());
        // An act spans several frames and may leave earlier codes, so the last poll counts. The
        // reports are compared whole: one entry with value 0.
        EXPECT_EQ(polls.back(), c.action);
        EXPECT_EQ(reports, (std::vector<Report>{{static_cast<std::uint32_t>(c.action), 0}}))
            << "one notification, before the poll returned";
    }
    // A press inside the panel that is no click of a button is the tray's.
    Away();
    polls.clear();
    MoveTo(680, 420);
    Down(kCmdLeftButton);
    EXPECT_EQ(polls, std::vector<std::int32_t>{1});
    Up(kCmdLeftButton);
}

TEST_F(SystemTrayTest, DecidingWithTheKeysGivesTheKeyCodeAndDropsTheFocus) {
    Create();
    // Focus set from code moves the hover index just as the pointer would. The decide key then
    // gives 9, the code of the save key, where a click on the same button gives 10.
    ASSERT_TRUE(GsUIF::g_UIControl.SetFocusItem(Work()->GetButton(kTraySave).item, false));
    EXPECT_EQ(Work()->GetHoverIndex(), kTraySave);
    Press(kCmdDecide);
    EXPECT_EQ(polls, std::vector<std::int32_t>{9});
    EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), nullptr);
    EXPECT_EQ(Work()->GetHoverIndex(), -1);
}

TEST_F(SystemTrayTest, TheMaskLimitsTheButtonsButNotTheMenu) {
    Create();
    ASSERT_EQ(SetSystemTrayButtons(tray, 3), S_OK);
    // Bits 0x20 and 0x40 belong to no button and are left alone.
    EXPECT_EQ(Work()->GetEnableMask(), 0x63u);
    // The save key is outside mask 3 and gives nothing, while the right button still gives 16.
    Press(0x100000);
    EXPECT_TRUE(polls.empty());
    Press(kCmdRightButton);
    EXPECT_EQ(polls, std::vector<std::int32_t>{16});

    // Skip owns bit 0x2, so 0x63 becomes 0x61 and the button's item is disabled along with it.
    ASSERT_EQ(SetSystemTraySkipEnabled(tray, false), S_OK);
    EXPECT_EQ(Work()->GetEnableMask(), 0x61u);
    EXPECT_TRUE(Work()->GetButton(kTraySkip).item->IsDisabled());
}

TEST_F(SystemTrayTest, ButtonsWithoutTheirSaveLoadFlagNeverComeBack) {
    Create(0x2);  // load only
    Press(0x100000);
    EXPECT_TRUE(polls.empty()) << "not usable from the start";
    // Asking for all buttons does not override the flags given at creation: bit 0x8, the save
    // button, stays out of the mask and its key stays dead.
    ASSERT_EQ(SetSystemTrayButtons(tray, kTrayAllButtons), S_OK);
    EXPECT_EQ(Work()->GetEnableMask(), kTrayAllButtons & ~0x8u);
    EXPECT_TRUE(Work()->GetButton(kTraySave).item->IsDisabled());
    Press(0x100000);
    EXPECT_TRUE(polls.empty());
}

TEST_F(SystemTrayTest, OneActionPerFrame) {
    Create();
    // `Press` is two frames. In the first the polls give 4 and then 1, so a repeated poll still
    // tells the owner that the input was used without repeating the action. In the second both
    // give 0.
    pollTwice = true;
    Press(0x4000);
    EXPECT_EQ(polls, std::vector<std::int32_t>{4});
    EXPECT_EQ(reports.size(), 1u) << "no second notification";
    // The second poll of each frame: 0 in the frame without an action.
    EXPECT_EQ(seconds, (std::vector<std::int32_t>{1, 0}));
}

TEST_F(SystemTrayTest, TheFrameStepPollsWhenTheOwnerDoesNot) {
    Create();
    // With the opener silent the code can arrive only as a notification from the tray's own step,
    // and it must come once over the two frames.
    poll = false;
    Press(0x2000);
    EXPECT_EQ(Codes(), std::vector<std::uint32_t>{5});
}

TEST_F(SystemTrayTest, ClicksEndTheModesAsTheSettingsSay) {
    Create();
    host.cancelsSkip = true;
    host.cancelsAuto = true;
    host.skip = true;
    // The point lies outside the tray, so the click is one on the story. It is used up by ending
    // skip mode and polls as 1.
    Click(100, 100);
    EXPECT_FALSE(host.skip);
    EXPECT_EQ(polls, std::vector<std::int32_t>{1}) << "the click ended skip mode";

    // An action other than the mode's own ends it too; the auto key keeps
    // auto mode (the owner switches it).
    host.autoMode = true;
    Press(0x100000);
    EXPECT_FALSE(host.autoMode);
    // If the tray cleared auto mode here, an owner that toggles it on code 4 would switch it
    // straight back on.
    host.autoMode = true;
    Press(0x4000);
    EXPECT_TRUE(host.autoMode);
}

TEST_F(SystemTrayTest, PinAndWheel) {
    Create();
    // The pin polls as 8 and the tray flips the setting itself; the second click flips it back.
    Click(kCentre[7].x, kCentre[7].y);
    EXPECT_EQ(polls.back(), 8);
    EXPECT_TRUE(g_SystemInf.IsTrayAutoHide());
    Click(kCentre[7].x, kCentre[7].y);
    EXPECT_FALSE(g_SystemInf.IsTrayAutoHide());

    polls.clear();
    // The notch stays set over both frames, so the setting alone decides between no action and 14,
    // the code of the history button.
    host.wheel = 1;
    Step();
    EXPECT_TRUE(polls.empty()) << "the wheel opens the history only when set";
    g_SystemInf.SetWheelOpensHistory(true);
    Step();
    host.wheel = 0;
    EXPECT_EQ(polls, std::vector<std::int32_t>{14});
}

TEST_F(SystemTrayTest, TheCountdownNotifiesEveryFrameUntilItRunsOut) {
    Create();
    ASSERT_EQ(SetSystemTrayCountdown(tray, 40), S_OK);
    EXPECT_TRUE(IsSystemTrayCountdownRunning(tray));
    // Two frames notify, the third ends the countdown and the fourth shows that an ended one stays
    // silent.
    for (int i = 0; i < 4; ++i)
        Step(16);
    EXPECT_FALSE(IsSystemTrayCountdownRunning(tray));
    // 40 -> 24 -> 8, then 8 is not above 16.
    EXPECT_EQ(Codes(), (std::vector<std::uint32_t>{19, 19}));
    EXPECT_TRUE(polls.empty()) << "only a notification";
}

TEST_F(SystemTrayTest, NavigationOutOfTheTrayAsksTheOwner) {
    Create();
    ASSERT_TRUE(GsUIF::g_UIControl.SetFocusItem(Work()->GetButton(kTrayAuto).item, false));
    reports.clear();
    // Left of the auto button there is nothing in the tray, so the tray reports kind 20 to its
    // owner with value 32.
    Press(kCmdLeft);
    EXPECT_EQ(reports, (std::vector<Report>{{20, 32}}));
    EXPECT_EQ(GetSystemTrayEdgeItem(tray, true), Work()->GetButton(kTrayAuto).item);
    EXPECT_EQ(GetSystemTrayEdgeItem(tray, false), Work()->GetButton(kTrayHideWindows).item);
}

TEST_F(SystemTrayTest, AutoHideFadesOutOver200AndBackWithin100) {
    // Has to be set before `Create`, since the tray takes its starting transparency from it: 255
    // is fully hidden, 0 fully shown.
    g_SystemInf.SetTrayAutoHide(true);
    Create();
    EXPECT_EQ(Work()->GetTransparency(), 255) << "starts hidden";
    // The pointer comes: 100 ms to show (the frame that notices it, 16 ms,
    // then 16 + 4 x 20 and the last frame reaches 100).
    MoveTo(kCentre[0].x, kCentre[0].y - 30);  // in the hover area, on no button
    for (int i = 0; i < 6; ++i)
        Step(20);
    EXPECT_EQ(Work()->GetTransparency(), 0);
    Step(20);
    EXPECT_EQ(Work()->GetTransparency(), 0);
    EXPECT_EQ(Work()->GetFadeState(), 4u);

    // It leaves: 200 ms to hide, half-way after 100.
    x_ = 100;
    y_ = 100;
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 12; ++i) {
        Step(20);
        seen.push_back(Work()->GetTransparency());
    }
    // The frame that notices starts the hide, the fade runs from the next:
    // 255 * (elapsed * 256 / 200) / 256, ten frames of 20 ms.
    EXPECT_EQ(seen,
              (std::vector<std::int32_t>{0, 24, 50, 75, 101, 127, 152, 178, 203, 229, 255, 255}));
}

TEST_F(SystemTrayTest, ReturningHalfWayShowsInTheRestOf100) {
    g_SystemInf.SetTrayAutoHide(true);
    Create();
    MoveTo(kCentre[0].x, kCentre[0].y - 30);
    for (int i = 0; i < 8; ++i)
        Step(20);
    ASSERT_EQ(Work()->GetTransparency(), 0);
    x_ = 100;
    y_ = 100;
    while (Work()->GetTransparency() < 127)
        Step(20);
    ASSERT_EQ(Work()->GetTransparency(), 127);
    x_ = kCentre[0].x;
    y_ = kCentre[0].y - 30;
    int frames = 0;
    // The cap turns a stuck fade into a failure instead of an endless loop. A full show after the
    // frame that notices the pointer would need at least six frames, 120 ms, so the limit of 100
    // proves that the fade resumes from 127.
    while (Work()->GetTransparency() > 0 && frames < 20) {
        Step(20);
        ++frames;
    }
    EXPECT_LE(frames * 20, 100);
}

TEST_F(SystemTrayTest, Refusals) {
    std::int32_t a = 0;
    // A null task gives HR_NO_TASK from the poll and the countdown but S_FALSE from the two
    // setters. The opener is a real task with another kind of work, which gives HR_BAD_TASK_WORK.
    EXPECT_EQ(GetSystemTrayAction(nullptr, &a, false), HR_NO_TASK);
    EXPECT_EQ(SetSystemTrayButtons(nullptr, 3), S_FALSE);
    EXPECT_EQ(SetSystemTrayEnabled(nullptr, true), S_FALSE);
    EXPECT_EQ(SetSystemTrayCountdown(nullptr, 5), HR_NO_TASK);
    EXPECT_EQ(GetSystemTrayAction(opener, &a, false), HR_BAD_TASK_WORK);
    EXPECT_EQ(SetSystemTrayButtons(opener, 3), HR_BAD_TASK_WORK);
    EXPECT_FALSE(IsSystemTrayActive(nullptr));

    SSystemTrayParam p{10110, 0x6002774, &GsUIF::g_UIControl, 0, 3};
    EXPECT_EQ(CreateSystemTray(&tray, opener, &p), E_INVALIDARG);
    EXPECT_EQ(CreateSystemTray(&tray, opener, nullptr), E_INVALIDARG);
    ReleaseSystemTrayTexture();
    p.panelId = 1000;
    // The slot is filled although creation fails, so a caller must look at the result and not at
    // the pointer. The task left there counts as inactive.
    EXPECT_EQ(CreateSystemTray(&tray, opener, &p), HR_NOT_READY);
    ASSERT_NE(tray, nullptr);
    EXPECT_FALSE(IsSystemTrayActive(tray));
}

TEST_F(SystemTrayTest, TheOwnerDisablesAndTheTaskStateDrivesTheActivity) {
    Create();
    EXPECT_TRUE(IsSystemTrayActive(tray));
    EXPECT_TRUE(Work()->GetPanel()->GetUserFlag2());
    // Disabling the panel stops the keys as well as the clicks.
    ASSERT_EQ(SetSystemTrayEnabled(tray, false), S_OK);
    EXPECT_TRUE(Work()->GetPanel()->IsDisabled());
    Press(0x4000);
    EXPECT_TRUE(polls.empty()) << "a disabled panel gives nothing";
    ASSERT_EQ(SetSystemTrayEnabled(tray, true), S_OK);
    // Takes effect at once, with no frame in between: user flag 2 gives way to user flag 1 and the
    // panel is disabled.
    DisableTaskDraw(tray);
    EXPECT_FALSE(Work()->GetPanel()->GetUserFlag2());
    EXPECT_TRUE(Work()->GetPanel()->GetUserFlag1());
    EXPECT_TRUE(Work()->GetPanel()->IsDisabled());
}

// The Disable cells' top-left inside their border, as the sheet has them.
struct DisableCell {
    std::int32_t button, drawX, drawY, u, v;
};
constexpr DisableCell kDisableCells[] = {
    {kTrayAuto, 7, -4, 0, 187},         {kTraySkip, 9, -6, 47, 187},
    {kTrayHistory, 8, -5, 92, 187},     {kTraySave, 9, -5, 137, 187},
    {kTrayLoad, 7, -6, 182, 187},       {kTraySettings, -7, -6, 229, 187},
    {kTrayHideWindows, -2, -3, 182, 0},
};

TEST_F(SystemTrayTest, WhileALayerIsPushedEveryButtonDrawsDisabled) {
    Create();
    ASSERT_TRUE(GsUIF::g_UIControl.PushLayer());
    Away();
    const fixtures::Picture shot = Capture();
    const fixtures::Bytes sheet = fixtures::SystemTraySheetRgba();
    for (const DisableCell& c : kDisableCells) {
        SCOPED_TRACE(c.button);
        const GsUIF::CItem* item = Work()->GetButton(c.button).item;
        // Samples two pixels inside the cell on screen and in the sheet. The sheet is 320 pixels
        // wide with four bytes each, so the auto cell reads byte (189 * 320 + 2) * 4 = 241928. Its
        // RGBA bytes are repacked as opaque ARGB to match the capture.
        const std::int32_t x = item->GetAbsoluteX() + c.drawX + 2;
        const std::int32_t y = item->GetAbsoluteY() + c.drawY + 2;
        const std::uint8_t* p = &sheet[(static_cast<std::size_t>(c.v + 2) * 320 + c.u + 2) * 4];
        const std::uint32_t want =
            0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        EXPECT_EQ(shot.pixels[static_cast<std::size_t>(y) * shot.width + x], want);
    }
    Click(kCentre[0].x, kCentre[0].y);
    EXPECT_EQ(polls, std::vector<std::int32_t>{1}) << "the buttons are on layer 0: no click";
    // The widget tree is shared, so the layer is taken off again before the fixture's teardown.
    ASSERT_TRUE(GsUIF::g_UIControl.PopLayer());
}

TEST_F(SystemTrayTest, DrawnShownWithAutoModeAndHalfHidden) {
    host.autoMode = true;
    Create();
    MoveTo(kCentre[2].x, kCentre[2].y);  // history highlighted
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("tray-shown-auto", Capture()));

    // Switched on while the tray is fully shown, so the hide starts from transparency 0.
    g_SystemInf.SetTrayAutoHide(true);
    x_ = 100;
    y_ = 100;
    Step(20);  // the hover index goes, the hide starts
    Step(20);
    Step(20);
    while (Work()->GetTransparency() < 127)
        Step(20);
    ASSERT_EQ(Work()->GetTransparency(), 127) << "100 ms into hiding";
    EXPECT_TRUE(fixtures::MatchesGolden("tray-hiding-100ms", Capture()));
}

TEST_F(SystemTrayTest, MissingPictureReleasesAndFails) {
    // `SetUp` has already loaded the picture, so it is released first; otherwise the getter could
    // still return the old texture after the failed load.
    ReleaseSystemTrayTexture();
    std::filesystem::remove(dir_.path() / "wnd" / "SystemTray.4ag");
    EXPECT_EQ(LoadSystemTrayTexture(), HR_FILE_NOT_FOUND);
    EXPECT_EQ(GetSystemTrayTexture(), nullptr);
}

}  // namespace

}  // namespace talvenia::engine
