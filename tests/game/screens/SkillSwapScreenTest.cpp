/*
 * Runs the skill swap screen with simulated mouse, keys and wheel. A cell and a candidate have to
 * be selected before the swap button works; activating a selected window again opens its card, and
 * choosing a cell in another row rebuilds the candidate list. The helpers below click by screen
 * position and step the frames that a click needs, and the tests then read selection, list offset,
 * cards, sounds and the beast's grid. Sounds are compared as whole lists in several places, so
 * they are cleared just before the action under test.
 */
#include "game/screens/ScrSkillSwap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../../engine/scenario/FakeInputHost.h"
#include "SkillSwapFixture.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::game {

namespace {

using screenstest::Sounds;

constexpr std::uint32_t kLeftClick = 0x1, kUp = 0x8, kDown = 0x10, kLeft = 0x20, kRight = 0x40,
                        kDecide = 0x80, kCancel = 0x100;
// The button state for "cannot be pressed"; the tests expect 0 for a button that is free.
constexpr std::int32_t kDisabled = 3;

// A wheel turned by the test, one frame at a time.
class WheelHost final : public engine::scenariotest::FakeInputHost {
public:
    // Reports the same value in each frame until the test changes it.
    std::int32_t GetWheelNotches() const override { return notches; }
    std::int32_t notches = 0;
};

class SkillSwapScreenTest : public screenstest::SkillSwapFixture {
protected:
    // The wheel host is a local of the test body and is already gone when this runs, so the
    // pointer to it has to be dropped before the fixture clears the tasks.
    void TearDown() override {
        engine::SetSkipStateHost(nullptr);
        SkillSwapFixture::TearDown();
    }
    static void PointAtTab(int i) {
        // Left edges of the six tabs; 20 to the right of an edge lies inside the tab.
        static constexpr int kX[6] = {276, 349, 425, 515, 650, 730};
        Point(kX[i] + 20, 585);
    }
    static void PointAtIcon(int i, int count) {
        // The row of icons starts further left the more there are, up to 14, and the icons are 34
        // apart. For icon 1 of 3: 536 - 48 + 34 + 16 = 538.
        Point(536 - 16 * std::min(count, 14) + 34 * i + 16, 554);
    }
    void ClickCell(std::int32_t n) {
        PointAtCell(n);
        Click();
    }
    void ClickCandidate(std::int32_t i) {
        PointAtCandidate(i);
        Click();
    }
    void ClickSwap() {
        Point(290, 505);
        Click();
        ASSERT_TRUE(Step());  // the swap runs the frame after
    }
    // Sets the notches back to 0 after one frame; otherwise the second step would scroll once
    // more.
    void Turn(WheelHost& wheel, std::int32_t notches) {
        wheel.notches = notches;
        ASSERT_TRUE(Step());
        wheel.notches = 0;
        ASSERT_TRUE(Step());
    }
    std::int32_t Shown(std::int32_t i) const {
        const CKelSkillWindow& w = Swap()->Candidate(i);
        return w.HasSkill() ? w.GetCell()->GetSkill()->GetLocalId() : 0;
    }
};

TEST_F(SkillSwapScreenTest, TheGridSlidesInWindowByWindowAndTheCursorEndsOnTheFirstCell) {
    FillRequest(1);
    request_.code = kExclSkillSwap;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Swap() && Swap()->GetWorkStatus() == kExclWorkRunning; }));
    // The cursor starts on the icons and moves to the first cell by the end of the opening, as
    // checked below.
    EXPECT_EQ(Swap()->GetZone(), CScreenSkillSwapWork::kZoneIcons) << "the request's icon first";
    ASSERT_TRUE(Step(0, 50));
    // Window (t, k) takes 45 (3t + k) ms from x 800 to 450.
    const std::pair<std::int32_t, std::int32_t> xs[] = {
        {0, 450}, {1, 450}, {2, 800 - 350 * 50 / 90}, {8, 800 - 350 * 50 / 360}};
    // After 50 ms window 1 (45 ms) has arrived, window 2 (90 ms) stands at 800 - 194 = 606 and
    // window 8 (360 ms) at 800 - 48 = 752. A difference of 1 allows for rounding.
    for (const auto& [n, x] : xs)
        EXPECT_NEAR(Swap()->Cell(n).GetX(), x, 1) << n;
    EXPECT_EQ(Swap()->Cell(3).GetY(), 222);
    EXPECT_EQ(Swap()->Candidate(0).GetAlpha(), 0) << "the list waits for the marker";
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle(); }));
    for (std::int32_t n = 0; n < CScreenSkillSwapWork::kCells; ++n)
        EXPECT_EQ(Swap()->Cell(n).GetX(), 450) << n;
    EXPECT_EQ(Swap()->Candidate(7).GetAlpha(), 255);
    EXPECT_EQ(Swap()->GetZone(), CScreenSkillSwapWork::kZoneCells);
    EXPECT_EQ(Swap()->GetItem(), 0);
    EXPECT_EQ(Swap()->MarkerRight(), 320 + 185);
}

