/*
 * Exercises the graphics object from before creation to drawing, presenting and reading the screen
 * back. The fixture creates it in windowed mode on a software device, and the tests compare the
 * object's own settings with the states the device reports. Calls that touch the device's drawing
 * state belong to the thread that created it and are refused elsewhere, while creating and
 * deleting textures is open to other threads. Clear colours go in as 0x00BBGGRR and are kept as
 * opaque ARGB, which explains the swapped bytes in many expected values.
 */
#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "GraphicsFixture.h"
#include "platform/gpu/Math.h"
#include "platform/gpu/PixelFormat.h"

namespace talvenia::engine {

namespace {

using GraphicsTest = GraphicsFixture;

TEST(GraphicsBeforeCreate, AnswersWithoutADevice) {
    fixtures::ReportCapture capture;
    CGraphics g;
    EXPECT_EQ(g.BeginScene(), E_FAIL);
    EXPECT_EQ(g.EndScene(), E_FAIL);
    EXPECT_EQ(g.Present(nullptr, nullptr, nullptr, nullptr), HR_NOT_READY);
    // Without a device the call reports not ready, yet the mode is stored first, so a later reader
    // sees 1. Mode 2 is rejected before it is stored, which is why the mode still reads 1
    // afterwards.
    EXPECT_EQ(g.Reset(1, false), HR_NOT_READY);
    EXPECT_EQ(g.GetDisplayMode(), 1u) << "a reset before creation records the mode";
    EXPECT_EQ(g.Reset(2, false), E_INVALIDARG);
    EXPECT_EQ(g.GetDisplayMode(), 1u);
    EXPECT_EQ(g.GetClearColor(), 0xFF000000u);
}

TEST_F(GraphicsTest, CreationRefusesBadArguments) {
    CGraphics g;
    // Filter 7 is outside the accepted values, and the check must leave the object without a
    // device.
    EXPECT_EQ(CreateGraphics(g, true, 7), E_INVALIDARG);
    EXPECT_EQ(g.GetDevicePointer(), nullptr);
    gpu::PresentParams p;
    // The null window is the fault under test here; it is caught as a bad argument, unlike the
    // next call, whose failure code comes from the device.
    EXPECT_EQ(g.Create(&runtime_, 0, gpu::DeviceType::Hal, nullptr, 0, &p, 0, 0, 0, 800, 600, 800,
                       600, true),
              E_INVALIDARG);
    // The device refusing (no vertex processing kind) leaves no device.
    EXPECT_EQ(g.Create(&runtime_, 0, gpu::DeviceType::Hal, window_, 0, &p, 0, 0, 0, 800, 600, 800,
                       600, true),
              HR_INVALID_CALL);
    EXPECT_EQ(g.GetDevicePointer(), nullptr);
    EXPECT_TRUE(capture_.Contains("[D3DERR_INVALIDCALL]"));
}

TEST_F(GraphicsTest, CreationState) {
    // R5G6B5 was passed for the full-screen mode. In a window the back buffer takes the desktop's
    // format, here X8R8G8B8.
    EXPECT_EQ(graphics_.GetBackBufferFormat(), gpu::fmt::X8R8G8B8);
    // The fixture leaves this member unset, so `Create` has to fill it in from its window
    // argument.
    EXPECT_EQ(graphics_.GetPresentParams().deviceWindow, window_);
    EXPECT_TRUE(graphics_.IsVSyncEnabled());
    EXPECT_EQ(graphics_.GetMagFilter(), gpu::filter::Linear);
    EXPECT_NE(graphics_.GetDefaultStateBlock(), nullptr);
    EXPECT_EQ(graphics_.GetCaps().deviceType, gpu::DeviceType::Hal);
    gpu::Viewport vp;
    ASSERT_EQ(Device().GetViewport(&vp), S_OK);
    EXPECT_EQ(vp, (gpu::Viewport{0, 0, 800, 600, 0.0f, 1.0f}));
    EXPECT_FALSE(graphics_.IsSoftwareVertexProcessingAllowed());
}

TEST_F(GraphicsTest, DeviceThreadOperationsAreRefusedElsewhere) {
    using Op = std::function<HRESULT()>;
    const std::pair<const char*, Op> ops[] = {
        {"BeginScene", [&] { return graphics_.BeginScene(); }},
        {"EndScene", [&] { return graphics_.EndScene(); }},
        {"Present", [&] { return graphics_.Present(nullptr, nullptr, nullptr, nullptr); }},
        {"Clear", [&] { return graphics_.Clear(); }},
        {"ApplyTextureFilter", [&] { return graphics_.ApplyTextureFilter(0); }},
        {"SetPointFilter", [&] { return graphics_.SetPointFilter(0); }},
        {"SetMipmapEnable", [&] { return graphics_.SetMipmapEnable(0, true); }},
        {"TestDeviceLost", [&] { return graphics_.TestDeviceLost(); }},
        {"RecoverDevice", [&] { return graphics_.RecoverDevice(true); }},
        {"Reset", [&] { return graphics_.Reset(1, false); }},
        {"ProcessTemporaryReleases", [&] { return graphics_.ProcessTemporaryReleases(); }},
    };
    // The frame number is taken beforehand so that an unchanged value later proves the refused
    // `Present` showed nothing.
    const std::uint64_t frames = Device().LastPresented().frame;
    for (const auto& [name, op] : ops) {
        capture_.Clear();
        HRESULT hr = S_OK;
        // Joining at once keeps the operations one at a time and lets `hr` be read without a race.
        // The capture is cleared before each, so the error found belongs to this operation.
        std::thread([&] { hr = op(); }).join();
        EXPECT_EQ(hr, HR_REFUSED) << name;
        EXPECT_TRUE(capture_.Contains("error")) << name;
    }
    // Kept out of the table because it answers with a bool instead of a result code.
    bool ok = true;
    std::thread([&] { ok = graphics_.ResetViewport(); }).join();
    EXPECT_FALSE(ok);
    // Nothing was touched.
    EXPECT_FALSE(Device().InScene());
    EXPECT_EQ(Device().LastPresented().frame, frames);
    // The refused `Reset(1, false)` must not record its mode, unlike the same call on an object
    // that has no device yet.
    EXPECT_EQ(graphics_.GetDisplayMode(), 0u);
    std::uint32_t v = 0;
    ASSERT_EQ(Device().GetSamplerState(0, gpu::ss::MagFilter, &v), S_OK);
    EXPECT_EQ(v, gpu::filter::Point);
}

TEST_F(GraphicsTest, WorkerCreatesAndDeletesTexturesWhileTheMainThreadDraws) {
    // Written by the worker and read by the main thread, so it is atomic. The result is judged
    // once, after the join.
    std::atomic<bool> failed{false};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            CVTexture* t = nullptr;
            if (graphics_.CreateTexture(&t, 32, 1, 0, false, "worker") != S_OK ||
                !graphics_.DeleteTexture(t))
                failed = true;
            // Goes out of scope at the end of each round, so system textures are destroyed on the
            // worker as well.
            CSTexture s;
            if (s.CreateSystemTexture(&graphics_, 32, 0) != S_OK)
                failed = true;
        }
    });
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(graphics_.BeginScene(), S_OK);
        EXPECT_EQ(graphics_.Clear(), S_OK);
        EXPECT_EQ(graphics_.EndScene(), S_OK);
    }
    // The counts are checked after the join, since the worker may hold a live texture at any
    // earlier moment.
    worker.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(graphics_.TextureCount(), 0u);
    EXPECT_EQ(graphics_.RegistrySize(), 0u);
}

