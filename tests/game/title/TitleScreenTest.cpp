/*
 * Plays the title screen through its states: the opening and its skip, the button pages, the load
 * and settings screens, and the closing fade. Frames of a fixed length and scripted presses go in;
 * the title's getters and the recorded sound calls show what came out. Tests with a case table
 * rebuild the whole fixture for each case, because settings, sheets and save data have to be in
 * place before the title's first frames. The last two tests capture the drawn picture and judge
 * the pixels.
 */
#include "game/title/TitlePartWork.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TitleFixture.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SaveSlots.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"

namespace talvenia::game {

namespace {

using titletest::Rec;
using namespace title_cmd;

class TitleScreenTest : public titletest::TitleFixture {
protected:
    // The menu page shown, waiting for input.
    void ToMenu() {
        RunTo(CTWork_Title::kMenuInput);
        ASSERT_NE(Title(), nullptr);
        ASSERT_EQ(Title()->GetState(), CTWork_Title::kMenuInput);
    }
    // Counts only calls that match in all five values: op 1, the title music, looped, 0 ms, 255. A
    // start with other values is not counted.
    int MusicStarts() const {
        int n = 0;
        for (const auto& call : Rec().bgm)
            if (call == std::tuple{1, CTWork_Title::kTitleMusic, true, 0u, 255})
                ++n;
        return n;
    }
};

TEST_F(TitleScreenTest, WithoutInputTheOpeningRunsInOrderAndTheMusicStartsOnce) {
    // The numbers are the states in the order they were seen, not in rising order: 18 comes before
    // the input state 17. State 16 is missing because it belongs to the skip path.
    const std::vector<std::uint32_t> seen = RunTo(CTWork_Title::kMenuInput);
    EXPECT_EQ(seen,
              (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 17}));
    ASSERT_EQ(Rec().stops.size(), 1u);
    EXPECT_EQ(Rec().stops[0], (std::pair{CTWork_Title::kTitleMusic, 1000u}))
        << "every other music fades out over a second";
    EXPECT_EQ(MusicStarts(), 1);
    // Together with the one start counted above, this shows that no other music call was made.
    EXPECT_EQ(Rec().bgm.size(), 1u);
    EXPECT_EQ(Title()->GetTitleAlpha(), 255);
    EXPECT_EQ(Title()->GetButtonAlpha(), 255);
    EXPECT_EQ(Title()->GetStripAlpha(), 0);
    EXPECT_TRUE(Title()->IsBackgroundOn());
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(TitleScreenTest, ASkipInTheOpeningJumpsToTheFinishedMenu) {
    struct Case {
        std::uint32_t at;
        std::uint32_t input;  // pressed
        bool mouse;
    } cases[] = {
        {CTWork_Title::kShowStrip, kDecide, false},
        {CTWork_Title::kHoldStrip, kLeftButton, true},  // the scene not loaded yet
        {CTWork_Title::kFadeInTitle, kCancel, false},
        {CTWork_Title::kHoldTitle, kRightButton, true},
        {CTWork_Title::kFadeInButtons, kDecide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        TearDown();
        SetUp();
        RunTo(c.at);
        ASSERT_EQ(Title()->GetState(), c.at);
        // The press is taken up within this frame, and the mouse flag records which kind of input
        // it was: true for the two mouse buttons, false for decide and cancel.
        ASSERT_TRUE(Step(100, c.input));
        EXPECT_EQ(Title()->GetState(), CTWork_Title::kSkipOpening);
        EXPECT_EQ(Title()->GetMouseFlag(), c.mouse);
        const std::vector<std::uint32_t> after = RunTo(CTWork_Title::kMenuInput);
        // RunTo lists only states seen after its own frames, so kSkipOpening, already current, is
        // not in the list and 16 comes first.
        EXPECT_EQ(after.front(), 16u);
        EXPECT_EQ(after.back(), 17u);
        // Consecutive repeats are dropped, so this counts visits to the state, not frames spent in
        // it.
        EXPECT_EQ(std::count(after.begin(), after.end(), 18u), 1);
        EXPECT_EQ(Title()->GetTitleAlpha(), 255);
        EXPECT_EQ(Title()->GetButtonAlpha(), 255) << "no button fade after a skip";
        EXPECT_EQ(Title()->GetStripAlpha(), 0);
        EXPECT_TRUE(Title()->IsBackgroundOn());
        EXPECT_TRUE(Title()->GetNode()->IsDrawEnabled());
        EXPECT_EQ(Title()->GetButtonCount(), 5u);
        EXPECT_EQ(MusicStarts(), 1) << "the music starts once, skip or not";
    }
}

TEST_F(TitleScreenTest, ProgressFlagsEnableTheExtrasAndPartSelectionButtons) {
    struct Case {
        std::uint32_t flags;
        bool extras, selection;
    } cases[] = {
        // A new global save holds bit 0 already.
        {0x1, true, false},       {0x10000000, true, true},  {0x20000000, true, true},
        {0x40000000, true, true}, {0x80000000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TearDown();
        SetUp();
        // Starts again from a new global save, then adds the case's flags. This has to come before
        // ToMenu, since the buttons are set up on the way there.
        ResetGlobalSave();
        AddProgressFlags(c.flags);
        ToMenu();
        // Button 2 leads to the extras and button 3 to the part selection. Item flags and image
        // are checked as a pair, since a button that looks enabled must also take input, and the
        // other way round.
        for (auto [button, on] : {std::pair{2u, c.extras}, std::pair{3u, c.selection}}) {
            const auto& b = Title()->GetButton(button);
            EXPECT_EQ(b.item->GetFlags(), on ? 5u : 0x10u) << button;
            EXPECT_EQ(b.image, on ? CTWork_Title::kNormal : CTWork_Title::kDisabledImage) << button;
        }
        // These three do not depend on the progress flags.
        for (std::uint32_t button : {0u, 1u, 4u})
            EXPECT_EQ(Title()->GetButton(button).item->GetFlags(), 5u) << button;
    }
}

TEST_F(TitleScreenTest, AutoSelectWithKeysFocusesTheDefaultButton) {
    struct Case {
        const char* name;
        // With no save file the focus goes to button 0; one file, even in a slot as far on as 37,
        // moves it to button 1.
        std::uint32_t saveSlot;  // 0: none
        std::uint32_t focus;
    } cases[] = {{"no save", 0, 0}, {"slot 37 only", 37, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // SetUp turns this off, so it has to be turned on after it and before the menu comes up.
        g_SystemInf.SetAutoSelectDefault(true);
        if (c.saveSlot != 0) {
            char path[kLocalSavePathMin];
            ASSERT_TRUE(BuildLocalSavePath(path, c.saveSlot));
            fixtures::WriteFileBytes(path, fixtures::Bytes(64, 1));
        }
        ToMenu();
        EXPECT_EQ(GsUIF::g_UIControl.GetFocusItem(), Title()->GetButton(c.focus).item);
    }
}

TEST_F(TitleScreenTest, PageSwitchShrinksOutAndBringsTheOtherPage) {
    ToMenu();
    // The event changes the state at once, without a frame, and disables the root item so that no
    // second choice can come in during the switch.
    ButtonEvent(2, GsUIF::kNotifyDecide);
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kStartPageSwitch);
    EXPECT_EQ(Rec().sounds.back(), 1);
    EXPECT_TRUE(Title()->GetRootItem()->IsDisabled());
    // The first frame's 50 ms do not count, as it only starts the timer. After the second frame
    // the switch is 50 ms old, and the alpha of 128 is about half of 255.
    ASSERT_TRUE(Step(50));  // 19: the timer starts
    ASSERT_TRUE(Step(50));  // 20: 50 ms in
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kPageSwitchOut);
    EXPECT_EQ(Title()->GetButtonAlpha(), 128);
    EXPECT_FLOAT_EQ(Title()->GetScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(Title()->GetScaleY(), 0.7f);
    RunTo(CTWork_Title::kMenuInput, 100, 50);
    EXPECT_EQ(Title()->GetPage(), CTWork_Title::kExtrasPage);
    EXPECT_EQ(Title()->GetButtonCount(), 4u);
    EXPECT_EQ(Title()->GetButtonAlpha(), 255);
    EXPECT_FALSE(Title()->GetRootItem()->IsDisabled());

    // The right button goes back with the cancel sound.
    ASSERT_TRUE(Step(100, kRightButton));
    // On the extras page the right button means back, not the system menu as on the main page.
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kStartPageSwitch);
    EXPECT_EQ(Rec().sounds.back(), 2);
    EXPECT_TRUE(Title()->GetMouseFlag());
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_EQ(Title()->GetPage(), CTWork_Title::kMainPage);
}

TEST_F(TitleScreenTest, ButtonEventsSetTheirImageAndSound) {
    ToMenu();
    const std::size_t before = Rec().sounds.size();
    struct Case {
        std::int32_t event;
        std::uint32_t image;
    } cases[] = {{GsUIF::kNotifyFocusByPointer, 1}, {GsUIF::kNotifyPressed, 2},
                 {GsUIF::kNotifyPointerOff, 0},     {GsUIF::kNotifyFocusOther, 1},
                 {GsUIF::kNotifyFocusLost, 0},      {GsUIF::kNotifyCancel, 0}};
    for (const Case& c : cases) {
        ButtonEvent(0, c.event);
        EXPECT_EQ(Title()->GetButton(0).image, c.image) << c.event;
    }
    // Of the six events, only the two that give the button the focus make a sound; pressing,
    // losing the focus and cancelling are silent.
    EXPECT_EQ(Rec().sounds.size(), before + 2) << "the focus sound for events 2 and 3";
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kMenuInput);
}

TEST_F(TitleScreenTest, TheLoadScreenEitherReturnsToTheMenuOrLoadsItsSlot) {
    ToMenu();
    Rec().loadSlot = -1;
    // A click is mouse input and sets the mouse flag; the kLoad command further down opens the
    // same screen and leaves it clear.
    ButtonEvent(1, GsUIF::kNotifyClicked);
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kBeforeLoadScreen);
    EXPECT_TRUE(Title()->GetMouseFlag());
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_FALSE(Title()->GetRootItem()->IsDisabled()) << "cancelled: the menu again";