TEST_F(SkillSwapScreenTest, WithAnimationOffTheOpeningTakesOneFrame) {
    engine::g_SystemInf.SetUiAnimation(false);
    FillRequest(1);
    request_.code = kExclSkillSwap;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Swap() && Swap()->GetWorkStatus() == kExclWorkRunning; }));
    // A single frame after the work starts running has to finish the slide and the list together.
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Swap()->IsIdle());
    EXPECT_EQ(Swap()->Cell(8).GetX(), 450);
}

TEST_F(SkillSwapScreenTest, AnotherRowsCellRebuildsTheListAndTheSameRowsKeepsIt) {
    // One candidate for row 0 and one for row 1, so the two lists can be told apart by their first
    // skill.
    Learn({3, 14});
    OpenSwap(1);
    ClickCell(0);
    EXPECT_TRUE(Swap()->Cell(0).IsActive());
    EXPECT_EQ(Swap()->List().GetColumn(), 0);
    ClickCandidate(0);
    EXPECT_TRUE(Swap()->Candidate(0).IsActive());
    // State 0: with a cell and a candidate selected, the button is free.
    EXPECT_EQ(Swap()->SwapButtonState(), 0);

    ClickCell(1);
    EXPECT_FALSE(Swap()->Cell(0).IsActive());
    EXPECT_TRUE(Swap()->Cell(1).IsActive());
    EXPECT_EQ(Swap()->List().GetColumn(), 1);
    EXPECT_TRUE(Swap()->Candidate(0).IsActive()) << "the same row keeps the list";

    // A new row drops the candidate that was selected for the old one, which disables the button
    // again. Skill 14 is listed and 13 is not, because 13 is in the grid.
    ClickCell(3);  // row 1: skill 13
    EXPECT_EQ(Swap()->List().GetRow(), 1);
    EXPECT_EQ(Shown(0), 14);
    EXPECT_FALSE(Swap()->Candidate(0).IsActive());
    EXPECT_EQ(Swap()->SwapButtonState(), kDisabled);
    EXPECT_EQ(Swap()->MarkerTop(), 42) << "the marker shows row 1's header";
    // Four clicks on windows, one accepting sound for each; OpenSwap has cleared what came before.
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), kScreenSeAccept), 4);
}

TEST_F(SkillSwapScreenTest, TheSwapButtonWritesTheCandidateIntoTheSelectedCell) {
    // Skill 1 is in the grid, so at first the list shows just skill 5. Having learned 1 as well is
    // what makes the way back possible: its slot keeps a valid entry after the first swap.
    Learn({5, 1});
    OpenSwap(1);
    EXPECT_EQ(Swap()->SwapButtonState(), kDisabled);
    // Nothing is selected yet, so the click must leave the cell as it is.
    ClickSwap();
    EXPECT_EQ(CellSkill(0, 0), 1) << "a disabled button does nothing";
    ClickCell(0);
    ClickCandidate(0);
    ClickSwap();
    EXPECT_EQ(CellSkill(0, 0), 5);
    EXPECT_EQ(Swap()->Cell(0).GetCell()->GetSkill()->GetLocalId(), 5);
    EXPECT_EQ(Shown(0), 1) << "the old skill in the candidate's place";
    EXPECT_TRUE(Swap()->Candidate(0).IsActive());
    EXPECT_TRUE(Swap()->Cell(0).IsActive());
    // No new selection is needed, since the cell and the candidate both stay active after a swap.
    ClickSwap();
    EXPECT_EQ(CellSkill(0, 0), 1) << "and back again";
}