TEST_F(GraphicsTest, ClearColourIsStoredAsOpaqueArgb) {
    graphics_.SetClearColor(0x000000FF);
    EXPECT_EQ(graphics_.GetClearColor(), 0xFFFF0000u);
    // Red is the low byte: 0x00332211 has red 0x11, green 0x22 and blue 0x33, so it is stored as
    // 0xFF112233.
    graphics_.SetClearColor(0x00332211);
    EXPECT_EQ(graphics_.GetClearColor(), 0xFF112233u);
}

TEST_F(GraphicsTest, ClearAndPresentShowTheClearColour) {
    graphics_.SetClearColor(0x00204080);
    ASSERT_EQ(graphics_.BeginScene(), S_OK);
    ASSERT_EQ(graphics_.Clear(), S_OK);
    ASSERT_EQ(graphics_.EndScene(), S_OK);
    ASSERT_EQ(graphics_.Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    const gpu::PresentedImage image = Device().LastPresented();
    ASSERT_EQ(image.pixels.size(), 800u * 600u);
    for (std::uint32_t p : image.pixels)
        ASSERT_EQ(p, 0xFF804020u);
}

TEST_F(GraphicsTest, PresentParametersForEachMode) {
    gpu::PresentParams p;
    // Values set by hand before filling, to show later that the fill writes the members it owns
    // and leaves these alone.
    p.swapEffect = gpu::SwapEffect::Copy;
    p.presentationInterval = gpu::kPresentIntervalImmediate;
    graphics_.FillPresentParameters(0, &p);
    EXPECT_EQ(p.backBufferWidth, 800u);
    EXPECT_EQ(p.backBufferHeight, 600u);
    EXPECT_TRUE(p.windowed);
    EXPECT_EQ(p.backBufferFormat, gpu::fmt::Unknown);
    EXPECT_EQ(p.backBufferCount, 1u);
    EXPECT_EQ(p.fullScreenRefreshRate, 0u);
    // The same structure is filled again, so mode 1 has to overwrite the windowed flag and format
    // that mode 0 left behind.
    graphics_.FillPresentParameters(1, &p);
    EXPECT_FALSE(p.windowed);
    EXPECT_EQ(p.backBufferFormat, gpu::fmt::R5G6B5);
    EXPECT_EQ(p.backBufferWidth, 800u);
    // What the caller put in the other members stays.
    EXPECT_EQ(p.swapEffect, gpu::SwapEffect::Copy);
    EXPECT_EQ(p.presentationInterval, gpu::kPresentIntervalImmediate);
    capture_.Clear();
    // Mode 2 does not exist. The fill reports an error and must leave the structure as it was; the
    // two members compared are ones that differ between modes 0 and 1.
    const gpu::PresentParams before = p;
    graphics_.FillPresentParameters(2, &p);
    EXPECT_TRUE(capture_.Contains("error"));
    EXPECT_EQ(p.windowed, before.windowed);
    EXPECT_EQ(p.backBufferFormat, before.backBufferFormat);
}

TEST_F(GraphicsTest, DefaultTransforms) {
    gpu::Matrix view, projection, world, tex3;
    ASSERT_EQ(Device().GetTransform(gpu::ts::View, &view), S_OK);
    ASSERT_EQ(Device().GetTransform(gpu::ts::Projection, &projection), S_OK);
    ASSERT_EQ(Device().GetTransform(gpu::ts::World, &world), S_OK);
    ASSERT_EQ(Device().GetTransform(gpu::ts::Texture0 + 3, &tex3), S_OK);
    // Vectors multiply from the left, so the translation is in the last row: the camera stands 10
    // units back, looking along +z.
    const float wantView[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}};
    // The vertical field of view is pi/4, so the y scale is 1/tan(pi/8), about 2.414, and the x
    // scale is that over 4/3, about 1.811. With near 1 and far 1000, z = 1 maps to depth 0 and z =
    // 1000 to depth 1.
    const float ys = 1.0f / std::tan(static_cast<float>(M_PI) / 8.0f);
    const float wantProjection[4][4] = {{ys / (800.0f / 600.0f), 0, 0, 0},
                                        {0, ys, 0, 0},
                                        {0, 0, 1000.0f / 999.0f, 1},
                                        {0, 0, -1000.0f / 999.0f, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(view(r, c), wantView[r][c], 1e-6f) << r << c;
            EXPECT_NEAR(projection(r, c), wantProjection[r][c], 1e-5f) << r << c;
        }
    EXPECT_EQ(world, gpu::MatrixIdentity());
    EXPECT_EQ(tex3, gpu::MatrixIdentity());
}

TEST_F(GraphicsTest, FiltersAndMipmapSettings) {
    ASSERT_EQ(graphics_.ApplyTextureFilter(2), S_OK);
    std::uint32_t v = 0;
    ASSERT_EQ(Device().GetSamplerState(2, gpu::ss::MinFilter, &v), S_OK);
    EXPECT_EQ(v, gpu::filter::Linear);
    ASSERT_EQ(graphics_.SetPointFilter(2), S_OK);
    ASSERT_EQ(Device().GetSamplerState(2, gpu::ss::MagFilter, &v), S_OK);
    EXPECT_EQ(v, gpu::filter::Point);
    ASSERT_EQ(graphics_.SetMipmapEnable(2, true), S_OK);
    ASSERT_EQ(Device().GetSamplerState(2, gpu::ss::MipFilter, &v), S_OK);
    EXPECT_EQ(v, gpu::filter::Linear);
    ASSERT_EQ(Device().GetSamplerState(2, gpu::ss::MipMapLodBias, &v), S_OK);
    // The state is a float passed as its 32 raw bits; 0xBF000000 is -0.5, which favours the more
    // detailed level.
    EXPECT_EQ(v, 0xBF000000u);
    ASSERT_EQ(graphics_.SetMipmapEnable(2, false), S_OK);
    ASSERT_EQ(Device().GetSamplerState(2, gpu::ss::MipFilter, &v), S_OK);
    EXPECT_EQ(v, gpu::filter::None);
}

TEST_F(GraphicsTest, WindowModesReachTheWindowPlacer) {
    std::vector<SWindowPlacement> placed;
    graphics_.SetWindowPlacer([&](gpu::WindowId w, const SWindowPlacement& p) {
        EXPECT_EQ(w, window_);
        placed.push_back(p);
    });
    // Storing styles does not move the window: the placer has been called once by the time the
    // position is set, not three times.
    EXPECT_TRUE(graphics_.SetWindowStyles(0, {0x00CA0000, 0}));
    EXPECT_TRUE(graphics_.SetWindowStyles(1, {0x80000000, kWsExTopmost}));
    EXPECT_FALSE(graphics_.SetWindowStyles(2, {}));
    graphics_.SetWindowPosition(30, 40);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].x, 30);
    EXPECT_EQ(placed[0].y, 40);
    EXPECT_EQ(placed[0].width, 800u);
    // The placement adds the 0x10000000 bit to the stored style, so 0x00CA0000 arrives as
    // 0x10CA0000.
    EXPECT_EQ(placed[0].style, 0x00CA0000u | 0x10000000u);
    EXPECT_FALSE(placed[0].topmost);
    // 800x600 is passed but full screen reports a width of 0, and topmost follows from the
    // extended style stored for mode 1.
    graphics_.ApplyWindowMode(window_, 1, 800, 600, false);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].width, 0u) << "full screen covers the screen";
    EXPECT_TRUE(placed[1].topmost);
    EXPECT_FALSE(placed[1].show);
}

