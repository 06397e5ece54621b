// The motion, counter and camera types, at the exact values their users'
// timing depends on.
#include <gtest/gtest.h>

#include "engine/animation/AccelMotion.h"
#include "engine/animation/Angles.h"
#include "engine/animation/MMD3DCamera.h"

namespace talvenia::engine {
namespace {

// The value runs from 1 to 0, so at half time mode 1 has covered 0.5 * 0.5 = 0.25 of the way and
// reads 0.75. Mode -1 has covered 1 - 0.25 = 0.75 and reads 0.25, and mode 0 is linear. An update
// returns 1 while running and 0 once ended.
TEST(AccelMotion, ModesReachTheirQuarterPoints) {
    struct Case {
        int mode;
        float at200;
    };
    for (const Case c : {Case{1, 0.75f}, Case{-1, 0.25f}, Case{0, 0.5f}}) {
        SCOPED_TRACE(c.mode);
        CAccelMotion m;
        m.StartMs(400, 1.0f, 0.0f, c.mode);
        EXPECT_EQ(m.UpdateMs(200), 1);
        EXPECT_FLOAT_EQ(m.GetValue(), c.at200);
        // An overshooting step ends on the end value, previous kept.
        EXPECT_EQ(m.UpdateMs(300), 0);
        EXPECT_EQ(m.GetValue(), 0.0f);
        EXPECT_FLOAT_EQ(m.GetPrevious(), c.at200);
        EXPECT_FALSE(m.IsRunning());
    }
}

TEST(AccelMotion, EmptyMotionsEndAtOnce) {
    CAccelMotion zero;
    // A duration of 0 puts the end value in place at the start call, before any update, so there
    // is no division by the duration.
    zero.StartMs(0, 3.0f, 7.0f, 0);
    EXPECT_EQ(zero.GetValue(), 7.0f);
    EXPECT_EQ(zero.Update(0.01f), 0);
    CAccelMotion same;
    same.Start(1.0f, 5.0f, 5.0f, 1);
    EXPECT_FALSE(same.IsRunning());
    EXPECT_EQ(same.GetValue(), 5.0f);
}

TEST(LinearCounter, StepsAndFinishes) {
    CLinearCounter c;
    c.Start(3, 0, 255);
    // Each step adds 255 / 3 = 85.
    EXPECT_EQ(c.Step(1), 1);
    EXPECT_EQ(c.GetValue(), 85);
    EXPECT_EQ(c.Step(1), 1);
    EXPECT_EQ(c.GetValue(), 170);
    EXPECT_EQ(c.Step(1), 0);
    EXPECT_EQ(c.GetValue(), 255);

    c.Start(0, 7, 9);
    EXPECT_EQ(c.GetValue(), 9);
    c.Start(5, 4, 4);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(c.GetValue(), 4);
    c.Start(400, 255, 0);
    // A step far past the 400 lands on the end value, not beyond it.
    EXPECT_EQ(c.Step(1000), 0);
    EXPECT_EQ(c.GetValue(), 0);
    // A negative 16.16 value is floored: -0.5 reads as -1.
    c.Start(2, 0, -1);
    EXPECT_EQ(c.Step(1), 1);
    EXPECT_EQ(c.GetValue(), -1);
}

TEST(Angles, SineTableFoldsEveryQuadrant) {
    // Exact comparisons are meant here: 450 folds to 90, and 180 must give the very value of 0,
    // which a sine computed from a rounded pi would miss slightly.
    EXPECT_EQ(SinDegree(-90), -1.0);
    EXPECT_EQ(SinDegree(450), 1.0);
    EXPECT_EQ(SinDegree(180), SinDegree(0));
    EXPECT_EQ(SinTenthDegree(0.15f), SinTenthDegree(0.1f));  // truncated to tenths
    EXPECT_EQ(SinTenthDegree(-30.0f), -SinTenthDegree(30.0f));
    EXPECT_EQ(NormalizeDegrees(-1), 359);
    EXPECT_EQ(NormalizeTenthDegrees(3600), 0);
}

TEST(MMD3DCamera, RollAndAnglesPlaceTheCamera) {
    CMMD3DCamera camera;
    camera.SetRoll(90);
    EXPECT_NEAR(camera.Up().x, 1.0f, 1e-6f);
    EXPECT_NEAR(camera.Up().y, 0.0f, 1e-6f);

    // At 90 degrees the first angle puts the camera straight above, so the second angle of 33 must
    // have no effect.
    camera.SetPositionByAngles(90, 33, 100);
    EXPECT_NEAR(camera.Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.Position().y, 100.0f, 1e-4f);
    EXPECT_NEAR(camera.Position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.GetDistance(), 100.0f, 1e-4f);
    EXPECT_NEAR(camera.Direction().y, 1.0f, 1e-6f);

    // The inverse view undoes the view.
    camera.SetRoll(0);
    camera.SetEye(10, 20, -30);
    camera.SetTarget(0, 0, 0);
    ASSERT_EQ(camera.SetCamera(), S_OK);
    const gpu::Matrix identity = gpu::MatrixMultiply(camera.View(), camera.InverseView());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(identity(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
}

}  // namespace
}  // namespace talvenia::engine