TEST_F(SkillSwapScreenTest, ScrollingClearsTheSelectionAndTheWheelIgnoresADisabledButton) {
    // Nine candidates for eight windows: offsets 0 and 1 are the two possible ones.
    Learn({3, 4, 5, 6, 7, 8, 9, 10, 11});
    OpenSwap(1);
    WheelHost wheel;
    engine::SetSkipStateHost(&wheel);
    ClickCell(0);
    ClickCandidate(0);
    ASSERT_EQ(Swap()->SwapButtonState(), 0);
    EXPECT_EQ(Swap()->ListButtonState(0), kDisabled);
    EXPECT_EQ(Swap()->ListButtonState(1), 0);

    PointAtCandidate(2);
    // A positive notch scrolls up. At offset 0 it must do nothing at all, so the selected
    // candidate stays selected.
    Turn(wheel, 1);  // towards the disabled up button
    EXPECT_EQ(Swap()->List().GetOffset(), 0);
    EXPECT_TRUE(Swap()->Candidate(0).IsActive());
    // The view moves by one, so window 0 now shows skill 4. The selection belonged to the skill
    // that stood there before and is dropped.
    Turn(wheel, -1);
    EXPECT_EQ(Swap()->List().GetOffset(), 1);
    EXPECT_EQ(Shown(0), 4);
    EXPECT_FALSE(Swap()->Candidate(0).IsActive());
    EXPECT_EQ(Swap()->SwapButtonState(), kDisabled);
    EXPECT_EQ(Swap()->ListButtonState(1), kDisabled) << "nine candidates end at offset 1";
    Turn(wheel, -1);
    EXPECT_EQ(Swap()->List().GetOffset(), 1);

    Point(95, 500);  // the up button
    Click();
    EXPECT_EQ(Swap()->List().GetOffset(), 0);
}

TEST_F(SkillSwapScreenTest, ASecondActivationOpensTheCardAndAnotherTypesCellClosesTheCards) {
    Learn({3});
    OpenSwap(1);
    ClickCell(1);
    // No card may open on the first click; the second click on the same cell opens it.
    EXPECT_EQ(Swap()->OpenCellCard(), nullptr) << "the first activation only selects";
    ClickCell(1);
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsCellCardShown(); }));
    EXPECT_EQ(Swap()->OpenCellCard()->GetSkill()->GetLocalId(), 2);
    Sounds().clear();
    ASSERT_TRUE(Step(kCancel));
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle(); }));
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});
    EXPECT_EQ(Swap()->OpenCellCard(), nullptr);

    // The first click selects, the second opens the card.
    ClickCandidate(0);
    ClickCandidate(0);
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsCandidateCardShown(); }));
    Sounds().clear();
    // With a candidate's card open, a cell of another type closes the card and selects nothing.
    ClickCell(3);  // row 1: another type than skill 3's
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle(); }));
    // Moving the pointer can play hover sounds, so these are left out of the count.
    EXPECT_EQ(std::count_if(Sounds().begin(), Sounds().end(),
                            [](std::int32_t s) { return s != kScreenSeHover; }),
              0)
        << "closed without a sound";
    EXPECT_EQ(Swap()->OpenCandidateCard(), nullptr);

    // A cell of the candidate's type opens its card beside: both shown, the
    // selection unchanged; cancel closes the second, then the first.
    ClickCandidate(0);
    // One click was enough this time: candidate 0 had stayed selected when its card was closed.
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsCandidateCardShown(); }));
    ClickCell(0);
    ASSERT_TRUE(RunUntil([&] { return Swap()->AreBothCardsShown(); }));
    EXPECT_EQ(Swap()->OpenCellCard()->GetSkill()->GetLocalId(), 1);
    // With a card open, the click on cell 0 opened its card but did not select it; cell 1 from the
    // start of the test is still the active one.
    EXPECT_TRUE(Swap()->Cell(1).IsActive());
    // Cards close in the reverse order of opening, so the cell's card goes first and the
    // candidate's stays.
    ASSERT_TRUE(Step(kCancel));
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsCandidateCardShown(); }));
    EXPECT_EQ(Swap()->OpenCellCard(), nullptr);
    ASSERT_TRUE(Step(kCancel));
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle(); }));
    EXPECT_EQ(Swap()->OpenCandidateCard(), nullptr);
}

