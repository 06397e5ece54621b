// The reserved-place marks (which of the two a unit shows) and the
// next-place rings (a new ring every 800 ms, animating without a camera).
#include "game/slg/display/ReservePlace.h"

#include <gtest/gtest.h>

#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {
namespace {

TEST(ReserveMarks, OriginAndNextMarksByWhereTheUnitStands) {
    CSLGPlace a, b, c;
    const struct {
        CSLGPlace *current, *origin, *next;
        bool originMark, nextMark;
    } cases[] = {
        {&a, &a, &b, false, true},        // on its origin: only the next mark
        {&c, &a, &a, true, false},        // origin = next, elsewhere: only the origin
        {&c, &a, &b, true, true},         // between the two
        {&b, &a, &b, true, false},        // arrived at the next place
        {&c, &a, nullptr, false, false},  // no next place: nothing
        {nullptr, &a, &b, false, false},  // off the map
    };
    for (const auto& t : cases) {
        CSLGUnit unit;
        unit.places[kCurrent] = t.current;
        unit.places[kOrigin] = t.origin;
        unit.places[kNext] = t.next;
        const SReserveMarks marks = ReservePlaceMarks(unit);
        EXPECT_EQ(marks.origin, t.originMark) << (&t - cases);
        EXPECT_EQ(marks.next, t.nextMark) << (&t - cases);
    }
}

class ReservePlaceTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        parent_ = tasks_->Add(Root(), "map", 1);
    }
    void TearDown() override {
        SLGNextPlaces()[0] = nullptr;
        tasks_->controller.Clear();
        SLGResetGlobals();
        (void)mcrSLGInitialize();
        AdvFixture::TearDown();
    }
    CTaskInfo* parent_ = nullptr;
    CTaskInfo* slot_ = nullptr;
};

TEST_F(ReservePlaceTest, RingsAlternateEvery800MsAndAnimateWithoutACamera) {
    CSLGPlace place;
    SLGNextPlaces()[0] = &place;
    ASSERT_EQ(TMakePlaceDrawNext(parent_, &slot_), S_OK);
    auto* work = dynamic_cast<CWork_PlaceDrawNext*>(slot_->GetWork());
    ASSERT_NE(work, nullptr);
    for (int i = 0; i < 20; ++i)
        Step(20);
    EXPECT_GT(work->m_scale[0].GetValue(), 0.8f) << "ring 0 grows";
    EXPECT_FALSE(work->m_scale[1].IsRunning()) << "ring 1 not started yet";
    for (int i = 0; i < 21; ++i)
        Step(20);
    EXPECT_TRUE(work->m_scale[1].IsRunning()) << "ring 1 after 800 ms";
    EXPECT_LT(work->m_scale[1].GetValue(), 0.9f);
    // Asked again: ring 0 starts anew.
    ASSERT_EQ(TMakePlaceDrawNext(parent_, &slot_), S_OK);
    EXPECT_FLOAT_EQ(work->m_scale[0].GetValue(), 0.8f);
    EXPECT_TRUE(hooks_.fatal.empty());
    ASSERT_EQ(TCtrlChild_PlaceDrawNext_Kill(slot_), S_OK);
    Step(20);
    Step(20);
    EXPECT_EQ(slot_, nullptr);
    EXPECT_EQ(TCtrlChild_PlaceDrawIP_Kill(nullptr), S_OK);
}

TEST_F(ReservePlaceTest, MarksCycleAndRefuseAMissingUnit) {
    EXPECT_EQ(TMakeReservePlaceDraw(parent_, &slot_, nullptr), E_INVALIDARG);
    CSLGUnit unit;
    ASSERT_EQ(TMakeReservePlaceDraw(parent_, &slot_, &unit), S_OK);
    auto* work = dynamic_cast<CWork_ReservePlace*>(slot_->GetWork());
    ASSERT_NE(work, nullptr);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            Step(20);
    };
    // The frame it is linked in it does not move yet.
    frames(3);
    EXPECT_GT(work->m_alpha.GetValue(), 0) << "fades in";
    EXPECT_LT(work->m_drop.GetValue(), 24.0f) << "while it falls";
    // A cycle is 1000 ms: fall 600, hold 200, fade 200.
    frames(42);
    EXPECT_GT(work->m_alpha.GetValue(), 0);
    EXPECT_LT(work->m_alpha.GetValue(), 255) << "fading";
    EXPECT_FLOAT_EQ(work->m_drop.GetValue(), 0.0f);
    frames(12);
    EXPECT_GT(work->m_drop.GetValue(), 10.0f) << "the next cycle falls again";
    EXPECT_EQ(DrawActivePlaceObject(nullptr, nullptr, {}, {}, nullptr, {}), E_INVALIDARG);
    EXPECT_TRUE(Logged("与えられた引数が不正です。"));
    ASSERT_EQ(TCtrlChild_ReservePlaceDraw_Kill(slot_), S_OK);
    Step(20);
    Step(20);
    EXPECT_EQ(slot_, nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
