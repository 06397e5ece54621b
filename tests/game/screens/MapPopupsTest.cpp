// The strategy map's two list popups on the software device: the briefing
// window of titles and the energy jump window of place names, driven by
// keys and the mouse until their node slot empties, the result read then.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "fixtures/PlaceInfoArt.h"
#include "fixtures/VoskWriter.h"
#include "game/screens/BriefingWindow.h"
#include "game/screens/EnergyJump.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::screenstest {

namespace {

constexpr std::uint32_t kLeftClick = 0x1, kUp = 0x8, kDown = 0x10, kRight = 0x40, kDecide = 0x80,
                        kCancel = 0x100;

class MapPopupsTest : public ScreensFixture {
protected:
    // Gives the first nine places a name picture and leaves the tenth without one.
    void SetUp() override {
        ScreensFixture::SetUp();
        // Sized once and not grown later: the jump list is given the addresses of these elements,
        // and the tests compare rows and results by address.
        places_.resize(10);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            const std::string name = "place" + std::to_string(i + 1);
            std::strncpy(places_[i].name, name.c_str(), sizeof places_[i].name - 1);
            if (i != 9)  // the tenth has no name picture
                names.push_back(name);
        }
        fixtures::WriteFileBytes(folder_ + "gd.arc",
                                 fixtures::BuildVoskArchive(
                                     {{"PlaceName.4ag", fixtures::PlaceNameContainer(names, 150)}})
                                     .bytes);
    }
    void TearDown() override {
        // The tasks go before the base fixture is torn down, since a test may end with its popup
        // still open, as the one with the full title blocks does.
        tasks_->controller.Clear();
        ScreensFixture::TearDown();
    }

    template <class T>
    T* Popup() const {
        // Null for an empty slot, a task no longer alive or a work of another type, so Brief() and
        // Jump() can be polled while a window opens or closes.
        return slot_ && engine::IsTaskAlive(slot_) ? dynamic_cast<T*>(slot_->GetWork()) : nullptr;
    }
    CBriefingWindowWork* Brief() const { return Popup<CBriefingWindowWork>(); }
    CEnergyJumpWork* Jump() const { return Popup<CEnergyJumpWork>(); }

    // Clears the list first, so one test can open the window several times; a count of 0 gives an
    // empty window.
    void OpenBriefing(int count) {
        briefing_.Clear();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(briefing_.Push(("Tutorial " + std::to_string(i + 1)).c_str()), S_OK);
        ASSERT_EQ(TMakeBriefingWindow(&slot_, parent_, &briefing_, 159, 100, 7404, 7414), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Brief() && Brief()->IsIdle(); }));
        // Drops the sounds made so far, so a test's expected list starts with its own first input.
        Sounds().clear();
    }
    void OpenJump(int count) {
        jump_.Clear();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(jump_.Push(&places_[static_cast<std::size_t>(i)]), S_OK);
        ASSERT_EQ(TMakeEnergyJumpWindow(&slot_, parent_, &jump_, 50, 80, 7503, 7513), S_OK);
        ASSERT_TRUE(RunUntil([&] { return Jump() && Jump()->IsIdle(); }));
        Sounds().clear();
    }
    // Each press is a frame with the command and a frame without it, so repeated presses stay
    // separate.
    void Press(std::uint32_t command, int times = 1) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(Step(command));
            ASSERT_TRUE(Step());
        }
    }
    // The mouse over (x, y), then a click there.
    void Click(std::int32_t x, std::int32_t y) {
        Point(x, y);
        // The hover gets a frame of its own before the click, and can make its own sound.
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step(kLeftClick));
        ASSERT_TRUE(Step());
    }
    // An emptied slot is the sign that the window has ended; the tests read the result after it.
    bool Closed() {
        return RunUntil([&] { return slot_ == nullptr; });
    }

    // The window is made with this pointer's address, and the pointer is null again once the
    // window is gone.
    engine::CTaskInfo* slot_ = nullptr;
    CBriefingDataList briefing_;
    CEnergyJumpPlaceList jump_;
    std::vector<slg::CSLGPlace> places_;
};

// ---- the briefing window ------------------------------------------------------------