TEST_F(SkillSwapScreenTest, TabsBackAndCancelAnswerByTheRequest) {
    FillRequest(1);
    request_.code = kExclSkillSwap;
    // Set before opening. With no exit target, the back tab and cancel have nowhere to go.
    request_.exitTarget = kExclNoExit;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Swap() && Swap()->IsIdle(); }));
    struct Case {
        const char* what;
        int tab;
        std::vector<std::int32_t> sounds;
    };
    const Case cases[] = {
        {"this screen's tab does nothing", 4, {}},
        {"no sorvane pictures", 3, {kScreenSeRefuse}},
        {"back without an exit target stays", 5, {kScreenSeAccept}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointAtTab(c.tab);
        // Lets the hover happen first, so that clearing the sounds afterwards leaves those of the
        // click alone.
        ASSERT_TRUE(Step());
        Sounds().clear();
        ASSERT_TRUE(Step(kLeftClick));
        ASSERT_TRUE(Step());
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_FALSE(Swap()->IsLeaving());
        EXPECT_EQ(request_.status, kExclIdle);
    }
    // The back tab plays the accepting sound and still stays, while cancel is refused outright.
    EXPECT_EQ(Swap()->GetWorkStatus(), kExclWorkStays);
    Sounds().clear();
    ASSERT_TRUE(Step(kCancel));
    ASSERT_TRUE(Step());
    EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});
    EXPECT_FALSE(Swap()->IsLeaving());

    // The status tab leaves for the status screen.
    PointAtTab(0);
    Click();
    // The request's code changes first and the new screen needs more frames to settle. Swap() is
    // null afterwards because no skill swap work is running any more.
    ASSERT_TRUE(RunUntil([&] { return request_.code == kExclStatus; }));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
    EXPECT_EQ(Swap(), nullptr);
}

// Only characters with a god beast and a set flag in the request can be
// switched to: character 2 has no beast, character 3 is listed with flag 0.
TEST_F(SkillSwapScreenTest, AnIconWithoutABeastOrAFlagIsRefused) {
    // Character 3 gets a god beast, so the flag of 0 is the one reason left for refusing it.
    ASSERT_EQ(TUtilityGodBreastData(Beast(2), 1), S_OK);
    FillRequest(2);
    ASSERT_EQ(request_.PushChara(&Chara(2), 0), S_OK);
    request_.code = kExclSkillSwap;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Swap() && Swap()->IsIdle(); }));
    for (const int icon : {1, 2}) {
        SCOPED_TRACE(icon);
        PointAtIcon(icon, 3);
        ASSERT_TRUE(Step());
        Sounds().clear();
        ASSERT_TRUE(Step(kLeftClick));
        ASSERT_TRUE(Step());
        EXPECT_EQ(Sounds(), std::vector<std::int32_t>{kScreenSeRefuse});
        EXPECT_EQ(request_.currentIndex, 0);
        // The grid still shows skill 1 of the first character, so the refused click changed
        // neither the index nor the windows.
        EXPECT_EQ(Swap()->Cell(0).GetCell()->GetSkill()->GetLocalId(), 1);
    }
}

TEST_F(SkillSwapScreenTest, OpenedOnACharacterWithoutAGodBeastTheScreenEndsWithTheFailure) {
    fixtures::ReportCapture capture;
    FillRequest(2);
    request_.code = kExclSkillSwap;
    // The second character is the one without a god beast. Open() still succeeds; the failure
    // comes while the screen's task is being stepped.
    request_.currentIndex = 1;
    ASSERT_EQ(Open(), S_OK);
    bool running = true;
    // Stops at the first step that returns false; sixty frames are the limit if the task does not
    // end.
    for (int i = 0; i < 60 && running; ++i)
        running = Step();
    EXPECT_FALSE(running) << "the screen's task ends with the failure";
    EXPECT_TRUE(capture.Contains("no god beast"));
}

