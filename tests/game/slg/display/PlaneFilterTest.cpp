// The map's screen fades: the square wave's diagonals, and the filter task
// between covering, holding and clearing.
#include "game/slg/display/PlaneFilter.h"

#include <gtest/gtest.h>

#include "game/adv/AdvFixture.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"

namespace talvenia::game::slg {
namespace {

// The values with room behind them, to see that nothing is written there.
struct Diagonals {
    float values[kSquareDiagonals];
    float guard[8];
};

int FullSquares(const float (&values)[kSquareDiagonals]) {
    int n = 0;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j)
            n += values[i + j] == 1.0f ? 1 : 0;
    return n;
}

TEST(SquareFade, DiagonalsFollowTheWaveFrontAndStopAtTheLast) {
    Diagonals d{};
    for (float& g : d.guard)
        g = -7.0f;
    SquareDiagonalValues(0, 0, d.values);
    EXPECT_EQ(FullSquares(d.values), 0);
    for (const float v : d.values)
        EXPECT_EQ(v, 0.0f);
    SquareDiagonalValues(0, 1, d.values);
    EXPECT_EQ(FullSquares(d.values), 300) << "clearing starts with every square full";
    // At the end every diagonal is done, and the wave writes no 35th value.
    SquareDiagonalValues(kSquareFadeEnd, 0, d.values);
    EXPECT_EQ(FullSquares(d.values), 300);
    SquareDiagonalValues(kSquareFadeEnd, 1, d.values);
    EXPECT_EQ(FullSquares(d.values), 0);
    for (const float g : d.guard)
        EXPECT_EQ(g, -7.0f);
    // 260: diagonal 8 has just begun (4 / 255), the ones after not at all.
    SquareDiagonalValues(260, 0, d.values);
    EXPECT_EQ(d.values[0], 1.0f);
    EXPECT_FLOAT_EQ(d.values[1], 228.0f / 255.0f);
    EXPECT_FLOAT_EQ(d.values[8], 4.0f / 255.0f);
    EXPECT_EQ(d.values[9], 0.0f);
    SquareDiagonalValues(260, 1, d.values);
    EXPECT_FLOAT_EQ(d.values[1], 27.0f / 255.0f);
    EXPECT_EQ(d.values[8], 1.0f) << "the front diagonal stays whole while clearing";
}

class PlaneFilterTest : public AdvPart::advtest::AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        parent_ = tasks_->Add(Root(), "map", 1);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        SLGResetGlobals();
        AdvFixture::TearDown();
    }
    // Frames of 50 ms; a frame sees the time the one before it took.
    void Elapse(std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 50)
            Step(50);
        Step(0);
    }
    void MakeFilter() {
        ASSERT_EQ(TMakePlaneFilter(parent_, &SlgChildSlots()[slot::kPlaneFilter]), S_OK);
        Elapse(0);  // linked
    }
    CTaskInfo* Filter() { return SlgChildSlots()[slot::kPlaneFilter]; }
    CWork_SLGPlaneFilter* Work() {
        return dynamic_cast<CWork_SLGPlaneFilter*>(Filter()->GetWork());
    }
    CTaskInfo* parent_ = nullptr;
};

TEST_F(PlaneFilterTest, FadesCoverHoldAndClear) {
    EXPECT_EQ(mcrSLGFilterFade(0, 0, 0xFF000000, 255), E_FAIL) << "no filter yet";
    MakeFilter();
    EXPECT_EQ(Filter()->GetDrawPriority(), kPlaneFilterMovePriority + 10);
    EXPECT_EQ(GetPlaneFilterDirection(Filter()), 1u);

    // 0 ms covering: held from the next frame.
    ASSERT_EQ(mcrSLGFilterFade(0, 0, 0xFF102030, 255), S_OK);
    EXPECT_FALSE(IsPlaneFilterSettled(Filter()));
    Step(0);
    EXPECT_TRUE(IsPlaneFilterSettled(Filter()));
    EXPECT_EQ(Work()->m_mode, kFilterHold);
    EXPECT_EQ(GetPlaneFilterAlpha(Filter()), 255);

    // Clearing over 1000 ms, then covering again half-way: it starts from
    // the alpha reached, not from black.
    ASSERT_EQ(mcrSLGFilterFade(1000, 1, 0xFF000000, 255), S_OK);
    Elapse(500);
    const int half = Work()->m_counter.GetValue();
    EXPECT_NEAR(half, 127, 16);
    ASSERT_EQ(mcrSLGFilterFade(1000, 1, 0xFF000000, 255), S_OK);
    EXPECT_EQ(Work()->m_alphaB, half);
    EXPECT_TRUE(FinishPlaneFilter(Filter()));
    Step(0);
    EXPECT_EQ(Work()->m_mode, kFilterOff);

    ASSERT_EQ(mcrSLGFilterFade(1000, 0, 0xFF000000, 200), S_OK);
    Elapse(500);
    const int reached = Work()->m_counter.GetValue();
    ASSERT_EQ(mcrSLGFilterFade(1000, 0, 0xFF000000, 200), S_OK);
    EXPECT_EQ(Work()->m_alphaA, reached) << "a second covering fade does not flash";
    EXPECT_FALSE(FinishPlaneFilter(nullptr));
}

TEST_F(PlaneFilterTest, SquaresTheSameWayOnlyRecolour) {
    MakeFilter();
    ASSERT_EQ(mcrSLGFilterScaleSquare(1000, 0, 0xFFFF0000, 200), S_OK);
    EXPECT_EQ(Work()->m_mode, kFilterSquares);
    Elapse(400);
    const int progress = Work()->m_counter.GetValue();
    EXPECT_GT(progress, 0);
    ASSERT_EQ(mcrSLGFilterScaleSquare(1000, 0, 0xFF0000FF, 100), S_OK);
    EXPECT_EQ(Work()->m_counter.GetValue(), progress);
    EXPECT_EQ(GetPlaneFilterColour(Filter()), 0xFF0000FFu);
    EXPECT_EQ(GetPlaneFilterAlpha(Filter()), 100);
    Elapse(700);
    EXPECT_EQ(Work()->m_mode, kFilterHold);
}

}  // namespace
}  // namespace talvenia::game::slg
