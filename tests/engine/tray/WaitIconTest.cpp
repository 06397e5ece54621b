/*
 * Checks how a wait icon task steps through its strip of frames, when it restarts, what it refuses
 * and what it draws. The fixture paints a skin image, describes the strip in `icon` and creates
 * the task; a test then binds the two with `SetWaitIcon`. Most tests call `Animate` directly with
 * a time in milliseconds, and the drawing test lets whole frames run. The task uses the skin it
 * was given, so the skin must outlive it.
 */
#include "engine/tray/WaitIcon.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../screens/ScreenFixture.h"
#include "engine/advwindow/SkinImages.h"

namespace talvenia::engine {

namespace {

// Four 16 x 16 frames side by side in a 64-pixel skin image: frame i is a
// ring of its own colour around a dot that moves with i.
class WaitIconTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        const std::uint32_t side = 64;
        ASSERT_EQ(skin.Create(&g_Graphics, 1, &side), S_OK);
        CVTexture* t = nullptr;
        ASSERT_EQ(skin.GetTexture(0, &t), S_OK);
        gpu::Surface& s = t->GetD3DTexture()->LevelSurface(0);
        const std::uint32_t colours[4] = {0xFFE04040u, 0xFF40E040u, 0xFF4040E0u, 0xFFE0E040u};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // `f` is the frame of the strip and `px`, `py` the place inside it. The dot starts
                // at 4 + 2 * f, so in frame 2 it covers px 8 and 9, which is x 40 and 41 of the
                // image.
                const int f = x / 16, px = x % 16, py = y % 16;
                std::uint32_t v = 0;
                if (y < 16) {
                    const bool ring = px == 1 || px == 14 || py == 1 || py == 14;
                    const bool dot = px >= 4 + f * 2 && px < 6 + f * 2 && py >= 6 && py < 10;
                    v = ring ? colours[f] : dot ? 0xFFFFFFFFu : 0;
                }
                // Rows are found by the surface's pitch in bytes, which need not equal 64 * 4.
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
        icon.image = {0, 0, 0, 16, 16};
        icon.frameCount = 4;
        icon.interval = 100;
        // The step from one frame to the next, so frame 2 is cut out at x = 32.
        icon.nextCell = {16, 0};
        const std::uint32_t priorities[2] = {10, 10};
        ASSERT_EQ(CreateWaitIcon(&node, nullptr, priorities), S_OK);
        EnableTask(node);
    }
    void TearDown() override {
        // The tasks go before the skin they draw from, and the skin before the base fixture's
        // teardown.
        tasks_.reset();
        skin.Destroy();
        ScreenFixture::TearDown();
    }
    CTWork_WaitIcon* Work() {
        CTWork_WaitIcon* w = nullptr;
        EXPECT_EQ(GetTaskWork(node, &w), S_OK);
        return w;
    }

    AdvWindow::CSkinVTextureList skin;
    AdvWindow::SSkinWaitIcon icon{};
    CTaskInfo* node = nullptr;
};

TEST_F(WaitIconTest, AFrameStepsAtMostOnceACallAndTheRestCarries) {
    ASSERT_EQ(SetWaitIcon(node, &icon, &skin, 0, 0), S_OK);
    // 250 ms covers two intervals, but one call takes one step and keeps 150. The call with 0 ms
    // then takes the next step from that rest and leaves 50.
    Work()->Animate(250);
    EXPECT_EQ(Work()->GetFrame(), 1u);
    EXPECT_EQ(Work()->GetElapsed(), 150u);
    Work()->Animate(0);
    EXPECT_EQ(Work()->GetFrame(), 2u);
    EXPECT_EQ(Work()->GetElapsed(), 50u);
    Work()->Animate(100);
    Work()->Animate(100);
    EXPECT_EQ(Work()->GetFrame(), 0u) << "wraps after the last frame";
}

TEST_F(WaitIconTest, ReapplyingTheSameIconKeepsItsAnimation) {
    ASSERT_EQ(SetWaitIcon(node, &icon, &skin, 0, 0), S_OK);
    Work()->Animate(130);
    AdvWindow::SSkinWaitIcon other = icon;
    // Interval, margin and position may all change without a restart, so frame 1 and the 30 ms
    // left of 130 survive. A different `nextCell` describes another strip and resets both.
    other.interval = 60;  // not compared
    other.margin[0] = {1, 5};
    ASSERT_EQ(SetWaitIcon(node, &other, &skin, 10, 10), S_OK);
    EXPECT_EQ(Work()->GetFrame(), 1u);
    EXPECT_EQ(Work()->GetElapsed(), 30u);
    other.nextCell.y = 16;
    ASSERT_EQ(SetWaitIcon(node, &other, &skin, 10, 10), S_OK);
    EXPECT_EQ(Work()->GetFrame(), 0u) << "another strip starts over";
    EXPECT_EQ(Work()->GetElapsed(), 0u);
}

TEST_F(WaitIconTest, NoFramesOrNoDrawingMeansNoAnimation) {
    AdvWindow::SSkinWaitIcon none = icon;
    // An icon without frames is accepted, but time does not add up on it.
    none.frameCount = 0;
    ASSERT_EQ(SetWaitIcon(node, &none, &skin, 0, 0), S_OK);
    Work()->Animate(500);
    EXPECT_EQ(Work()->GetElapsed(), 0u);

    ASSERT_EQ(SetWaitIcon(node, &icon, &skin, 0, 0), S_OK);
    DisableTaskDraw(node);
    Work()->Animate(500);
    EXPECT_EQ(Work()->GetFrame(), 0u) << "paused while hidden";
}

TEST_F(WaitIconTest, Refusals) {
    CTaskInfo* slot = nullptr;
    EXPECT_EQ(CreateWaitIcon(&slot, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(SetWaitIcon(node, nullptr, &skin, 0, 0), E_INVALIDARG);
    EXPECT_EQ(SetWaitIcon(node, &icon, nullptr, 0, 0), E_INVALIDARG);
    AdvWindow::SSkinWaitIcon beyond = icon;
    // The list holds one image, so index 3 is past its end. A list that was never created gives
    // HR_NOT_READY instead.
    beyond.image.index = 3;
    EXPECT_EQ(SetWaitIcon(node, &beyond, &skin, 0, 0), HR_NO_MORE_ITEMS);
    AdvWindow::CSkinVTextureList empty;
    EXPECT_EQ(SetWaitIcon(node, &icon, &empty, 0, 0), HR_NOT_READY);
    EXPECT_EQ(MoveWaitIcon(nullptr, 0, 0), E_INVALIDARG);
}

TEST_F(WaitIconTest, DrawsTheCurrentFrameAtItsPosition) {
    ASSERT_EQ(SetWaitIcon(node, &icon, &skin, 300, 200), S_OK);
    // Replaces the position given with the icon, and the picture must show the new one.
    ASSERT_EQ(MoveWaitIcon(node, 392, 292), S_OK);
    // Frames of 100 ms: each frame moves by the time of the frame before.
    for (int i = 0; i < 3; ++i)
        Frame(100);
    ASSERT_EQ(Work()->GetFrame(), 2u);
    EXPECT_TRUE(fixtures::MatchesGolden("wait-icon-frame2", Capture()));
}

}  // namespace

}  // namespace talvenia::engine
