// The units' marks: which marks are drawn, the number glyphs and the
// highlight that follows the unit in focus.
#include "game/slg/display/UnitDraw.h"

#include <gtest/gtest.h>

#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {
namespace {

// Checks the unit marks in two parts: positions against the on-screen test together with samples
// of the number glyph tables, then the highlight task that TMakeUnitDrawInfo puts into a caller's
// slot. The fixture builds one place with two player units and loads no map, so the highlight
// takes its position from a unit's stationing. Later calls pass the same slot, which is how the
// factory meets the highlight that already runs there, and the slot is null again once the killed
// task has gone.
TEST(UnitMarks, OnlyMarksTouchingTheScreenAreDrawn) {
    const struct {
        std::int32_t x, y;
        bool drawn;
    } cases[] = {{800, 0, true}, {801, 0, false}, {-23, 0, true}, {-24, 0, false},
                 {0, 600, true}, {0, 601, false}, {0, -34, true}, {0, -35, false}};
    // A mark is 23 wide and 34 high on a picture of 800 by 600, and touching an edge counts. At x
    // = -23 its right side is -23 + 23 = 0 and it is drawn; at -24 that side is -1 and it is not.
    for (const auto& c : cases)
        EXPECT_EQ(IsUnitMarkOnScreen(c.x, c.y, 23, 34), c.drawn) << c.x << ", " << c.y;
    const engine::SDigitTable& digits = UnitNumberDigits();
    EXPECT_EQ(digits.rects[1][0], 14);
    EXPECT_EQ(digits.rects[1][2], 22);
    EXPECT_EQ(digits.rects[9][3], 56);
    EXPECT_EQ(digits.widths[0], 13);
    EXPECT_EQ(UnitNumberDigitsAlternate().rects[0][1], 56);
}

class UnitHighlightTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
        point_.pointNumber = 0;
        place_.point = &point_;
        for (CSLGUnit* u : {&a_, &b_}) {
            u->places[kCurrent] = &place_;
            u->stationing = {1, 0, 0};
            ASSERT_EQ(place_.AddPlayerUnit(u), S_OK);
        }
        // Moves a_ off the origin that the loop gave both units, so 120, 80 can only come from
        // a_'s own entry.
        a_.stationing = {1, 120, 80};
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    CWork_UnitDrawInfo* Work() { return dynamic_cast<CWork_UnitDrawInfo*>(slot_->GetWork()); }

    SSLGPoint point_;
    CSLGPlace place_;
    CSLGUnit a_, b_, lost_;
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

TEST_F(UnitHighlightTest, FollowsTheUnitAndKeepsItsPulseWhenAimedAgain) {
    EXPECT_EQ(TMakeUnitDrawInfo(parent_, &slot_, &lost_), E_INVALIDARG) << "no place";
    EXPECT_EQ(TMakeUnitDrawInfo(parent_, &slot_, nullptr), E_INVALIDARG);
    ASSERT_EQ(TMakeUnitDrawInfo(parent_, &slot_, &a_), S_OK);
    EXPECT_EQ(Work()->m_position.x, 120) << "taken from the layout at once";
    EXPECT_EQ(Work()->m_position.y, 80);
    for (int i = 0; i < 20; ++i)
        Step(50);
    const float pulsed = Work()->m_strength.GetValue();
    EXPECT_LT(pulsed, 1.0f);
    ASSERT_EQ(TMakeUnitDrawInfo(parent_, &slot_, &a_), S_OK);
    // The factory's first step advances the pulse by one frame.
    EXPECT_LE(Work()->m_strength.GetValue(), pulsed) << "the same unit: the pulse goes on";
    // A unit gone from its place's layout stays where it was last seen.
    place_.RemoveUnit(&a_);
    Step(50);
    EXPECT_EQ(Work()->m_position.x, 120);
    ASSERT_EQ(TMakeUnitDrawInfo(parent_, &slot_, &b_), S_OK);
    EXPECT_GT(Work()->m_strength.GetValue(), 0.9f) << "another unit: restarted";
    EXPECT_EQ(TCtrlChild_UnitDrawInfo_Kill(nullptr), S_OK);
    EXPECT_EQ(TCtrlChild_UnitDrawInfo_Kill(slot_), S_OK);
    // The kill does not empty the slot at once; it takes frames to close the task.
    for (int i = 0; i < 4; ++i)
        Step(16);
    EXPECT_EQ(slot_, nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
