/*
 * Checks the buttons shared by the extras screens: creating page buttons, the wrap of left and
 * right, and the one-shot result an activation leaves. The music room is the host, so SetUp enters
 * it and waits for its state 5 before a test touches Items(). Tests call the items directly or
 * send events through the room's root item. The ids expected below are 0 for Back, 1 and 2 for the
 * mode buttons, and 3 upwards for the page buttons.
 */
#include "game/extras/AppendixCommonItems.h"

#include <gtest/gtest.h>

#include "ExtrasFixture.h"
#include "game/extras/AppendixBgm.h"

namespace talvenia::game {

namespace {

using extrastest::Rec;

// The shared buttons as the music room made them, page buttons added.
class AppendixCommonItemsTest : public extrastest::ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        Root()->SetMoveFunc(&AppendixPartEntryBgm, nullptr);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // Room() without checking it first.
        ASSERT_TRUE(RunUntil([this] { return Room() && Room()->GetState() == 5; }));
    }
    CTWork_AppendixBgm* Room() { return Screen<CTWork_AppendixBgm>(); }
    CAppendixCommonItems& Items() { return Room()->Items(); }
    void Event(GsUIF::CItem* item, std::int32_t code) {
        ButtonEvent(Room()->GetRootItem(), item, code);
    }
    // The direction goes into the second byte of the neighbour code, 3 for right and 2 for left.
    // 0xFFFF means that there is no neighbour.
    std::uint16_t Walk(GsUIF::CItem* from, std::uint32_t kind) {
        GsUIF::CItem* next = from->GetNeighbour(kind << 8);
        return next ? next->GetId() : 0xFFFF;
    }
};

TEST_F(AppendixCommonItemsTest, PageButtonCountsOutsideOneToFourAreRefused) {
    EXPECT_EQ(Items().CreatePageButtons(0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(Items().CreatePageButtons(5, 0, 0), E_INVALIDARG);
    EXPECT_EQ(Items().GetPageCount(), 0u);
    // The link leads to the first mode button, id 1, until page buttons exist, and then to the
    // first of those, id 3.
    EXPECT_EQ(Items().FirstLinkBelow(), 1);
    ASSERT_EQ(Items().CreatePageButtons(3, 50, -93), S_OK);
    EXPECT_EQ(Items().FirstLinkBelow(), 3);
    // The third button stands 80 pixels right of the base 277 and is shifted by the 50 passed in,
    // which gives 407; its y is 493 - 93 = 400.
    EXPECT_EQ(Items().PageButton(2).item->GetAbsoluteX(), 277 + 80 + 50);
    EXPECT_EQ(Items().PageButton(2).item->GetAbsoluteY(), 493 - 93);
    EXPECT_EQ(Items().SetCurrentPage(3), E_INVALIDARG);
}

TEST_F(AppendixCommonItemsTest,
       LeftAndRightWrapOverTheModeButtonsAndBackAndThePagesAmongThemselves) {
    ASSERT_EQ(Items().CreatePageButtons(3, 0, 0), S_OK);
    GsUIF::CItem* first = Items().ModeButton(0).item;
    // Going right, the upper ring runs 1, 2, 0, 1 and the page ring 3, 4, 5, 3. Neither leads into
    // the other.
    EXPECT_EQ(Walk(first, 3), 2);
    EXPECT_EQ(Walk(Items().ModeButton(1).item, 3), 0);
    EXPECT_EQ(Walk(Items().Back().item, 3), 1);
    EXPECT_EQ(Walk(first, 2), 0);
    EXPECT_EQ(Walk(Items().Back().item, 2), 2);
    EXPECT_EQ(Walk(Items().PageButton(2).item, 3), 3);
    EXPECT_EQ(Walk(Items().PageButton(0).item, 2), 5);
}

TEST_F(AppendixCommonItemsTest, ActivationsLeaveOneShotResultsAndTheCurrentPageOnlySounds) {
    ASSERT_EQ(Items().CreatePageButtons(4, 0, 0), S_OK);
    ASSERT_EQ(Items().SetCurrentPage(1), S_OK);
    struct Case {
        GsUIF::CItem* item;
        std::int32_t result;
        std::int32_t sound;
    } cases[] = {
        {Items().PageButton(1).item, -1, 0},  // the page shown
        {Items().PageButton(3).item, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Rec().sounds.clear();
        // Starts at 7 so that the 0 expected below shows the handler wrote it.
        std::int32_t out = 7;
        GsUIF::SNotify note{GsUIF::kNotifyClicked, c.item};
        ASSERT_TRUE(Items().OnItemMessage(nullptr, GsUIF::kMsgNotify, &note, nullptr, &out));
        EXPECT_EQ(out, 0);
        EXPECT_EQ(Items().TakeResult(), c.result);
        EXPECT_EQ(Items().TakeResult(), -1) << "taken once";
        EXPECT_EQ(Rec().sounds, std::vector<std::int32_t>{c.sound});
    }
    GsUIF::SNotify own{GsUIF::kNotifyClicked, Room()->GetButton(0).item};
    std::int32_t out = 0;
    EXPECT_FALSE(Items().OnItemMessage(nullptr, GsUIF::kMsgNotify, &own, nullptr, &out))
        << "the screen's own items go to its procedure";
    EXPECT_FALSE(Items().OnItemMessage(nullptr, GsUIF::kMsgNotify, &own, nullptr, nullptr));
}

TEST_F(AppendixCommonItemsTest, TheResultDecodersCoverTheirRanges) {
    struct Case {
        std::int32_t result;
        bool mode;
        std::uint32_t modeOf;
        bool page;
        std::uint32_t pageOf;
    } cases[] = {
        {-1, false, 4, false, 0}, {0, true, 4, false, 0},  {1, true, 0, false, 0},
        {3, true, 2, false, 0},   {4, false, 4, false, 0}, {5, false, 4, true, 0},
        {8, false, 4, true, 3},   {9, false, 4, false, 0},
    };
    // The cases fit mode = result - 1 for 1 to 3 and page = result - 5 for 5 to 8. Result 0 counts
    // as a mode result but gives 4, the same as a result outside the range, and page 0 is also the
    // answer for non-page results, so the Is functions have to be asked first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(IsModeResult(c.result), c.mode);
        EXPECT_EQ(ModeOfResult(c.result), c.modeOf);
        EXPECT_EQ(IsPageResult(c.result), c.page);
        EXPECT_EQ(PageOfResult(c.result), c.pageOf);
    }
}

TEST_F(AppendixCommonItemsTest, BackAndTheModeButtonsAskTheRoomToLeaveOrSwitch) {
    // No frame runs before the checks, so the room has to take up the result within the event
    // itself.
    Event(Items().ModeButton(1).item, GsUIF::kNotifyDecide);
    EXPECT_EQ(Room()->GetNextMode(), 1u) << "the second button of the music room: recollection";
    EXPECT_EQ(Room()->GetState(), 8u);
}

}  // namespace

}  // namespace talvenia::game