TEST_F(SkillSwapScreenTest, KeysWalkCellsCandidatesAndTheSwapButton) {
    Learn({3, 4});
    OpenSwap(1);
    // Takes the mouse off the windows, so that the keys alone move the cursor.
    lib::GlobalInput().SetMousePos(0);
    struct Move {
        std::uint32_t key;
        std::int32_t zone, item;
    };
    using W = CScreenSkillSwapWork;
    // Down from cell 1 goes to 3 because cell 2 is empty. Two candidates are listed, so down from
    // the second reaches the swap button. Right from the button goes to cell 0, not back to cell 1
    // where the walk had left the cells, and up from the icons returns to 6, the last filled cell.
    const Move moves[] = {
        {kDown, W::kZoneCells, 1},        {kDown, W::kZoneCells, 3},
        {kUp, W::kZoneCells, 1},          {kDecide, W::kZoneCells, 1},
        {kLeft, W::kZoneCandidates, 0},   {kDown, W::kZoneCandidates, 1},
        {kDecide, W::kZoneCandidates, 1}, {kDown, W::kZoneSwap, 0},
        {kRight, W::kZoneCells, 0},       {kDown, W::kZoneCells, 1},
        {kDown, W::kZoneCells, 3},        {kDown, W::kZoneCells, 6},
        {kDown, W::kZoneIcons, 0},        {kDown, W::kZoneTabs, 0},
        {kUp, W::kZoneIcons, 0},          {kUp, W::kZoneCells, 6},
    };
    // The second step has no key down, so that pressing the same key again counts as a new press.
    // A failed assertion inside leaves just this lambda, not the test.
    auto press = [&](std::uint32_t key) {
        ASSERT_TRUE(Step(key));
        ASSERT_TRUE(Step());
    };
    for (const Move& m : moves) {
        press(m.key);
        EXPECT_EQ(Swap()->GetZone(), m.zone) << m.key;
        EXPECT_EQ(Swap()->GetItem(), m.item) << m.key;
    }
    // Set by the two decides in the walk; moving on through the other zones has not undone them.
    EXPECT_TRUE(Swap()->Cell(1).IsActive());
    EXPECT_TRUE(Swap()->Candidate(1).IsActive());
    press(kLeft);
    EXPECT_EQ(Swap()->GetZone(), W::kZoneCandidates);
    // From candidate 0, one step reaches candidate 1 and the next the swap button.
    press(kDown);
    press(kDown);
    ASSERT_EQ(Swap()->GetZone(), W::kZoneSwap);
    press(kDecide);
    // The swap runs one frame after the button, as in ClickSwap.
    ASSERT_TRUE(Step());
    EXPECT_EQ(CellSkill(0, 1), 4);
}

// The opening half-way, the list past eight with a cell and a candidate
// selected, one card, both cards, a page wipe of the two-page cell card and
// the closing fade half-way.
TEST_F(SkillSwapScreenTest, GoldenOpeningSelectionsCardsPageWipeAndClosing) {
    // More than eight candidates, so the pictures include a list that can scroll.
    Learn({3, 4, 5, 6, 7, 8, 9, 10, 11});
    FillRequest(1);
    request_.code = kExclSkillSwap;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Swap() && Swap()->GetWorkStatus() == kExclWorkRunning; }));
    // Two frames are enough to move the windows but not to bring the last ones to rest.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("skill-swap-slide-in", Capture()));
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle(); }));

    ClickCell(1);
    ClickCandidate(1);
    // Moves the pointer to the corner and steps once, so no window is drawn as hovered in the
    // picture.
    Point(0, 0);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("skill-swap-selected", Capture()));

    // Cell 1 holds skill 2, the one skill in the set with two description pages; the page wipe
    // below needs it.
    ClickCell(1);
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsCellCardShown(); }));
    Point(0, 0);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("skill-swap-one-card", Capture()));

    // Opens the candidate's card beside the cell's card, which makes it the one that cancel closes
    // first.
    ClickCandidate(0);
    ASSERT_TRUE(RunUntil([&] { return Swap()->AreBothCardsShown(); }));
    Point(0, 0);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("skill-swap-two-cards", Capture()));

    // The cell card's next-page arrow, by keys from the candidate card's.
    lib::GlobalInput().SetMousePos(0);
    for (const std::uint32_t key : {kRight, kRight, kDecide}) {
        ASSERT_TRUE(Step(key));
        ASSERT_TRUE(Step());
    }
    // Two more frames bring the wipe to a point where parts of both pages are visible.
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("skill-swap-page-wipe", Capture()));
    ASSERT_TRUE(RunUntil([&] { return Swap()->AreBothCardsShown(); }));
    EXPECT_EQ(Swap()->OpenCellCard()->GetPage(), 2);

    // One cancel for each card. After the first, the cell's card is still shown; after the second,
    // the screen is idle, so the wait accepts either.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Step(kCancel));
        ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle() || Swap()->IsCellCardShown(); }));
    }
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsIdle(); }));
    // With no card open, the same key now leaves the screen.
    ASSERT_TRUE(Step(kCancel));
    ASSERT_TRUE(RunUntil([&] { return Swap()->IsLeaving(); }));
    // Five frames into the fade, before the screen has gone.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Step());
    EXPECT_TRUE(fixtures::MatchesGolden("skill-swap-closing", Capture()));
}

}  // namespace

}  // namespace talvenia::game