TEST_F(GraphicsTest, CopyScreenChecksTheDestinationFormat) {
    gpu::SurfacePtr wrong, right;
    ASSERT_EQ(Device().CreateRenderTarget(800, 600, gpu::fmt::R5G6B5, 0, 0, true, &wrong), S_OK);
    ASSERT_EQ(Device().CreateRenderTarget(800, 600, gpu::fmt::X8R8G8B8, 0, 0, true, &right), S_OK);
    // The back buffer is X8R8G8B8, so a render target in R5G6B5 is refused instead of converted.
    EXPECT_EQ(graphics_.CopyScreenToSurface(wrong.get()), HR_INVALID_DATA);
    EXPECT_EQ(graphics_.CopyScreenToSurface(nullptr), E_INVALIDARG);
    graphics_.SetClearColor(0x0000FF00);
    ASSERT_EQ(graphics_.Clear(), S_OK);
    ASSERT_EQ(graphics_.CopyScreenToSurface(right.get()), S_OK);
    // The last pixel of the last row shows that the full 800x600 area was copied.
    EXPECT_EQ(gpu::LoadPixel(right->Bits() + 599 * right->Pitch() + 4 * 799, 4), 0x0000FF00u);
    EXPECT_EQ(graphics_.CopyScreenToTexture(nullptr), E_INVALIDARG);
}

