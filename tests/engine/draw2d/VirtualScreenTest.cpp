/*
 * Tests the off-screen 800x600 picture that a frame is drawn into and then stretched onto a window
 * of another size. FitToWindow works out the centred 4:3 area, and the mouse helpers use that fit
 * to turn window points back into picture points. A frame runs Create, BeginRender, drawing,
 * EndRender and DrawToWindow in that order: BeginRender swaps the device's target and depth
 * surface, and EndRender puts the former ones back. g_VFS and g_ScreenFit are shared by the whole
 * program, so tests that touch them restore them afterwards.
 */
#include "engine/draw2d/VirtualScreen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "DeviceFixture.h"
#include "engine/draw2d/QuadDraw.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"

namespace talvenia::engine {

namespace {

TEST(ScreenFit, LargestCentredFourByThree) {
    struct Case {
        std::int32_t w, h;
        SScreenFit expected;
    };
    // At 1280x720 the height limits the picture: 720 * 4 / 3 = 960 wide, bars of (1280 - 960) / 2
    // = 160 and a scale of 960 / 800 = 1.2. At 1280x1024 the width limits it, giving 960 high and
    // bars of 32 above and below.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768, 1.28, 1.28}},
        {1280, 720, {160, 0, 960, 720, 1.2, 1.2}},
        {1280, 1024, {0, 32, 1280, 960, 1.6, 1.6}},
        {800, 600, {0, 0, 800, 600, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SScreenFit fit;
        // The scales are separate output pointers, here aimed at the fields of the same structure
        // that receives the rectangle.
        CVFS::FitToWindow(&fit, &fit.scaleX, &fit.scaleY, c.w, c.h);
        EXPECT_EQ(fit.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(fit.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(fit.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(fit.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(fit.scaleX, c.expected.scaleX) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(fit.scaleY, c.expected.scaleY) << c.w << "x" << c.h;
    }
}

TEST(ScreenFit, WindowPointsMapIntoTheScreen) {
    SScreenFit fit;
    CVFS::FitToWindow(&fit, &fit.scaleX, &fit.scaleY, 1280, 720);
    struct Case {
        std::int32_t x, y;
        bool on;
        std::int32_t vx, vy;
    };
    // The picture covers window columns 160 to 1119, with the far edge excluded. Its last pixel
    // maps to (1119 - 160) / 1.2 = 799.2, cut to 799, and 719 / 1.2 = 599.2, cut to 599.
    const Case cases[] = {
        {100, 300, false, 0, 0},   // left bar
        {1200, 300, false, 0, 0},  // right bar
        {159, 0, false, 0, 0},       {160, 0, true, 0, 0},
        {1119, 719, true, 799, 599},  // last picture pixel
        {1120, 719, false, 0, 0},    {640, 360, true, 400, 300},
        {640, -1, false, 0, 0},
    };
    const SScreenFit before = g_ScreenFit;
    // WindowToScreen takes no fit argument and reads this global, so the test's fit has to be in
    // place during the loop. The loop uses only EXPECT checks, which do not leave the test, so the
    // line restoring the old fit is reached even after a failure.
    g_ScreenFit = fit;
    for (const Case& c : cases) {
        std::int32_t x = c.x, y = c.y;
        EXPECT_EQ(CVFS::WindowToVirtual(fit, &x, &y, 800, 600), c.on) << c.x << "," << c.y;
        std::int32_t sx = c.x, sy = c.y;
        EXPECT_EQ(CVFS::WindowToScreen(&sx, &sy), c.on) << "the program's own window";
        EXPECT_EQ(sx, x);
        EXPECT_EQ(sy, y);
        if (c.on) {
            EXPECT_EQ(x, c.vx) << c.x << "," << c.y;
            EXPECT_EQ(y, c.vy) << c.x << "," << c.y;
        } else {
            // A point on a bar keeps its window coordinates, so callers have to look at the
            // returned flag before using the values as picture coordinates.
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
        EXPECT_EQ(CVFS::HitTest(fit, c.x, c.y, 0, 0, 800, 600), c.on) << c.x << "," << c.y;
    }
    g_ScreenFit = before;
    // Against a rectangle of the screen: (400, 300) lies in (390, 290, 20, 20), not left of it.
    EXPECT_TRUE(CVFS::HitTest(fit, 640, 360, 390, 290, 20, 20));
    // The three misses lie just outside a rectangle's edge: 400 is left of 401, 300 is above 301,
    // and 380 + 20 = 400 is already outside because the right edge is excluded.
    EXPECT_FALSE(CVFS::HitTest(fit, 640, 360, 401, 290, 20, 20));
    EXPECT_FALSE(CVFS::HitTest(fit, 640, 360, 390, 301, 20, 20));
    EXPECT_FALSE(CVFS::HitTest(fit, 640, 360, 380, 290, 20, 20));
}

class VirtualScreenTest : public fixtures::DeviceFixture {};

// Before Create, the frame calls do nothing and succeed, so a program may run its frame loop
// without a virtual screen. Only asking for the render texture is an error, and that one is
// reported.
TEST_F(VirtualScreenTest, NothingBeforeCreate) {
    fixtures::ReportCapture capture;
    CVFS vfs;
    gpu::SurfacePtr level;
    EXPECT_EQ(vfs.GetRenderTexture(&level), HR_NOT_FOUND);
    EXPECT_TRUE(capture.Contains("hr=0x80070490"));
    EXPECT_EQ(vfs.BeginRender(), S_OK);
    EXPECT_EQ(vfs.EndRender(), S_OK);
    EXPECT_EQ(vfs.DrawToWindow(0, 0, 800, 600, 2, 2), S_OK);
    EXPECT_EQ(vfs.Release(), S_OK);
}

TEST_F(VirtualScreenTest, FailedCreateGivesEverythingBack) {
    ASSERT_EQ(device_->EndScene(), S_OK);
    CreateDevice(1280, 720, true);
    fixtures::ReportCapture capture;
    // Room for the texture but not for its depth surface.
    const std::uint64_t budget = 1ull << 30;
    device_->SetVideoMemory(budget);
    // With a known budget set, the difference to what is free tells how much the device already
    // uses. The second budget adds 800 * 600 * 4 = 1,920,000 bytes for the texture and 1,000
    // spare, too few for a depth surface.
    const std::uint64_t used = budget - device_->GetAvailableTextureMem();
    device_->SetVideoMemory(used + 800 * 600 * 4 + 1000);
    CVFS vfs;
    EXPECT_TRUE(Failed(vfs.Create(device_.get(), 800, 600)));
    EXPECT_EQ(vfs.Texture(), nullptr);
    gpu::SurfacePtr level;
    EXPECT_TRUE(Failed(vfs.GetRenderTexture(&level)));
    // The free memory is back at the full 1,921,000 bytes, so the texture that had been created
    // before the failure was released again.
    EXPECT_EQ(device_->GetAvailableTextureMem(), 800u * 600 * 4 + 1000);
    // This is D3DERR_OUTOFVIDEOMEMORY, so the report carries the cause and not just a general
    // failure.
    EXPECT_TRUE(capture.Contains("hr=0x8876017C"));
}

TEST_F(VirtualScreenTest, RedirectsTheFrameAndFitsItIntoTheWindow) {
    ASSERT_EQ(device_->EndScene(), S_OK);
    CreateDevice(1280, 720, true);
    ASSERT_EQ(device_->EndScene(), S_OK);
    CVFS vfs;
    ASSERT_EQ(vfs.Create(device_.get(), 800, 600), S_OK);
    gpu::SurfacePtr level, backBuffer, depth;
    ASSERT_EQ(vfs.GetRenderTexture(&level), S_OK);
    EXPECT_EQ(level->Width(), 800u);
    // The current target and depth surface are kept before BeginRender, so that the checks after
    // EndRender can compare against the very same objects.
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), S_OK);
    ASSERT_EQ(device_->GetDepthStencilSurface(&depth), S_OK);

    ASSERT_EQ(vfs.BeginRender(), S_OK);
    EXPECT_EQ(device_->RenderTarget(), level.get());
    // The virtual screen brings its own depth surface, as the device's one belongs to the window's
    // size and not to 800x600.
    EXPECT_NE(device_->DepthStencil(), depth.get());
    ASSERT_EQ(device_->BeginScene(), S_OK);
    // A frame of the game in 800x600 coordinates: a gradient and a frame.
    auto tex = MakeTexture(256, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x) << 16 |
               static_cast<std::uint32_t>(y) << 8 | 0x60;
    });
    const gpu::Rect whole{0, 0, 800, 600}, inner{8, 8, 792, 592};
    // The colour argument has red in its low byte: 0x00C0FF is red FF, green C0, blue 00, which
    // reads back as 0xFFC000. The later layers leave the picture's corners alone. The turned
    // sprite reaches at most about 435 pixels from the middle while the corners are 500 away, and
    // the inner rectangle starts 8 pixels in.
    ASSERT_EQ(draw2d::FillRectangleOnDevice(device_.get(), &whole, 0, 0, 1, 1, 0, 0x00C0FF, 255, 0),
              S_OK);
    ASSERT_EQ(draw2d::DrawSpriteOnDevice(device_.get(), nullptr, 400, 300, tex, nullptr, 256, 128,
                                         128, 2.75f, 2.0f, 0.3f, 0xFFFFFF, 255, 0),
              S_OK);
    ASSERT_EQ(draw2d::FillRectangleOnDevice(device_.get(), &inner, 0, 0, 1, 1, 0, 0xFFFFFF, 64, 1),
              S_OK);
    ASSERT_EQ(device_->EndScene(), S_OK);
    ASSERT_EQ(vfs.EndRender(), S_OK);
    EXPECT_EQ(device_->RenderTarget(), backBuffer.get());
    EXPECT_EQ(device_->DepthStencil(), depth.get());

    // Clearing has to wait until EndRender has put the back buffer back as the target. Before
    // that, it would wipe the virtual screen's frame instead of blackening the bars.
    ASSERT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target, 0xFF000000, 1.0f, 0), S_OK);
    SScreenFit fit;
    CVFS::FitToWindow(&fit, &fit.scaleX, &fit.scaleY, 1280, 720);
    ASSERT_EQ(vfs.DrawToWindow(fit.x, fit.y, fit.width, fit.height, gpu::filter::Linear,
                               gpu::filter::Linear),
              S_OK);
    // Bars stay black; the picture's corners show the frame's orange border.
    EXPECT_EQ(Screen(159, 360) & 0xFFFFFF, 0u);
    EXPECT_EQ(Screen(1120, 360) & 0xFFFFFF, 0u);
    EXPECT_EQ(Screen(160, 0) & 0xFFFFFF, 0xFFC000u);
    EXPECT_EQ(Screen(1119, 719) & 0xFFFFFF, 0xFFC000u);
    EXPECT_TRUE(fixtures::MatchesGolden("draw2d-virtual-screen-1280x720", Capture()));
    EXPECT_EQ(vfs.Release(), S_OK);
    EXPECT_EQ(vfs.Texture(), nullptr);
}

// Wherever the fit leaves the screen at its size, the window shows each
// texel of the screen as it is (the bilinear filter on texel centres), for
// both filters, and the bars keep the clear.
TEST_F(VirtualScreenTest, AtScaleOneTheScreenIsCopiedTexelForTexel) {
    struct Case {
        std::int32_t w, h;
    };
    // These windows all give a 800x600 picture. Sizes of 801 and 601 leave one spare pixel that
    // cannot be shared between two bars, and 1024x600 and 800x900 give real bars of 112 and 150.
    const Case cases[] = {{800, 600}, {800, 601}, {800, 900}, {801, 600}, {1024, 600}};
    for (const Case& c : cases)
        for (const std::uint32_t filter : {gpu::filter::Linear, gpu::filter::Point}) {
            (void)device_->EndScene();  // whichever device has a scene open
            CreateDevice(static_cast<std::uint32_t>(c.w), static_cast<std::uint32_t>(c.h));
            (void)device_->EndScene();  // the new device's scene, if any
            // The screen and its level live inside the loop body, so they are gone before the next
            // round replaces the device they were created on.
            CVFS vfs;
            ASSERT_EQ(vfs.Create(device_.get(), 800, 600), S_OK);
            gpu::SurfacePtr level;
            ASSERT_EQ(vfs.GetRenderTexture(&level), S_OK);
            std::uint32_t seed = 99;
            // Pseudo-random texels make neighbours differ, so a shift by half a texel or any
            // blending between texels changes the result. The fixed seed gives the same picture in
            // every run.
            for (std::uint32_t y = 0; y < 600; ++y)
                for (std::uint32_t x = 0; x < 800; ++x) {
                    seed = seed * 1103515245 + 12345;
                    // Rows are addressed through the pitch, since a surface's rows may be longer
                    // than width times four bytes.
                    std::memcpy(level->Bits() + y * level->Pitch() + 4 * x, &seed, 4);
                }
            ASSERT_EQ(vfs.BeginRender(), S_OK);
            ASSERT_EQ(vfs.EndRender(), S_OK);
            ASSERT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target, 0x123456, 1.0f, 0), S_OK);
            SScreenFit fit;
            CVFS::FitToWindow(&fit, &fit.scaleX, &fit.scaleY, c.w, c.h);
            // The texel-for-texel rule holds only without stretching, so the comparison is
            // pointless unless both scales are exactly 1.
            ASSERT_EQ(fit.scaleX, 1.0);
            ASSERT_EQ(fit.scaleY, 1.0);
            ASSERT_EQ(vfs.DrawToWindow(fit.x, fit.y, fit.width, fit.height, filter, filter), S_OK);
            const gpu::Surface& bb = *device_->RenderTarget();
            for (std::int32_t y = 0; y < c.h; ++y)
                for (std::int32_t x = 0; x < c.w; ++x) {
                    // A window pixel starts out expecting the clear value, top byte zero included.
                    // Only pixels whose offset from the fit's corner falls within 800x600 expect a
                    // texel instead.
                    std::uint32_t got, want = 0x123456;
                    std::memcpy(&got, bb.Bits() + y * bb.Pitch() + 4 * x, 4);
                    const std::int32_t tx = x - fit.x, ty = y - fit.y;
                    if (tx >= 0 && tx < 800 && ty >= 0 && ty < 600) {
                        std::memcpy(&want, level->Bits() + ty * level->Pitch() + 4 * tx, 4);
                        want |= 0xFF000000u;  // what the X8R8G8B8 target stores
                    }
                    ASSERT_EQ(got, want)
                        << c.w << "x" << c.h << " filter " << filter << " at " << x << "," << y;
                }
        }
}

