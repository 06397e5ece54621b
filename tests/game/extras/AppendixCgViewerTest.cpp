/*
 * Drives the picture viewer through frames of the extras part and checks its states, pan position
 * and voice calls. Open enters the gallery, decides on a thumb and runs frames until the viewer
 * reaches the wanted state; Press then feeds one frame of input. A fake voice records the viewer's
 * requests in globals that SetUp resets. Unlock flags and the automatic voice setting have to be
 * set before Open, because the viewer acts on them while it opens. The pan is negative when the
 * picture has moved up.
 */
#include "game/extras/AppendixCgViewer.h"

#include <gtest/gtest.h>

#include "ExtrasFixture.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;
using Viewer = CTWork_AppendixCgViewer;

// Four of the seven arguments of a control call. The defaulted comparison lets a test match a
// whole call at once, as with {1, 1, 0, 3} for op 1, number 1, 0 ms and type 3.
struct VoiceCall {
    std::int32_t op, number;
    std::uint32_t ms;
    std::uint32_t type;
    bool operator==(const VoiceCall&) const = default;
};
std::vector<VoiceCall> g_voiceCalls;
// Tests may write this directly to end a voice without waiting for one.
bool g_voicePlaying = false;

HRESULT VoiceControl(std::int32_t op, std::int32_t number, std::uint32_t, bool, std::uint32_t ms,
                     std::int32_t, std::uint32_t type) {
    g_voiceCalls.push_back({op, number, ms, type});
    // Any op other than 1 ends the pretended voice, so the op 0 sent on closing makes VoiceState
    // answer 1 again.
    g_voicePlaying = op == 1;
    return S_OK;
}
std::int32_t VoiceState(std::int32_t, std::uint32_t) {
    return g_voicePlaying ? 2 : 1;
}
// Namespace scope keeps the address handed to SetCgVoiceSound valid across all tests.
constexpr SCgVoiceSound kFakeVoice{&VoiceControl, &VoiceState};

class AppendixCgViewerTest : public extrastest::ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        WriteGalleryData();
        g_voiceCalls.clear();
        g_voicePlaying = false;
        SetCgVoiceSound(&kFakeVoice);
        // Off unless a test turns it on before Open, since an automatic voice starts while the
        // viewer opens.
        g_SystemInf.SetCgViewerAutoVoice(false);
    }
    void TearDown() override {
        SetCgVoiceSound(nullptr);
        ExtrasFixture::TearDown();
    }
    CTWork_AppendixCg* Cg() { return Screen<CTWork_AppendixCg>(); }
    // Null until the viewer's node exists, is alive and carries a Viewer, so RunUntil can poll it
    // from the first frame on.
    Viewer* View() {
        CTaskInfo* node = Cg() ? Cg()->GetViewerTask() : nullptr;
        return node && IsTaskAlive(node) ? dynamic_cast<Viewer*>(node->GetWork()) : nullptr;
    }
    // The gallery, then the viewer on entry i of its first page, run to
    // the given state.
    void Open(std::uint32_t entry, std::uint32_t state = Viewer::kInput) {
        Root()->SetMoveFunc(&AppendixPartEntryCg, nullptr);
        // The decide event may be sent only once the gallery takes input and its opening fade is
        // over. ASSERT_TRUE leaves with a plain return, so this helper has to stay void.
        ASSERT_TRUE(RunUntil([this] {
            return Cg() && Cg()->GetState() == CTWork_AppendixCg::kInput &&
                   !IsTaskAlive(Hub()->fadeTask);
        }));
        ButtonEvent(Cg()->GetRootItem(), Cg()->GetThumb(entry).item, GsUIF::kNotifyDecide);
        ASSERT_TRUE(RunUntil([this, state] { return View() && View()->GetState() == state; }));
    }
    void Press(std::uint32_t pressed, std::uint32_t held = 0, std::uint32_t ms = 50) {
        // The held bits stay in the recorder after the frame and the next Press replaces them, so
        // Press(0) also acts as the release of a button.
        Rec().input.held = held;
        ASSERT_TRUE(Step(ms, pressed));
    }
};