TEST_F(GraphicsTest, LoadScreenConvertsIntoASystemSurface) {
    graphics_.SetClearColor(0x000000FF);
    ASSERT_EQ(graphics_.Clear(), S_OK);
    gpu::SurfacePtr sys;
    ASSERT_EQ(Device().CreateOffscreenPlainSurface(800, 600, gpu::fmt::R5G6B5, gpu::Pool::SystemMem,
                                                   &sys),
              S_OK);
    ASSERT_EQ(graphics_.LoadScreenIntoSurface(sys.get()), S_OK);
    // Pixel (10, 10) is at byte 20 of its row, two bytes per pixel. Pure red in R5G6B5 is 0xF800.
    EXPECT_EQ(gpu::LoadPixel(sys->Bits() + 10 * sys->Pitch() + 20, 2), 0xF800u);
}

TEST_F(GraphicsTest, CopyScreenFillsASystemSurfaceThroughTheLoad) {
    graphics_.SetClearColor(0x00123456);
    ASSERT_EQ(graphics_.Clear(), S_OK);
    gpu::SurfacePtr sys;
    // This format differs from the back buffer's too, but a system-memory surface is filled by
    // loading the screen, which converts.
    ASSERT_EQ(Device().CreateOffscreenPlainSurface(800, 600, gpu::fmt::A8R8G8B8,
                                                   gpu::Pool::SystemMem, &sys),
              S_OK);
    ASSERT_EQ(graphics_.CopyScreenToSurface(sys.get()), S_OK);
    // The clear colour is 0x00BBGGRR, the surface A8R8G8B8.
    EXPECT_EQ(gpu::LoadPixel(sys->Bits() + 300 * sys->Pitch() + 4 * 400, 4) & 0x00FFFFFFu,
              0x00563412u);
}

TEST(NextPowerOfTwo, Values) {
    // Zero gives 1, and exact powers stay as they are. Above 0x80000000 no 32-bit power is left,
    // so the result saturates at 0xFFFFFFFF.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {100, 128},
        {256, 256},
        {257, 512},
        {0x80000000u, 0x80000000u},
        {0x80000001u, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (auto [n, want] : cases)
        EXPECT_EQ(NextPowerOfTwo(n), want) << n;
}

}  // namespace

}  // namespace talvenia::engine