// The fixture's first device has no depth surface. The virtual screen then goes without one as
// well, and EndRender must cope with having no former surface to put back.
TEST_F(VirtualScreenTest, WithoutDeviceDepthTheScreenHasNone) {
    ASSERT_EQ(device_->EndScene(), S_OK);
    CVFS vfs;
    ASSERT_EQ(vfs.Create(device_.get(), 800, 600), S_OK);
    ASSERT_EQ(vfs.BeginRender(), S_OK);
    EXPECT_EQ(device_->DepthStencil(), nullptr);
    ASSERT_EQ(vfs.EndRender(), S_OK);
    EXPECT_EQ(device_->DepthStencil(), nullptr);
}

// The program's screen and fit, put back by the area's reset even in the
// middle of a frame: nothing is redirected afterwards, the back buffer is
// left as the target, and the next Create starts afresh.
TEST_F(VirtualScreenTest, TheResetReleasesTheProgramsScreenAndFit) {
    // A failing ASSERT returns from the test at once, so the reset of the shared screen and fit is
    // tied to this scope and not left to a last statement.
    const fixtures::ScopedReset reset{ResetVirtualScreenState};
    ASSERT_EQ(device_->EndScene(), S_OK);
    gpu::SurfacePtr backBuffer;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), S_OK);
    ASSERT_EQ(g_VFS.Create(device_.get(), 800, 600), S_OK);
    CVFS::FitToWindow(&g_ScreenFit, &g_ScreenFit.scaleX, &g_ScreenFit.scaleY, 1280, 720);
    ASSERT_EQ(g_VFS.BeginRender(), S_OK);
    // EndRender is skipped on purpose: the device is back on its back buffer while g_VFS is still
    // in the middle of a frame and holds the saved target.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), S_OK);  // the frame given up

    ResetVirtualScreenState();
    EXPECT_EQ(g_VFS.Texture(), nullptr);
    EXPECT_EQ(g_ScreenFit.width, 0);
    EXPECT_EQ(g_ScreenFit.scaleX, 0.0);
    // After the reset, the pair behaves as it does before any Create: BeginRender redirects
    // nothing, and EndRender has no leftover target from the abandoned frame to restore.
    ASSERT_EQ(g_VFS.BeginRender(), S_OK);
    EXPECT_EQ(device_->RenderTarget(), backBuffer.get()) << "nothing redirected";
    ASSERT_EQ(g_VFS.EndRender(), S_OK);
    EXPECT_EQ(device_->RenderTarget(), backBuffer.get()) << "no saved target put back";
    const std::uint32_t free = device_->GetAvailableTextureMem();
    ASSERT_EQ(g_VFS.Create(device_.get(), 800, 600), S_OK);
    // Less free memory shows that this Create allocated new surfaces and did not just succeed on
    // leftover state.
    EXPECT_LT(device_->GetAvailableTextureMem(), free);
}

}  // namespace

}  // namespace talvenia::engine
