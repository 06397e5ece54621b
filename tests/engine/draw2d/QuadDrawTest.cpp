/*
 * Draws sprites and filled rectangles straight on a device and checks single pixels, returned
 * codes and reported lines. The usual course is to fill the screen with a known colour, draw once
 * and read pixels on both sides of an edge, where an error of one pixel shows. The device's
 * viewport carries over from one draw to the next, so a test that clips has to set it back before
 * it draws elsewhere.
 */
#include "engine/draw2d/QuadDraw.h"

#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "engine/draw2d/DrawState2D.h"
#include "fixtures/ReportCapture.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

using namespace draw2d;

class QuadDrawTest : public fixtures::DeviceFixture {};

TEST_F(QuadDrawTest, SpriteCentredAt100FillsItsColumns) {
    const auto tex = MakeTexture(64, [](int, int) { return 0xFFFFFFFF; });
    const gpu::Rect src{0, 0, 20, 12};
    ASSERT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 100, 100, tex, &src, 64, 16, 16, 1, 1, 0,
                                 0xFFFFFF, 255, 0),
              S_OK);
    for (int y = 80; y < 100; ++y)
        for (int x = 80; x < 110; ++x) {
            // The centre (16, 16) is taken from the position, so the 20x12 source starts at 100 -
            // 16 = 84 and covers columns 84 to 103 and rows 84 to 95. The loop also covers a
            // border around it, to catch a row or column too many.
            const bool inside = x >= 84 && x <= 103 && y >= 84 && y <= 95;
            ASSERT_EQ(Screen(x, y) & 0xFFFFFF, inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
}

// One pixel of each mode's result, through the whole chain of states.
TEST_F(QuadDrawTest, BlendModesOnTheDevice) {
    struct Case {
        const char* name;
        std::uint32_t blend, texel, colour, dest;
        std::uint16_t opacity;
        std::uint32_t expected;
    };
    // With AlphaKey the opacity is a threshold, not a strength: at 0x81 a texel of alpha 0x80 is
    // dropped and one of 0x81 is written in full. For Normal and Multi it scales the effect, and 0
    // leaves the screen as it was.
    const Case cases[] = {
        {"Normal half", 0, 0xFFFFFFFF, 0xFFFFFF, 0x000000, 128, 0x808080},
        {"Normal at 0 draws nothing", 0, 0xFFFFFFFF, 0xFFFFFF, 0x123456, 0, 0x123456},
        {"Add", 1, 0xFF404040, 0xFFFFFF, 0x201000, 255, 0x605040},
        {"Sub", 2, 0xFF102030, 0xFFFFFF, 0x808080, 255, 0x706050},
        {"Multi at full", 3, 0xFFFFFFFF, 0x7F7F7F, 0xFFFFFF, 255, 0x7F7F7F},
        {"Multi at 0 leaves the screen", 3, 0xFFFFFFFF, 0x000000, 0x336699, 0, 0x336699},
        {"AlphaKey keeps full alpha", 6, 0xFF204080, 0xFFFFFF, 0x000000, 255, 0x204080},
        {"AlphaKey drops below the opacity", 6, 0x80204080, 0xFFFFFF, 0x000000, 0x81, 0x000000},
        {"AlphaKey writes opaque at the opacity", 6, 0x81204080, 0xFFFFFF, 0x000000, 0x81,
         0x204080},
        {"opacity 300 acts as 255", 0, 0xFF204080, 0xFFFFFF, 0x000000, 300, 0x204080},
    };
    for (const Case& c : cases) {
        FillScreen([&](int, int) { return c.dest; });
        const auto tex = MakeTexture(4, [&](int, int) { return c.texel; });
        ASSERT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 10, 10, tex, nullptr, 4, 0, 0, 1, 1, 0,
                                     c.colour, c.opacity, c.blend),
                  S_OK)
            << c.name;
        EXPECT_EQ(Screen(11, 11) & 0xFFFFFF, c.expected) << c.name;
    }
}

