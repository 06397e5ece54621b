/*
 * Drives the one shared effect camera through its setters, its shake and its timed move, then
 * reads the outcome back through TheEsoCamera. Setters only take effect on eye and lookAt once
 * UpdateEsoCamera has run, while the shake and the timed move have step functions of their own,
 * called once per frame. Camera and random generator outlive a single test, so SetUp resets both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/eso/EsoCamera.h"
#include "lib/random/Random15.h"

namespace talvenia::engine {

namespace {

float Distance(const gpu::Vector3& a, const gpu::Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

class EsoCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEsoCamera();
        lib::ResetRandomState();
    }
    void TearDown() override { ResetEsoCamera(); }
};

TEST_F(EsoCameraTest, ResetLooksFromHomeAtTheOrigin) {
    UpdateEsoCamera();
    const EsoCamera& c = TheEsoCamera();
    // This eye lies about 749.9 from the origin, the root of 206.6² + 720.9².
    EXPECT_NEAR(c.eye.x, 0, 1e-3);
    EXPECT_NEAR(c.eye.y, 206.6f, 1e-3);
    EXPECT_NEAR(c.eye.z, -720.9f, 1e-3);
    EXPECT_FLOAT_EQ(c.lookAt.x + c.lookAt.y + c.lookAt.z, 0);
    EXPECT_FLOAT_EQ(c.up.y, 1);
    EsoCameraBuildMatrices();
    EXPECT_EQ(c.projection, gpu::MatrixPerspectiveFovLH(0.7597368f, 1.3333334f, 10, 40000));
}

TEST_F(EsoCameraTest, ZoomDividesTheDistance) {
    UpdateEsoCamera();
    const float home = Distance(TheEsoCamera().eye, TheEsoCamera().lookAt);
    // Zoom 750 is neutral: 375 gives 750 / 375 = 2 times the home distance and 1500 gives half of
    // it. The second call replaces the first; the factors do not build up.
    EsoCameraSetZoom(375);
    UpdateEsoCamera();
    EXPECT_NEAR(Distance(TheEsoCamera().eye, TheEsoCamera().lookAt), home * 2, 1e-2);
    EsoCameraSetZoom(1500);
    UpdateEsoCamera();
    EXPECT_NEAR(Distance(TheEsoCamera().eye, TheEsoCamera().lookAt), home / 2, 1e-2);
}

TEST_F(EsoCameraTest, MirrorLooksAtTheMirroredTarget) {
    EsoCameraSetTarget(100, 0, 0);
    EsoCameraSetPosition(300, 0, -200);
    UpdateEsoCamera();
    // Kept as a number because the next update overwrites the shared camera's eye.
    const float eyeX = TheEsoCamera().eye.x;
    TheEsoCamera().mirror = 1;
    UpdateEsoCamera();
    EXPECT_FLOAT_EQ(TheEsoCamera().lookAt.x, -100);
    EXPECT_NEAR(TheEsoCamera().eye.x, -eyeX, 1e-3);
    // Mirroring flips x alone; depth stays where the position put it.
    EXPECT_NEAR(TheEsoCamera().eye.z, -200, 1e-3);
}

// Eye and target coincide, so the distance is zero and an angle taken from a ratio of lengths
// would be 0 / 0. The camera must come out level instead of NaN.
TEST_F(EsoCameraTest, AnEyeOnItsTargetHasNoPitch) {
    EsoCameraSetPosition(0, 0, 0);
    UpdateEsoCamera();
    const EsoCamera& c = TheEsoCamera();
    EXPECT_FALSE(std::isnan(c.eye.x) || std::isnan(c.eye.y) || std::isnan(c.eye.z));
    EXPECT_FLOAT_EQ(c.eye.y, 0);
}

TEST_F(EsoCameraTest, ShakeDrawsOnItsIntervalAndEndsAtZero) {
    struct Case {
        int interval, amplitude, range;
        std::vector<bool> draws;  // a new offset on that step
    };
    const Case cases[] = {
        {3, 8, 16, {true, false, false, true, false, false, true}},
        {0, 8, 16, {true, true, true, true, true, true, true}},  // 0 acts as 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.interval);
        // The last argument is the duration in steps. With interval 3 the draws fall on steps 0, 3
        // and 6; step 6 is also the last, and the offset must still end at zero.
        EsoCameraSetShake(k.interval, k.amplitude, k.range, 0, 0, 0, 7);
        for (std::size_t step = 0; step < 7; ++step) {
            // Both generators are copies, so calling Next on them leaves the shared one alone. If
            // their next values agree, the step drew nothing.
            lib::CRandom15 before = lib::TheRandom();
            UpdateEsoCameraShake();
            lib::CRandom15 after = lib::TheRandom();
            const bool used = before.Next() != after.Next();
            EXPECT_EQ(used, k.draws[step]) << step;
        }
        const gpu::Vector3 o = TheEsoCamera().shakeOffset;
        EXPECT_EQ(o.x, 0);
        EXPECT_EQ(o.y, 0);
        EXPECT_EQ(o.z, 0);
    }
}

TEST_F(EsoCameraTest, ShakeWithoutAmplitudeOrRangeStaysStill) {
    // The pair 5 and 0 must give 0 and not -5: without a range there is nothing to draw from, and
    // the amplitude alone may not shift the camera.
    for (const auto& [amplitude, range] : {std::pair{0, 0}, std::pair{5, 0}}) {
        EsoCameraSetShake(1, amplitude, range, amplitude, range, 0, 3);
        UpdateEsoCameraShake();
        EXPECT_EQ(TheEsoCamera().shakeOffset.x, 0);
        EXPECT_EQ(TheEsoCamera().shakeOffset.z, 0);
    }
    // With amplitude 5 and range 10 the offset runs from -5 up to, but not including, 5. Only one
    // of three steps is run, so the shake has not yet been set back to zero.
    EsoCameraSetShake(1, 5, 10, 0, 0, 0, 3);
    UpdateEsoCameraShake();
    EXPECT_GE(TheEsoCamera().shakeOffset.x, -5);
    EXPECT_LT(TheEsoCamera().shakeOffset.x, 5);
}

TEST_F(EsoCameraTest, TimedMoveReachesItsGoal) {
    EsoCameraMoveTo(100, 0, 0, 750, 15);
    // A move of 15 frames takes 16 steps here, counting both ends, before active clears.
    for (int i = 0; i <= 15; ++i)
        EsoCameraMoveStep();
    const EsoCamera& c = TheEsoCamera();
    EXPECT_FALSE(c.move.active);
    EXPECT_FLOAT_EQ(c.target.x, 100);
    // Distance 750 at a pitch of 16 degrees: y is about 206.7 and z about -720.9.
    EXPECT_NEAR(c.position.y, 750 * std::sin(16 * 3.14159265f / 180), 1e-3);
    EXPECT_NEAR(c.position.z, -750 * std::cos(16 * 3.14159265f / 180), 1e-3);
}

}  // namespace

}  // namespace talvenia::engine