TEST_F(AppendixCgViewerTest, OneUnlockedViewDisablesPreviousAndNextAndTheSwitches) {
    SetGlobalFlag(432);
    Open(0);
    EXPECT_FALSE(View()->HasSeveralViews());
    EXPECT_TRUE(View()->GetControl(Viewer::kPrevious).disabled);
    EXPECT_TRUE(View()->GetControl(Viewer::kNext).disabled);
    Press(0x800);
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
    // A click on the picture returns to input as well.
    Rec().input.mouseX = 100;
    Rec().input.mouseY = 100;
    // The press goes no further than kPressed; the release a frame later decides. With one
    // unlocked view there is nothing to move on to, so it ends in kInput on view 0.
    Press(0x1, 0x1);
    EXPECT_EQ(View()->GetState(), Viewer::kPressed);
    Press(0);
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
    EXPECT_EQ(View()->GetView(), 0);
}

TEST_F(AppendixCgViewerTest, ItOpensOnTheFirstUnlockedViewAndLockedViewsCannotBeChosen) {
    SetGlobalFlag(435);  // entry 2: views 434 and 435
    Open(2);
    EXPECT_EQ(View()->GetView(), 1);
    EXPECT_FALSE(View()->GetViewButton(0).unlocked);
    ButtonEvent(View()->GetRootItem(), View()->GetViewButton(0).item, GsUIF::kNotifyDecide);
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
    EXPECT_EQ(View()->GetView(), 1);
    // Opening marks the picture shown as viewed, not the whole entry.
    EXPECT_TRUE(IsPictureViewed(435));
    EXPECT_FALSE(IsPictureViewed(434));
}

TEST_F(AppendixCgViewerTest, AutomaticVoicePlaysAtOnceAndClosingFadesItOut) {
    g_SystemInf.SetCgViewerAutoVoice(true);
    SetGlobalFlag(432);  // entry 0, voice 0: CgVoice sound 1
    Open(0);
    ASSERT_FALSE(g_voiceCalls.empty());
    EXPECT_EQ(g_voiceCalls[0], (VoiceCall{1, 1, 0, 3}));
    EXPECT_TRUE(View()->GetControl(Viewer::kVoice).disabled) << "until the voice has ended";
    // The viewer learns of the end during a frame, so one has to run before the control is enabled
    // again.
    g_voicePlaying = false;
    ASSERT_TRUE(Step());
    EXPECT_FALSE(View()->GetControl(Viewer::kVoice).disabled);
    Press(0x100);
    ASSERT_TRUE(Step());
    // The fade-out goes out as op 0, number 0 and 200 ms even though the voice has already ended
    // here.
    EXPECT_EQ(g_voiceCalls.back(), (VoiceCall{0, 0, 200, 3}));
}

TEST_F(AppendixCgViewerTest, ATallViewScrollsDownAndBackAtAHundredPixelsASecond) {
    SetGlobalFlag(501);
    SetGlobalFlag(502);  // entry 9: 501 above 502
    Open(9, Viewer::kTallDown);
    // A frame moves by the time since the one before.
    ASSERT_TRUE(Step(100));
    const float before = View()->GetPanY();
    ASSERT_TRUE(Step(100));
    EXPECT_FLOAT_EQ(View()->GetPanY(), before - 10.0f);
    // The way is 600 pixels, 60 frames at 10 pixels each, so the limit of 80 leaves some room. The
    // way back is as long.
    ASSERT_TRUE(RunUntil([this] { return View()->GetState() == Viewer::kTallUp; }, 80, 100));
    EXPECT_FLOAT_EQ(View()->GetPanY(), -600.0f);
    ASSERT_TRUE(RunUntil([this] { return View()->GetState() == Viewer::kInput; }, 80, 100));
    EXPECT_FLOAT_EQ(View()->GetPanY(), 0.0f);
}

TEST_F(AppendixCgViewerTest, ASkipInputCutsTheScrollShortWithSoundTwo) {
    SetGlobalFlag(501);
    SetGlobalFlag(502);
    Open(9, Viewer::kTallDown);
    ASSERT_TRUE(Step(100));
    Rec().sounds.clear();
    Press(0x80);
    // kTallEnd lasts one frame. The next is in kInput with the pan at 0, not at the place where
    // the scroll was cut.
    EXPECT_EQ(View()->GetState(), Viewer::kTallEnd);
    EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{2});
    ASSERT_TRUE(Step());
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
    EXPECT_FLOAT_EQ(View()->GetPanY(), 0.0f);
}