    // The load command opens it too; slot 12 is the title's result.
    Rec().loadSlot = 12;
    ASSERT_TRUE(Step(100, kLoad));
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kBeforeLoadScreen);
    EXPECT_FALSE(Title()->GetMouseFlag());
    // The slot is passed on only after the closing fade, so frames are run until the story start
    // is called. The limit of 40 keeps a title that never closes from hanging the test.
    for (int i = 0; i < 40 && Rec().storyStarts == 0; ++i)
        Step();
    EXPECT_EQ(Rec().storySlot, 12);
    EXPECT_EQ(Rec().storyStarts, 1);
    EXPECT_EQ(Rec().bgm.back(), (std::tuple{0, CTWork_Title::kTitleMusic, false, 1000u, 0}))
        << "the music fades out with the screen";
}

TEST_F(TitleScreenTest, ASkipDuringTheClosingFadeSendsTheResultAtOnce) {
    ToMenu();
    ButtonEvent(4, GsUIF::kNotifyDecide);
    EXPECT_EQ(Title()->GetChoice(), kChoiceQuit);
    ASSERT_TRUE(Step());  // 30: the fade starts
    ASSERT_TRUE(Step());  // 31: fading
    ASSERT_EQ(Title()->GetState(), CTWork_Title::kClosing);
    // The choice is already known to the title but must not reach the part before the fade is over
    // or skipped.
    ASSERT_EQ(Part()->nextEntry, nullptr);
    Step(100, kDecide);
    // The part work is still there after the skip: the result has arrived, but the leave step that
    // releases the work has not run yet.
    ASSERT_NE(Part(), nullptr);
    EXPECT_EQ(Part()->nextEntry, &TitlePartQuit);
}