TEST_F(QuadDrawTest, RefusedBlendIndexesAndArguments) {
    fixtures::ReportCapture capture;
    const auto tex = MakeTexture(4, [](int, int) { return 0xFFFFFFFF; });
    struct Case {
        std::uint32_t blend;
        HRESULT expected;
    };
    // Indexes 4 and 5 are told apart from 7 by their code, not implemented against invalid, and
    // the integer, float and rectangle entries must refuse alike.
    for (const Case& c : {Case{4, E_NOTIMPL}, Case{5, E_NOTIMPL}, Case{7, E_INVALIDARG}}) {
        EXPECT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 4, 0, 0, 1, 1, 0,
                                     0, 255, c.blend),
                  c.expected);
        EXPECT_EQ(DrawSpriteOnDeviceF(device_.get(), nullptr, 0, 0, tex, nullptr, 4, 0, 0, 1, 1, 0,
                                      0, 255, c.blend),
                  c.expected);
        EXPECT_EQ(FillRectangleOnDevice(device_.get(), nullptr, 0, 0, 1, 1, 0, 0, 255, c.blend),
                  c.expected);
    }
    EXPECT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 0, 0, nullptr, nullptr, 4, 0, 0, 1, 1, 0,
                                 0, 255, 0),
              E_INVALIDARG);
    EXPECT_EQ(DrawSpriteOnDevice(nullptr, nullptr, 0, 0, tex, nullptr, 4, 0, 0, 1, 1, 0, 0, 255, 0),
              E_INVALIDARG);
    // The mode routine, then the dispatcher each report.
    EXPECT_GE(capture.Lines().size(), 9u + 4u);
    // Eleven calls were refused above, so 13 lines need more than one from some of them;
    // 0x80070057 is E_INVALIDARG.
    EXPECT_TRUE(capture.Contains("hr=0x80070057"));
    // A zero scale draws nothing and is no failure.
    capture.Clear();
    // S_FALSE still passes a success check, so a caller testing only for failure goes on.
    EXPECT_EQ(
        DrawSpriteOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 4, 0, 0, 0, 1, 0, 0, 255, 0),
        S_FALSE);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(QuadDrawTest, FillRectangleCoversItsRectangleOrTheScreen) {
    FillScreen([](int, int) { return 0; });
    const gpu::Rect screen{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    // The colour holds red in its lowest byte, so 0x0000FF reads back from the screen as 0xFF0000.
    ASSERT_EQ(FillRectangleOnDevice(device_.get(), &screen, 0, 0, 1, 1, 0, 0x0000FF, 255, 0), S_OK);
    EXPECT_EQ(Screen(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Screen(799, 599) & 0xFFFFFF, 0xFF0000u);

    const gpu::Rect r{10, 20, 30, 25};
    // Right and bottom are exclusive: {10, 20, 30, 25} ends at column 29 and row 24, and the red
    // from the fill before shows beyond.
    ASSERT_EQ(FillRectangleOnDevice(device_.get(), &r, 0, 0, 1, 1, 0, 0x00FF00, 255, 0), S_OK);
    EXPECT_EQ(Screen(10, 20) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Screen(29, 24) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Screen(30, 24) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Screen(29, 25) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(QuadDrawTest, ClipRectanglesBecomeTheViewportClippedToTheTarget) {
    const auto tex = MakeTexture(16, [](int, int) { return 0xFFFFFFFF; });
    struct Case {
        const char* name;
        gpu::Rect clip;
        gpu::Viewport viewport;
        bool drawn;
    };
    // The expected viewport is x, y, width, height and depth range. {-50, 590, 30, 700} is cut to
    // columns 0 to 29 and rows 590 to 599, hence 30x10. A clip wholly outside leaves the viewport
    // alone and draws nothing, yet the call still succeeds.
    const Case cases[] = {
        {"inside", {10, 10, 20, 20}, {10, 10, 10, 10, 0, 1}, true},
        {"reaching out of the target", {-50, 590, 30, 700}, {0, 590, 30, 10, 0, 1}, true},
        {"wholly outside", {900, 0, 950, 40}, {0, 0, 800, 600, 0, 1}, false},
    };
    for (const Case& c : cases) {
        FillScreen([](int, int) { return 0; });
        // The clip of the case before may still be the viewport, so the full one is set again.
        ASSERT_EQ(device_->SetViewport({0, 0, 800, 600, 0, 1}), S_OK);
        // At 1024 the texture covers the whole 800x600 target, so the number of changed pixels is
        // the area of the viewport: 100, then 300.
        const gpu::TexturePtr big = MakeTexture(1024, [](int, int) { return 0xFFFFFFFF; });
        ASSERT_EQ(DrawSpriteOnDevice(device_.get(), &c.clip, 0, 0, big, nullptr, 1024, 0, 0, 1, 1,
                                     0, 0xFFFFFF, 255, 0),
                  S_OK)
            << c.name;
        gpu::Viewport vp;
        ASSERT_EQ(device_->GetViewport(&vp), S_OK);
        EXPECT_EQ(vp, c.viewport) << c.name;
        int changed = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                changed += (Screen(x, y) & 0xFFFFFF) != 0;
        const gpu::Viewport& v = c.viewport;
        EXPECT_EQ(changed, c.drawn ? static_cast<int>(v.width * v.height) : 0) << c.name;
    }
    // The clip stays for later draws until reset.
    FillScreen([](int, int) { return 0; });
    const gpu::Rect clip{10, 10, 20, 20};
    ASSERT_EQ(DrawSpriteOnDevice(device_.get(), &clip, 0, 0, tex, nullptr, 16, 0, 0, 1, 1, 0,
                                 0xFFFFFF, 255, 0),
              S_OK);
    // A null clip does not widen the viewport: the 16x16 sprite reaches (5, 5), but the earlier
    // clip still keeps that pixel black.
    ASSERT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 0, 0, tex, nullptr, 16, 0, 0, 1, 1, 0,
                                 0xFFFFFF, 255, 0),
              S_OK);
    EXPECT_EQ(Screen(5, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(Screen(12, 12) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(QuadDrawTest, FloatPositionKeepsItsFraction) {
    // With linear filtering off, x 10.25 puts the left edge at 9.75: pixel
    // 10 is the first drawn; the integer entry floors centre 0.5 below.
    const auto tex = MakeTexture(8, [](int, int) { return 0xFFFFFFFF; });
    FillScreen([](int, int) { return 0; });
    ASSERT_EQ(DrawSpriteOnDeviceF(device_.get(), nullptr, 10.25f, 0, tex, nullptr, 8, 0, 0, 1, 1, 0,
                                  0xFFFFFF, 255, 0),
              S_OK);
    // The quad runs from 9.75 to 17.75, and pixel centres are whole numbers, so 10 to 17 are
    // drawn.
    EXPECT_EQ(Screen(9, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(Screen(10, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Screen(17, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Screen(18, 1) & 0xFFFFFF, 0u);
    FillScreen([](int, int) { return 0; });
    // 10 - 0.5 = 9.5 is floored to 9, so the first column is 9, not 10.
    ASSERT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 10, 0, tex, nullptr, 8, 0.5f, 0, 1, 1, 0,
                                 0xFFFFFF, 255, 0),
              S_OK);
    EXPECT_EQ(Screen(8, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(Screen(9, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(QuadDrawTest, ATextureTheDeviceCannotBindIsRefusedAndNothingIsDrawn) {
    // A system-memory texture cannot be a stage's texture: the draw must not
    // go ahead untextured and claim success.
    gpu::TexturePtr system;
    // SystemMem makes a valid texture that a stage refuses, so the failure comes while drawing,
    // not at creation.
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, gpu::fmt::A8R8G8B8, gpu::Pool::SystemMem, &system),
              S_OK);
    fixtures::ReportCapture capture;
    FillScreen([](int, int) { return 0; });
    EXPECT_EQ(DrawSpriteOnDevice(device_.get(), nullptr, 0, 0, system, nullptr, 8, 0, 0, 1, 1, 0,
                                 0xFFFFFF, 255, 0),
              HR_INVALID_CALL);
    EXPECT_EQ(DrawSpriteOnDeviceF(device_.get(), nullptr, 0, 0, system, nullptr, 8, 0, 0, 1, 1, 0,
                                  0xFFFFFF, 255, 0),
              HR_INVALID_CALL);
    EXPECT_TRUE(capture.Contains("hr=0x8876086C"));
    EXPECT_EQ(Screen(1, 1) & 0xFFFFFF, 0u);
}

}  // namespace

}  // namespace talvenia::engine