TEST_F(AppendixCgViewerTest, AClickWithinTheDragDistanceShowsTheNextViewAndADragIsClamped) {
    for (std::uint32_t n : {434u, 435u, 501u, 502u})
        SetGlobalFlag(n);
    Open(2);
    Rec().input.mouseX = 100;
    Rec().input.mouseY = 100;
    Press(0x1, 0x1);
    Rec().input.mouseX = 103;  // 3 pixels: still a click
    Press(0, 0x1);
    EXPECT_EQ(View()->GetState(), Viewer::kPressed);
    Press(0);
    ASSERT_TRUE(RunUntil([this] { return View()->GetState() == Viewer::kInput; }, 5));
    EXPECT_EQ(View()->GetView(), 1);

    // The tall entry: a drag moves the picture and stops at its edges.
    TearDown();
    // gtest calls SetUp before the body and TearDown after it, so a restart in the middle has to
    // tear down first to keep the pairs balanced.
    SetUp();
    for (std::uint32_t n : {501u, 502u})
        SetGlobalFlag(n);
    Open(9, Viewer::kTallDown);
    Press(0x80);
    ASSERT_TRUE(RunUntil([this] { return View()->GetState() == Viewer::kInput; }, 5));
    Rec().input.mouseX = 100;
    Rec().input.mouseY = 300;
    Press(0x1, 0x1);
    Rec().input.mouseY = 100;
    // From 300 to 100 is 200 pixels up, more than a click allows, so the viewer drags and the pan
    // follows one to one.
    Press(0, 0x1);
    EXPECT_EQ(View()->GetState(), Viewer::kDragging);
    EXPECT_FLOAT_EQ(View()->GetPanY(), -200.0f);
    // This is 2300 pixels above the press point and is held at -600; the 2000 further down is 1700
    // below it and is held at 0.
    Rec().input.mouseY = -2000;
    Press(0, 0x1);
    EXPECT_FLOAT_EQ(View()->GetPanY(), -600.0f);
    Rec().input.mouseY = 2000;
    Press(0, 0x1);
    EXPECT_FLOAT_EQ(View()->GetPanY(), 0.0f);
    EXPECT_FLOAT_EQ(View()->GetPanX(), 0.0f) << "no room sideways";
    Press(0);
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
}

TEST_F(AppendixCgViewerTest, HiddenControlsPanTheViewAtTheCommandsStrength) {
    for (std::uint32_t n : {501u, 502u})
        SetGlobalFlag(n);
    Open(9, Viewer::kTallDown);
    Press(0x80);
    ASSERT_TRUE(RunUntil([this] { return View()->GetState() == Viewer::kInput; }, 5));
    Press(0x4);
    ASSERT_TRUE(View()->IsHidden());
    Rec().input.analog[4] = 255;  // down, 0x10
    // The milliseconds given to one Press count in the following frame: the 50 of the hiding press
    // are used here, the 100 given here in the next. So 401 * 0.05 = 20.05 moves 20 pixels, and
    // 803 * 0.1 = 80.3 moves 80 more, to -100.
    Press(0, 0x10, 100);          // 50 ms since the frame before
    EXPECT_FLOAT_EQ(View()->GetPanY(), -20.0f) << "401 pixels a second";
    Press(0, 0x10 | 0x1000, 100);
    EXPECT_FLOAT_EQ(View()->GetPanY(), -100.0f) << "803 with fast-forward";
    Rec().input.analog[4] = 0;
    Press(0x100);
    EXPECT_FALSE(View()->IsHidden()) << "cancel brings the controls back";
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
}

TEST_F(AppendixCgViewerTest, StatesBeyondTheTableAreRefused) {
    SetGlobalFlag(432);
    Open(0);
    // A refused state must leave the current one in place as well as log an error.
    EXPECT_EQ(View()->SetState(22), E_INVALIDARG);
    EXPECT_EQ(View()->GetState(), Viewer::kInput);
    EXPECT_TRUE(capture_.Contains("error"));
}

TEST_F(AppendixCgViewerTest, TheViewerWithItsPanelMatchesGolden) {
    for (std::uint32_t n : {434u, 435u})
        SetGlobalFlag(n);
    Open(2);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("extras-viewer-panel", Capture()));
}

TEST_F(AppendixCgViewerTest, ATallViewHalfWayMatchesGolden) {
    for (std::uint32_t n : {501u, 502u})
        SetGlobalFlag(n);
    Open(9, Viewer::kTallDown);
    // At 50 ms a frame the scroll moves 5 pixels, so it lands on -300 exactly, which the golden
    // picture needs.
    ASSERT_TRUE(RunUntil([this] { return View()->GetPanY() <= -300.0f; }, 100, 50));
    ASSERT_FLOAT_EQ(View()->GetPanY(), -300.0f);
    EXPECT_TRUE(fixtures::MatchesGolden("extras-viewer-tall-half", Capture()));
}

}  // namespace

}  // namespace talvenia::game