TEST_F(TitleScreenTest, SettingsCommandOpensTheSettingsScreen) {
    ToMenu();
    ASSERT_TRUE(Step(100, kSettings));
    EXPECT_EQ(Title()->GetState(), CTWork_Title::kSettingsScreen);
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_EQ(Rec().settingsScreens, 1);
    EXPECT_FALSE(Title()->GetRootItem()->IsDisabled());
}

// The installed screen gets the title's own mouse-mode byte and writes the
// mode it closed in back into it.
TEST_F(TitleScreenTest, TheInstalledSettingsScreenSharesTheTitlesMouseMode) {
    // Static because the hook is a plain function pointer: a lambda converts to one only if it
    // captures nothing. The pointer is compared later, never followed.
    static std::uint8_t* s_byte = nullptr;
    SetConfigScreen([](std::uint8_t* mouse) {
        s_byte = mouse;
        *mouse = 1;
        return S_OK;
    });
    ToMenu();
    ASSERT_TRUE(Step(100, kSettings));
    RunTo(CTWork_Title::kMenuInput);
    EXPECT_NE(s_byte, nullptr);
    EXPECT_TRUE(Title()->GetMouseFlag());
}

TEST_F(TitleScreenTest, CameraFollowsTheStickWithoutAccumulating) {
    ToMenu();
    // Turns a mask with a single bit into its index in the analog array, for example 0x8 into 3. A
    // mask with more bits would give the lowest one.
    auto bit = [](std::uint32_t mask) { return static_cast<std::size_t>(std::countr_zero(mask)); };
    struct Case {
        std::uint32_t mask;
        float yaw, pitch, zoom;
    } cases[] = {
        {kRotateLeft, 0.1f, 0, 0}, {kRotateRight, -0.1f, 0, 0}, {kTiltUp, 0, 0.1f, 0},
        {kTiltDown, 0, -0.1f, 0},  {kZoomIn, 0, 0, 500},        {kZoomOut, 0, 0, -500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Rec().input.analog[bit(c.mask)] = 255;
        // Two frames at full deflection must give the same offset as one: a yaw of 0.1 that added
        // up would be 0.2 here. Step leaves the analog value alone, so it holds for both.
        Step();
        Step();
        EXPECT_NEAR(Title()->GetYaw(), c.yaw, 1e-6);
        EXPECT_NEAR(Title()->GetPitch(), c.pitch, 1e-6);
        EXPECT_NEAR(Title()->GetZoom(), c.zoom, 1e-3);
        Rec().input.analog[bit(c.mask)] = 0;
        // One frame after the release the offsets must be exactly zero, hence the comparison
        // without a tolerance.
        Step();
        EXPECT_EQ(Title()->GetYaw(), 0.0f);
        EXPECT_EQ(Title()->GetPitch(), 0.0f);
        EXPECT_EQ(Title()->GetZoom(), 0.0f);
    }
}

TEST_F(TitleScreenTest, StatesOutsideTheTablesAreRefused) {
    // The title task exists only after the part's entry has run, so one frame is needed before
    // Title() gives anything.
    Step();
    ASSERT_NE(Title(), nullptr);
    const std::uint32_t state = Title()->GetState(), bg = Title()->GetBackgroundState();
    // The count is one past the last valid state, the smallest value to refuse. The refusal must
    // leave both current states untouched.
    EXPECT_EQ(Title()->SetState(CTWork_Title::kStateCount), E_INVALIDARG);
    EXPECT_EQ(Title()->SetBackgroundState(CTWork_Title::kBackgroundStateCount), E_INVALIDARG);
    EXPECT_EQ(Title()->GetState(), state);
    EXPECT_EQ(Title()->GetBackgroundState(), bg);
}

TEST_F(TitleScreenTest, ASheetOfOtherThanTwoPicturesIsFatal) {
    fixtures::Gaf4Container c;
    c.fileName = "title.4ag";
    for (int i = 0; i < 3; ++i)
        c.entries.push_back(fixtures::Gaf4Entry{{fixtures::Gaf4Picture(
            "PICT", 0,
            fixtures::EncodePng(
                {16, 16, 2, 8, false, {}, {}, engine::screentest::PatternRgb(16, 16)}))}});
    // Replaces the fixture's sheet before the first frame, so the title loads this one with its
    // three pictures.
    WriteMember("gd", "title.4ag", c.Build());
    // Loading starts some frames in, so up to five are run. The loop stops at the first fatal
    // report, and the size check confirms there was just one.
    for (int i = 0; i < 5 && tasks_->hooks.fatal.empty(); ++i)
        Step();
    ASSERT_EQ(tasks_->hooks.fatal.size(), 1u);
    EXPECT_EQ(tasks_->hooks.fatal[0], HR_DAMAGED_DATA);
    EXPECT_TRUE(capture_.Contains("error"));
}

// The 3D room and its bloom reach the screen through the frame's open
// middle, below title picture A and beside the menu.
TEST_F(TitleScreenTest, TheRoomAndItsBloomShowUnderTheMenu) {
    // Builds one menu picture from scratch. The scene and the effect setting have to be in place
    // before the title loads, and the bloom textures are made on the new graphics object that
    // SetUp leaves.
    const auto menu = [this](bool roomShown, bool heavy) {
        TearDown();
        SetUp();
        WriteMember("gd", "title_wood.wed", fixtures::TitleWoodScene(roomShown));
        g_SystemInf.SetHeavyEffects(heavy ? 1 : 0);
        EXPECT_EQ(engine::SLGCreateBloomTextures(&g_Graphics, &engine::g_BloomTexture0,
                                                 &engine::g_BloomTexture1),
                  S_OK);
        ToMenu();
        Step();
        const fixtures::Picture p = Capture();
        // This setting is global and SetUp does not reset it, so a value left on would carry over
        // into later tests.
        g_SystemInf.SetHeavyEffects(0);
        // Deleted before the picture is returned, because the next call begins with TearDown,
        // which takes the graphics away. The pointers are cleared so that nothing keeps a deleted
        // texture.
        for (engine::CVTexture** slot : {&engine::g_BloomTexture0, &engine::g_BloomTexture1}) {
            (void)g_Graphics.DeleteTexture(*slot);
            *slot = nullptr;
        }
        return p;
    };
    const auto differing = [](const fixtures::Picture& a, const fixtures::Picture& b) {
        std::size_t n = 0;
        // Bounded by both sizes, so pictures of unequal size are compared only over the pixels
        // they share.
        for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            n += a.pixels[i] != b.pixels[i];
        return n;
    };
    // Each picture differs from the one before in one respect, the room and then the bloom, so
    // each count of changed pixels can be put down to that one thing.
    const fixtures::Picture hidden = menu(false, false);
    const fixtures::Picture room = menu(true, false);
    const fixtures::Picture bloom = menu(true, true);
    EXPECT_GT(differing(room, hidden), 40000u) << "the room's pixels";
    EXPECT_GT(differing(bloom, room), 20000u) << "its bloom's";
}

TEST_F(TitleScreenTest, MenuPageMatchesGolden) {
    // In the input state the title and button fades have ended at 255, and frames of fixed length
    // lead up to it, so the capture does not depend on the speed of the machine.
    ToMenu();
    Step();
    EXPECT_TRUE(fixtures::MatchesGolden("title-menu-page", Capture()));
}

}  // namespace

}  // namespace talvenia::game