TEST_F(MapPopupsTest, BriefingKeysScrollSelectAndConfirmAnEntryOfTheWholeList) {
    OpenBriefing(12);
    EXPECT_EQ(Brief()->LineTitle(0), "Tutorial 1");
    EXPECT_EQ(Brief()->GetAlpha(), 255);
    Press(kDown, 9);  // rows 0-7, then the up arrow
    Press(kRight);
    // With 12 titles and 8 rows the first index can reach 12 - 8 = 4, so four presses scroll and
    // the fifth changes nothing.
    Press(kDecide, 5);  // the fifth is refused: the list ends
    EXPECT_EQ(Brief()->Input().First(), 4);
    EXPECT_EQ(Brief()->LineTitle(0), "Tutorial 5");
    Press(kUp);  // the last row
    // Five steps up from row 7 reach row 2, which the next decide selects without closing the
    // window.
    Press(kUp, 5);
    Press(kDecide);
    EXPECT_EQ(Brief()->Input().Selected(), 2);
    // Moves the hover to row 1 while row 2 stays selected, so the picture shows both marks. Going
    // back to row 2 and deciding again confirms it.
    Press(kUp);
    EXPECT_EQ(Brief()->Input().Hovered(), 1);
    EXPECT_TRUE(fixtures::MatchesGolden("briefing-selected", Capture()));
    Press(kDown);
    Press(kDecide);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(briefing_.m_nResult, 6) << "line 2 from first index 4";
    // Ten moves (nine down, one right) give 0, four scrolls give 1 and the refused one 2. Six
    // moves up give 0, the selection 1, the moves up and down 0 each, and the confirmation 1.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
                                                   1, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(MapPopupsTest, BriefingCancelClearsTheSelectionThenClosesWithoutAChoice) {
    OpenBriefing(0);
    EXPECT_EQ(Brief()->Input().ButtonState(CPickListInput::kConfirm), CPickListInput::kDisabled);
    EXPECT_TRUE(fixtures::MatchesGolden("briefing-empty", Capture()));
    Press(kUp);
    Press(kDecide);  // the close button: the list has no row to pick
    ASSERT_TRUE(Closed());
    EXPECT_EQ(briefing_.m_nResult, -1);

    OpenBriefing(3);
    // Down from no hover reaches row 0, and decide selects it, so the first cancel has a selection
    // to drop.
    Press(kDown);
    Press(kDecide);
    Press(kCancel);
    ASSERT_NE(Brief(), nullptr) << "the first cancel only drops the selection";
    EXPECT_EQ(Brief()->Input().Selected(), -1);
    Press(kCancel);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(briefing_.m_nResult, -1);
}

TEST_F(MapPopupsTest, BriefingMouseClicksALineTwice) {
    OpenBriefing(3);
    // 100 is the y at which OpenBriefing places the window; the rest is the offset inside it,
    // which puts the click at y 202.
    const std::int32_t lineY = 100 + 67 + 27 + 8;  // line 1
    Click(159 + 60, lineY);
    EXPECT_EQ(Brief()->Input().Selected(), 1);
    // The first click selects the line and a second click on the same line confirms it, as two
    // decide presses do.
    Click(159 + 60, lineY);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(briefing_.m_nResult, 1);
}

// A block of 256 bytes without a zero was read on into the next block.
TEST_F(MapPopupsTest, ABriefingBlockWithoutAZeroEndsAtItsSize) {
    CBriefingDataList::Entry full;
    full.fill('A');
    CBriefingDataList::Entry next;
    next.fill('B');
    ASSERT_EQ(briefing_.Push(full), S_OK);
    ASSERT_EQ(briefing_.Push(next), S_OK);
    // Opened directly, because OpenBriefing would clear the list and push its own titles.
    ASSERT_EQ(TMakeBriefingWindow(&slot_, parent_, &briefing_, 0, 0, 7404, 7414), S_OK);
    ASSERT_TRUE(RunUntil([&] { return Brief() && Brief()->IsIdle(); }));
    EXPECT_EQ(Brief()->LineTitle(0), std::string(256, 'A'));
    EXPECT_EQ(Brief()->LineTitle(1), std::string(256, 'B'));
}

// ---- the energy jump window ---------------------------------------------------------

TEST_F(MapPopupsTest, EnergyJumpDecideIsDisabledUntilARowIsSelectedAndTheSameRowConfirms) {
    OpenJump(9);
    // Nine places are one more than the eight rows; the three of the next test fit and do not
    // scroll.
    EXPECT_TRUE(Jump()->Input().Scrollable());
    EXPECT_EQ(Jump()->RowPlace(0), &places_[0]);
    EXPECT_EQ(Jump()->RowWidth(0), 230);
    EXPECT_EQ(Jump()->Input().ButtonState(CPickListInput::kConfirm), CPickListInput::kDisabled);
    Press(kDown, 2);
    Press(kDecide);
    EXPECT_EQ(Jump()->Input().Selected(), 1);
    // Takes the hover off the selected row for the picture; the up press brings it back, since
    // decide confirms only on the row already selected.
    Press(kDown);
    EXPECT_TRUE(fixtures::MatchesGolden("energy-jump-selected", Capture()));
    Press(kUp);
    Press(kDecide);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(jump_.m_pResult, &places_[1]);
}

TEST_F(MapPopupsTest, EnergyJumpMouseConfirmsWithTheDecideButtonOrCancelsSilently) {
    OpenJump(3);
    EXPECT_FALSE(Jump()->Input().Scrollable());
    Click(50 + 49 + 100, 80 + 67 + 10);  // row 0
    EXPECT_EQ(Jump()->Input().Selected(), 0);
    Click(50 + 50 + 50, 80 + 326 + 14);  // decide
    ASSERT_TRUE(Closed());
    EXPECT_EQ(jump_.m_pResult, &places_[0]);

    OpenJump(3);
    Click(50 + 166 + 50, 80 + 326 + 14);  // cancel
    // Clicking the cancel button adds no sound, whereas the cancel key below plays 2.
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{0})) << "the hover only";
    ASSERT_TRUE(Closed());
    // Null stands for no place chosen, as -1 does in the briefing list.
    EXPECT_EQ(jump_.m_pResult, nullptr);

    OpenJump(3);
    Press(kCancel);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Sounds(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(jump_.m_pResult, nullptr);
}

TEST_F(MapPopupsTest, APlaceWithoutANamePictureShowsAnEmptyRowThatKeysStillReach) {
    OpenJump(10);
    // Rows 0 to 7 take eight presses and the ninth reaches the up arrow; right then moves to the
    // down arrow. Two decides scroll to first index 10 - 8 = 2, so row 7 shows index 9, the tenth
    // place.
    Press(kDown, 9);
    Press(kRight);
    Press(kDecide, 2);
    ASSERT_EQ(Jump()->Input().First(), 2);
    EXPECT_EQ(Jump()->RowPlace(7), &places_[9]);
    EXPECT_EQ(Jump()->RowWidth(7), 0);
    Press(kUp);
    // The first decide selects the row and the second confirms it.
    Press(kDecide, 2);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(jump_.m_pResult, &places_[9]);
}

}  // namespace

}  // namespace talvenia::game::screenstest
