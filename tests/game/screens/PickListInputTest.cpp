// The row picking of the map's list popups as a model: the key focus, the
// two-step choice, cancel, scrolling and the sounds, without pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/PickListPopup.h"
#include "game/screens/ScreenHelpers.h"

namespace talvenia::game {

namespace {

constexpr std::uint32_t kUp = 0x8, kDown = 0x10, kLeft = 0x20, kRight = 0x40, kDecide = 0x80;
using Hit = CPickListInput::SHit;
constexpr auto kRows = CPickListInput::kAreaRows;
constexpr auto kArrows = CPickListInput::kAreaArrows;
constexpr auto kButtons = CPickListInput::kAreaButtons;

// A function-local static, so that the hook below can reach the list without a capture. It
// outlives the single test, which is why SetUp empties it.
std::vector<std::int32_t>& Sounds() {
    static std::vector<std::int32_t> sounds;
    return sounds;
}

class PickListInputTest : public testing::Test {
protected:
    void SetUp() override {
        Sounds().clear();
        SetScreenSeHook([](std::int32_t s) {
            Sounds().push_back(s);
            return true;
        });
    }
    // The hook is global, so it is removed here or later tests would go on writing into this list.
    void TearDown() override { SetScreenSeHook(nullptr); }
    // One frame of keys: states reset, the focus moved, its action run.
    Hit Keys(CPickListInput& pick, std::uint32_t commands) {
        // The states are reset before the keys are read, because this frame's key and action set
        // them anew. An index below 0 means that the key leads to no action, and Act is then not
        // called.
        pick.ResetStates();
        const Hit hit = pick.ReadKeys(commands);
        if (hit.index >= 0)
            (void)pick.Act(hit);
        return hit;
    }
};

TEST_F(PickListInputTest, KeysMoveTheFocusThroughRowsArrowsAndButtons) {
    struct Case {
        const char* what;
        std::int32_t count;
        std::int32_t selected;  // a row decided first, -1 for none
        std::vector<std::uint32_t> keys;
        std::int32_t area, index;
    };
    // The first down just brings the focus to row 0. With 9 entries and 8 rows on the page, downs
    // 1 to 8 reach rows 0 to 7, the ninth reaches the up arrow and the tenth the buttons. With 3
    // entries there are no arrows, so the fourth down is already at the buttons. These are entered
    // at confirm (0) when a row is selected and at close (1) otherwise.
    const Case cases[] = {
        {"up stops at row 0", 3, -1, {kDown, kUp, kUp}, kRows, 0},
        {"past the last row: close while confirm is disabled",
         3,
         -1,
         {kDown, kDown, kDown, kDown},
         kButtons,
         1},
        {"past the last row: confirm once a row is selected",
         3,
         1,
         {kDown, kDown, kDown, kDown},
         kButtons,
         0},
        {"past the last row of a scrolling list: the up arrow", 9, -1,
         std::vector<std::uint32_t>(9, kDown), kArrows, 0},
        {"right and left between the arrows",
         9,
         -1,
         {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kRight},
         kArrows,
         1},
        {"up from the arrows: the last visible row",
         9,
         -1,
         {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kUp},
         kRows,
         7},
        {"down from the arrows: the buttons",
         9,
         -1,
         {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown},
         kButtons,
         1},
        {"up from the buttons without arrows: the last row",
         3,
         -1,
         {kDown, kDown, kDown, kDown, kUp},
         kRows,
         2},
        {"left to a disabled confirm is refused",
         3,
         -1,
         {kDown, kDown, kDown, kDown, kLeft},
         kButtons,
         1},
        {"left to confirm with a selection",
         3,
         0,
         {kDown, kDown, kDown, kDown, kRight, kLeft},
         kButtons,
         0},
        {"an empty list's rows pass the keys to the buttons", 0, -1, {kUp}, kButtons, 1},
        {"down in an empty list", 0, -1, {kDown}, kButtons, 1},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no focus or selection carries over from the one
        // before.
        CPickListInput pick;
        pick.Start(c.count);
        // Selecting the row before the keys enables confirm, which decides where the focus enters
        // the buttons.
        if (c.selected >= 0)
            (void)pick.Act({kRows, c.selected, true});
        for (const std::uint32_t k : c.keys)
            (void)Keys(pick, k);
        EXPECT_EQ(pick.FocusArea(), c.area) << c.what;
        EXPECT_EQ(pick.FocusIndex(), c.index) << c.what;
    }
}

TEST_F(PickListInputTest, ARowIsChosenInTwoStepsAndTheResultCountsFromTheWholeList) {
    CPickListInput pick;
    pick.Start(12);
    EXPECT_EQ(pick.ButtonState(CPickListInput::kConfirm), CPickListInput::kDisabled);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pick.Act({kArrows, CPickListInput::kArrowDown, true}));
    // The page starts at entry 3 from here on, and the row numbers passed to Act and given by
    // Selected() count from that start.
    EXPECT_EQ(pick.First(), 3);
    (void)pick.Act({kRows, 4, true});
    EXPECT_EQ(pick.Selected(), 4);
    (void)pick.Act({kRows, 2, true});
    EXPECT_EQ(pick.Selected(), 2) << "another row only moves the selection";
    EXPECT_FALSE(pick.Done());
    // The button states are worked out again here, and the selected row now turns confirm from
    // disabled to normal.
    pick.ResetStates();
    EXPECT_EQ(pick.ButtonState(CPickListInput::kConfirm), CPickListInput::kNormal);
    (void)pick.Act({kRows, 2, true});
    EXPECT_TRUE(pick.Done());
    // Confirming clears the selection, so the result has to be read from ConfirmedEntry: first
    // entry 3 plus row 2 gives 5.
    EXPECT_EQ(pick.Selected(), -1);
    EXPECT_EQ(pick.ConfirmedEntry(), 5);
    // Three scrolls, two selections and one confirmation give six times sound 1.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));
}

TEST_F(PickListInputTest, CancelDropsTheSelectionFirstAndTheCloseButtonIsSilent) {
    CPickListInput pick;
    pick.Start(3);
    (void)pick.Act({kRows, 1, true});
    Sounds().clear();
    // With a row selected, cancel gives up that row and the popup stays open; the second cancel
    // ends it with -1 as the result. Both play sound 2.
    pick.Cancel();
    EXPECT_FALSE(pick.Done());
    EXPECT_EQ(pick.Selected(), -1);
    pick.Cancel();
    EXPECT_TRUE(pick.Done());
    EXPECT_EQ(pick.ConfirmedEntry(), -1);
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{2, 2}));

    // Starting again makes the finished object usable for a second popup.
    pick.Start(3);
    Sounds().clear();
    (void)pick.Act({kButtons, CPickListInput::kClose, true});
    EXPECT_TRUE(pick.Done());
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PickListInputTest, ScrollingStaysInTheListAndClearsTheRows) {
    // Eight entries fill the page exactly, so this is the longest list without arrows, and nine
    // the shortest with them.
    CPickListInput eight;
    eight.Start(8);
    EXPECT_FALSE(eight.Scrollable());
    EXPECT_FALSE(eight.Act({kArrows, CPickListInput::kArrowDown, true})) << "no arrows";
    EXPECT_EQ(eight.First(), 0);

    CPickListInput nine;
    nine.Start(9);
    EXPECT_TRUE(nine.Scrollable());
    (void)nine.Act({kRows, 3, false});
    (void)nine.Act({kRows, 3, true});
    Sounds().clear();
    EXPECT_FALSE(nine.Act({kArrows, CPickListInput::kArrowUp, true})) << "already at the top";
    EXPECT_TRUE(nine.Act({kArrows, CPickListInput::kArrowDown, true}));
    EXPECT_FALSE(nine.Act({kArrows, CPickListInput::kArrowDown, true})) << "at entry count - 8";
    EXPECT_EQ(nine.First(), 1);
    EXPECT_EQ(nine.Visible(), 8);
    // Row 3 showed entry 3 before the scroll and shows entry 4 after it, so a kept selection or
    // hover would silently mean another entry.
    EXPECT_EQ(nine.Selected(), -1);
    EXPECT_EQ(nine.Hovered(), -1);
    // A refused scroll plays 2 and a successful one 1, in the order of the three calls above.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{2, 1, 2}));
}

// Keys used to select row 0 of an empty list (or a row past the page) and
// confirm it as entry 0.
TEST_F(PickListInputTest, KeysCannotPickARowThatIsNotThere) {
    CPickListInput pick;
    pick.Start(0);
    (void)Keys(pick, kUp);
    // The up key has already passed the focus from the empty rows to the close button, so decide
    // closes the popup with no entry chosen.
    const Hit hit = Keys(pick, kDecide);
    EXPECT_EQ(hit.area, kButtons);
    EXPECT_TRUE(pick.Done());
    EXPECT_EQ(pick.Selected(), -1);
    EXPECT_EQ(pick.ConfirmedEntry(), -1);

    // A disabled confirm button the focus still rests on takes nothing.
    pick.Start(3);
    (void)pick.Act({kRows, 0, true});
    for (int i = 0; i < 4; ++i)
        (void)Keys(pick, kDown);
    // Confirm could be focused because row 0 was selected. The cancel below takes the selection
    // away but not the focus, and decide must then not finish the popup.
    ASSERT_EQ(pick.FocusIndex(), CPickListInput::kConfirm);
    pick.Cancel();  // drops the selection
    (void)Keys(pick, kDecide);
    EXPECT_FALSE(pick.Done());
}

}  // namespace

}  // namespace talvenia::game
