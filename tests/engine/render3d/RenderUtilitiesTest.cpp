// The strategy map's render utilities on the program's graphics object: the
// quad drawer, the bloom over its two textures, the direction strength, the
// child notification and the device-reset hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/render3d/RenderScene.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskInfo.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TestGraphics.h"
#include "lib/input/Input.h"
#include "lib/input/JoyStick.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {
namespace {

// Gives each test its own 800x600 device, the software rasteriser and both bloom textures. The
// frame has to be drawn first with DrawFrame, since SLGRenderBloom reads what is on the back
// buffer; Screen and LitColumns then read the pixels back for comparison.
class BloomTest : public ::testing::Test {
protected:
    void SetUp() override {
        gpu::PresentParams p;
        p.backBufferWidth = 800;
        p.backBufferHeight = 600;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        ASSERT_EQ(graphics_.Create(p), S_OK);
        // The device is fetched from the global graphics object after Create. The fixture only
        // borrows it, so device_ must not be used once TearDown has called Release.
        device_ = g_Graphics.GetDevicePointer();
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ASSERT_EQ(SLGCreateBloomTextures(&g_Graphics, &a_, &b_), S_OK);
    }
    void TearDown() override {
        // The textures go before Release, while the device they were made on still exists.
        g_Graphics.DeleteTexture(a_);
        g_Graphics.DeleteTexture(b_);
        g_Graphics.Release();
    }

    // A dark frame with a bright square, drawn by the quad drawer.
    void DrawFrame(std::uint32_t background = 0xFF102040) {
        // Opens and closes a scene of its own, so it must be called outside one. A failed ASSERT
        // here leaves this helper alone, not the test that called it.
        ASSERT_EQ(device_->BeginScene(), gpu::kOk);
        ASSERT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                                 background, 1.0f, 0),
                  gpu::kOk);
        CMMPlane plane;
        ASSERT_EQ(plane.Begin(device_), S_OK);
        plane.SetQuadDiffuseAll(0xFFFFF0C0);
        // No texture and no source, so the vertex colour alone fills the square. It is 200 pixels
        // each way in the middle of the frame, which gives the blur dark ground on every side to
        // spread into.
        ASSERT_EQ(plane.Blt({300, 200, 500, 400}, nullptr, nullptr, 1, 1, 0), S_OK);
        plane.End();
        ASSERT_EQ(device_->EndScene(), gpu::kOk);
    }
    // Copies a surface of four-byte pixels into a tightly packed picture. Rows are stepped by
    // Pitch, which may be more than width * 4.
    static fixtures::Picture Read(gpu::Surface& s) {
        fixtures::Picture pic{s.Width(), s.Height(), {}};
        for (std::uint32_t y = 0; y < s.Height(); ++y)
            for (std::uint32_t x = 0; x < s.Width(); ++x) {
                std::uint32_t v;
                std::memcpy(&v, s.Bits() + y * s.Pitch() + x * 4, 4);
                // The top byte is forced to 0xFF, so two pictures compare by colour alone,
                // whatever the surface holds there.
                pic.pixels.push_back(v | 0xFF000000);
            }
        return pic;
    }
    fixtures::Picture Screen() {
        gpu::SurfacePtr bb;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(device_->GetBackBuffer(0, &bb), gpu::kOk);
        return Read(*bb);
    }
    // The columns of row y of b's level 0 that are not black.
    std::uint32_t LitColumns(CVTexture* t, std::uint32_t y) {
        // Any nonzero colour bit counts as lit, so even the faintest edge of a blur is included.
        // The caller must keep y below the texture's height, since it goes straight into the pixel
        // index.
        const fixtures::Picture p = Read(t->GetD3DTexture()->LevelSurface(0));
        std::uint32_t n = 0;
        for (std::uint32_t x = 0; x < p.width; ++x)
            n += (p.pixels[y * p.width + x] & 0xFFFFFF) != 0;
        return n;
    }

    // Declared first, so the capture is in place before the graphics object is built and is
    // destroyed after it.
    fixtures::ReportCapture capture_;
    fixtures::CTestGraphics graphics_;
    gpu::Device* device_ = nullptr;
    CVTexture* a_ = nullptr;
    CVTexture* b_ = nullptr;
};

TEST_F(BloomTest, RefusesMissingArgumentsAndFilledSlots) {
    EXPECT_EQ(a_->GetSize(), kBloomTextureSize);
    // Either a missing texture or a missing device is an argument error; the calls that succeed in
    // the tests below return S_FALSE instead.
    EXPECT_EQ(SLGRenderBloom(device_, a_, nullptr, 0, 255, 255), E_INVALIDARG);
    EXPECT_EQ(SLGRenderBloom(nullptr, a_, b_, 0, 255, 255), E_INVALIDARG);
    CVTexture* empty = nullptr;
    // a_ already holds a texture from SetUp. The call is refused rather than replacing it, and the
    // check on the empty slot below shows that no half pair is left behind.
    EXPECT_EQ(SLGCreateBloomTextures(&g_Graphics, &a_, &empty), E_INVALIDARG);
    EXPECT_EQ(SLGCreateBloomTextures(nullptr, &empty, &empty), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains("E_INVALIDARG."));
    EXPECT_EQ(empty, nullptr);
}

TEST_F(BloomTest, ZeroAlphasLeaveTheFrameAndRestoreTheTarget) {
    DrawFrame();
    const fixtures::Picture before = Screen();
    gpu::SurfacePtr target;
    // The target is kept from before the bloom, so the check afterwards can compare the surface
    // itself and not just its size.
    ASSERT_EQ(device_->GetRenderTarget(0, &target), gpu::kOk);
    // Only the low bytes count: 0x100 is 0.
    EXPECT_EQ(SLGRenderBloom(device_, a_, b_, 2, 0x100, 0), S_FALSE);
    EXPECT_EQ(Screen().pixels, before.pixels);
    gpu::SurfacePtr after;
    ASSERT_EQ(device_->GetRenderTarget(0, &after), gpu::kOk);
    EXPECT_EQ(after, target);
    gpu::Viewport v;
    ASSERT_EQ(device_->GetViewport(&v), gpu::kOk);
    EXPECT_EQ(v.width, 800u);
    EXPECT_EQ(v.height, 600u);
    // DrawFrame had closed its scene, so a scene still open here would have been left by the
    // bloom.
    EXPECT_FALSE(device_->InScene());
}

TEST_F(BloomTest, BlurReachesRadiusPlusOneTexelsEachWay) {
    // The ground must be black: with DrawFrame's default colour each column of the row would count
    // as lit and the width of the glow could not be measured.
    DrawFrame(0xFF000000);
    // The square's own width at 256 x 256, as the reduction copies it.
    ASSERT_EQ(CopyBackBuffer(device_, b_, kBloomTextureSize), S_OK);
    // Row 128 crosses the square: its rows 200 to 400 of 600 become about 85 to 171 of 256. The
    // width is measured, not computed, so the reduction's own rounding is part of the base value.
    const std::uint32_t square = LitColumns(b_, 128);
    ASSERT_GT(square, 0u);
    // Each blur starts from the same screen, as alphas of 0 draw nothing visible over it. Radius 0
    // widens the square by one texel each side, 2 in all; radius 3 by four each side, 8 in all.
    for (const std::uint32_t radius : {0u, 3u}) {
        SCOPED_TRACE(radius);
        ASSERT_EQ(SLGRenderBloom(device_, a_, b_, radius, 0, 0), S_FALSE);
        EXPECT_EQ(LitColumns(b_, 128), square + 2 * (radius + 1));
    }
}

TEST_F(BloomTest, AnAddAlphaOf255IsDrawnWithVertexAlpha254) {
    // A bloom with both alphas 0 leaves the frame and its glow in b; the add
    // step is then drawn here by hand with a chosen vertex alpha.
    const auto addByHand = [&](std::uint8_t alpha) {
        // The frame is drawn afresh, so the overlay of an earlier call doesn't add up with this
        // one. b_ is only read here and keeps its glow for the next call.
        DrawFrame();
        EXPECT_EQ(device_->BeginScene(), gpu::kOk);
        CMMPlane plane;
        EXPECT_EQ(plane.Begin(device_), S_OK);
        // Without this the depth values left by the frame could reject parts of the overlay.
        device_->SetRenderState(gpu::rs::ZEnable, gpu::rsv::ZFalse);
        (void)SLGSetLinerFiler(device_, true, true);
        plane.SetAdditiveBlendStates();
        // The alpha is widened to 32 bits before the shift; as a plain int, 255 << 24 would not
        // fit. An alpha of 254 gives 0xFEFFFFFF.
        plane.SetQuadDiffuseAll(std::uint32_t{alpha} << 24 | 0xFFFFFF);
        // The first two rows and columns of texels are left out. The remaining 254 are stretched
        // by 800 / 254 and 600 / 254, so the quad covers the frame exactly.
        const gpu::Rect source{2, 2, 256, 256};
        EXPECT_EQ(plane.BuildAndDrawQuad(0, 0, b_, &source, 800.0f / 254, 600.0f / 254, 0), S_OK);
        plane.End();
        EXPECT_EQ(device_->EndScene(), gpu::kOk);
        return Screen();
    };
    DrawFrame();
    // Fills b_ with the glow of this frame at radius 4, the same radius as the bloom that is
    // compared at the end.
    ASSERT_EQ(SLGRenderBloom(device_, a_, b_, 4, 0, 0), S_FALSE);
    const fixtures::Picture at254 = addByHand(254);
    const fixtures::Picture at255 = addByHand(255);
    ASSERT_NE(at254.pixels, at255.pixels);  // the frame tells the two apart
    DrawFrame();
    // The add alpha is the first of the two and the other stays 0, so the hand-drawn add step is
    // all there is to compare with.
    ASSERT_EQ(SLGRenderBloom(device_, a_, b_, 4, 255, 0), S_FALSE);
    EXPECT_EQ(Screen().pixels, at254.pixels);
}

TEST_F(BloomTest, BrightSquareGlows) {
    DrawFrame();
    // Both overlays are visible here, unlike in the tests above, so the stored picture covers
    // their combined result.
    ASSERT_EQ(SLGRenderBloom(device_, a_, b_, 4, 200, 96), S_FALSE);
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-bloom", Screen()));
}

// The software rasteriser, counting the draws it is handed.
class CountingRasteriser : public gpu::Rasteriser {
public:
    // The device owns the rasteriser, so the count lives with the caller and is reached by
    // pointer. That int must outlive the last draw.
    explicit CountingRasteriser(int* draws) : draws_(draws) {}
    gpu::Result DrawPrimitiveUP(gpu::Device& device, gpu::Primitive type, std::uint32_t count,
                                const void* vertices, std::uint32_t stride) override {
        // Counted before the call is passed on, so a draw that fails counts too. Both entry points
        // do this, and the total doesn't depend on which one a drawer uses.
        ++*draws_;
        return inner_->DrawPrimitiveUP(device, type, count, vertices, stride);
    }
    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive type,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t count, const void* indices,
                                       gpu::Format indexFormat, const void* vertices,
                                       std::uint32_t stride) override {
        ++*draws_;
        return inner_->DrawIndexedPrimitiveUP(device, type, minIndex, vertexCount, count, indices,
                                              indexFormat, vertices, stride);
    }

private:
    int* draws_;
    std::unique_ptr<gpu::Rasteriser> inner_ = gpudraw::CreateSoftwareRasteriser();
};

TEST_F(BloomTest, AnUnchangedScreenPutsBackTheLastBlur) {
    int draws = 0;
    // Takes the place of the rasteriser set in SetUp, so the draws of DrawFrame and of the bloom
    // both pass through the counter.
    device_->SetRasteriser(std::make_unique<CountingRasteriser>(&draws));
    struct Run {
        fixtures::Picture screen;
        int draws;
    };
    const auto bloom = [&](std::uint32_t background, std::uint32_t radius) {
        DrawFrame(background);
        // Taken after DrawFrame, so the frame's own square is left out and the difference holds
        // the bloom's draws alone.
        const int before = draws;
        EXPECT_EQ(SLGRenderBloom(device_, a_, b_, radius, 200, 96), S_FALSE);
        return Run{Screen(), draws - before};
    };
    (void)bloom(0xFF402010, 4);
    // The call before used another background, so this one can't reuse its result. Its draw count
    // is the measure of a full blur for the rest of the test.
    const Run first = bloom(0xFF102040, 4);
    const Run again = bloom(0xFF102040, 4);
    EXPECT_EQ(again.screen.pixels, first.screen.pixels);
    EXPECT_EQ(again.draws, 2);  // the two overlays alone
    // Drawn into since: the textures' pixels are put back, not trusted.
    ASSERT_EQ(CopyBackBuffer(device_, a_, kBloomTextureSize), S_OK);
    // Both textures now hold the reduced screen instead of the blur. A bloom that merely skipped
    // the blur would show that in the next picture.
    ASSERT_EQ(CopyBackBuffer(device_, b_, kBloomTextureSize), S_OK);
    const Run scribbled = bloom(0xFF102040, 4);
    EXPECT_EQ(scribbled.screen.pixels, first.screen.pixels);
    EXPECT_EQ(scribbled.draws, 2);
    // Another screen, radius or caller's state blurs again.
    const Run other = bloom(0xFF402010, 4);
    EXPECT_NE(other.screen.pixels, first.screen.pixels);
    EXPECT_EQ(other.draws, first.draws);
    // Same screen as the call before, so the radius alone causes the new blur, and the larger
    // radius costs more draws.
    EXPECT_GT(bloom(0xFF402010, 6).draws, first.draws);
    // This screen and radius were blurred earlier, but other blooms have come between. The full
    // count shows that just the latest result is kept.
    EXPECT_EQ(bloom(0xFF102040, 4).draws, first.draws);
    std::uint32_t address = 0;
    ASSERT_EQ(device_->GetSamplerState(0, gpu::ss::AddressU, &address), gpu::kOk);
    // Flips the address mode to whichever of the two it isn't, so the state is sure to differ from
    // the one the last blur was made with.
    device_->SetSamplerState(
        0, gpu::ss::AddressU,
        address == gpu::address::Clamp ? gpu::address::Wrap : gpu::address::Clamp);
    EXPECT_EQ(bloom(0xFF102040, 4).draws, first.draws);
    device_->SetSamplerState(0, gpu::ss::AddressU, address);
    // Going back to the old state is again a change from the last bloom, so it blurs once more and
    // must arrive at the first picture.
    const Run restored = bloom(0xFF102040, 4);
    EXPECT_EQ(restored.draws, first.draws);
    EXPECT_EQ(restored.screen.pixels, first.screen.pixels);
}

TEST_F(BloomTest, QuadDrawerPlacesTurnsAndMirrors) {
    ASSERT_EQ(device_->BeginScene(), gpu::kOk);
    ASSERT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                             0xFF000000, 1.0f, 0),
              gpu::kOk);
    // The shared drawer is used between PlaneCtrlStartup and PlaneCtrlEnd, both inside the scene.
    ASSERT_EQ(PlaneCtrlStartup(device_), S_OK);
    CMMPlane& plane = GetSLGSpriteDrawer();
    // Per-vertex colours: top-left red, the others blue.
    plane.SetQuadDiffuseAll(0xFF0000FF);
    // Must follow SetQuadDiffuseAll, which writes all four vertices and would overwrite the red
    // one.
    plane.SetVertexDiffuse(0, 0xFFFF0000);
    // With no texture the rectangle just gives the size. Scaled by 2 from (10, 10) it covers
    // pixels 10 to 25.
    const gpu::Rect tile{0, 0, 8, 8};
    ASSERT_EQ(plane.BuildAndDrawQuad(10, 10, nullptr, &tile, 2, 2, 0), S_OK);
    plane.SetQuadDiffuseAll(0xFF00FF00);
    // Eight pixels centred on 100 cover 96 to 103, and a quarter turn of a square covers the same
    // pixels. That is why (96, 96) is green and column 95 is black.
    ASSERT_EQ(plane.DrawQuadCentred(100, 100, nullptr, &tile, 1, 1, 90), S_OK);
    PlaneCtrlEnd();
    ASSERT_EQ(device_->EndScene(), gpu::kOk);
    const fixtures::Picture p = Screen();
    const auto at = [&](int x, int y) { return p.pixels[y * 800 + x] & 0xFFFFFF; };
    // The colours are blended between the vertices, so a pixel at the corner may fall short of
    // full red; the check asks for a strong share.
    EXPECT_GT((at(10, 10) >> 16) & 0xFF, 0xC0u);  // the red corner
    EXPECT_GT(at(25, 25) & 0xFF, 0xC0u);          // the blue far corner
    EXPECT_EQ(at(26, 26), 0u);                    // 8 x 2 = 16 wide
    EXPECT_EQ(at(100, 100), 0x00FF00u);           // centred
    EXPECT_EQ(at(96, 96), 0x00FF00u);
    EXPECT_EQ(at(95, 100), 0u);
}

// The flag ends up set when the device was created with mixed vertex processing and the settings
// ask for it; either one alone is not enough.
TEST(ScenePreparation, KeepsTheHardwareVertexFlagAsTheDeviceAndSettingsDecide) {
    // The settings are global and shared with other tests, so the value is put back after the last
    // case.
    const std::uint8_t savedTnL = g_SystemInf.m_Boot.m_bHardwareTnL;
    const struct {
        const char* what;
        std::uint32_t behaviour;
        std::uint8_t hardwareTnL;
        bool flag;
    } cases[] = {
        {"mixed device, settings ask", gpu::createflag::MixedVertexProcessing, 1, true},
        {"mixed device, settings do not ask", gpu::createflag::MixedVertexProcessing, 0, false},
        {"software device, settings ask", gpu::createflag::SoftwareVertexProcessing, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
        int window = 0;
        gpu::PresentParams p;
        p.backBufferWidth = 800;
        p.backBufferHeight = 600;
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        ASSERT_EQ(
            g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window, c.behaviour, &p,
                              gpu::fmt::R5G6B5, gpu::fmt::A8R8G8B8, 1, 800, 600, 800, 600, false),
            S_OK);
        g_SystemInf.m_Boot.m_bHardwareTnL = c.hardwareTnL;
        CRenderScene scene;
        scene.SetHardwareVertexProcessing(!c.flag);  // the preparation decides it anew
        EXPECT_EQ(SLGPrepareSceneRender(&scene), S_OK);
        EXPECT_EQ(scene.HardwareVertexProcessing(), c.flag);
        // A null scene is accepted and reported as success.
        EXPECT_EQ(SLGPrepareSceneRender(nullptr), S_OK);
        // The state block belongs to the device, so it is let go before Release takes the device
        // away.
        scene.ReleaseStateBlock();
        g_Graphics.Release();
    }
    g_SystemInf.m_Boot.m_bHardwareTnL = savedTnL;
}

// A pad with one analogue input at a chosen level and everything else at rest. GetState clears
// kJoyInputs bytes in each buffer, so both must be at least that long.
class FakePad : public lib::IJoyStick {
public:
    bool GetState(std::uint8_t* state, std::uint8_t* analog) override {
        std::memset(state, 0, lib::kJoyInputs);
        std::memset(analog, 0, lib::kJoyInputs);
        analog[0] = level;
        return true;
    }
    std::uint8_t level = 0;
};

TEST(DirectionStrength, AnalogueValueDeadZoneAndDigitalWord) {
    FakePad pad;
    lib::CInputPlus& input = lib::GlobalInput();
    ASSERT_TRUE(input.SetJoystick(1, &pad));
    input.Bind(0x4, 2, 0);
    struct Case {
        std::uint8_t level;
        std::uint32_t word;
        float strength;
        std::uint32_t after;
    };
    // Level 0 leaves the decision to the word: bit 0x4 set gives 1, clear gives 0. Level 31 is
    // inside the dead zone, so the strength is 0 and the bit is taken out, 0x5 becoming 0x1. From
    // 32 on the strength is level / 255 and the bit is set, even in an empty word.
    const Case cases[] = {
        {0, 0x4, 1.0f, 0x4},         {0, 0x1, 0.0f, 0x1},   {31, 0x5, 0.0f, 0x1},
        {32, 0x0, 32 / 255.0f, 0x4}, {255, 0x4, 1.0f, 0x4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        pad.level = c.level;
        // The new level reaches the strength through this update; without it the case would see
        // the reading of the one before.
        input.Update(true, false, 16);
        std::uint32_t word = c.word;
        EXPECT_FLOAT_EQ(SLGGetDirectionStrength(&word, 0x4), c.strength);
        EXPECT_EQ(word, c.after);
    }
    // The input object is global and was given the address of a local pad, so it is reset before
    // the pad goes out of scope.
    lib::ResetInputState();
}

// Record is a plain function and can't carry a list of its own, so the records are kept in one
// static list. A test has to clear it before use.
std::vector<SSLGChildNotify>& Received() {
    static std::vector<SSLGChildNotify> received;
    return received;
}

// The argument is taken for a child record just for ChildReport. The record is copied, so the test
// doesn't depend on how long the sender keeps it.
HRESULT Record(CTaskInfo*, std::uint32_t code, void* argument) {
    if (code == TaskMessage::ChildReport)
        Received().push_back(*static_cast<SSLGChildNotify*>(argument));
    // An unusual result, so the test can tell that the parent's own answer comes back through
    // PostChildNotify.
    return MakeHResult(7);
}

TEST(TaskFrame, ChildNotifyReachesTheParentWithItsRecord) {
    CTaskInfo parent, child;
    EXPECT_EQ(PostChildNotify(&child, 4101, 1, 2), S_OK);  // no parent
    parent.SetNotifyFunc(Record);
    ASSERT_TRUE(parent.AddChild(&child));
    Received().clear();
    EXPECT_EQ(PostChildNotify(&child, 4101, 5, 6), MakeHResult(7));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].sender, &child);
    EXPECT_EQ(Received()[0].code, 4101u);
    EXPECT_EQ(Received()[0].value1, 5u);
    EXPECT_EQ(Received()[0].value2, 6u);
    child.Unlink();
}

// Joins the work and the suspend mark in one object, so the test can read whether the hook has
// marked it.
struct SMarkedWork : ITaskWork, CSLGSuspendMark {
    const char* GetClassName() const override { return "SMarkedWork"; }
};

TEST(TaskFrame, ResetHooksStopAndRestartOnlyTheDrawnNodes) {
    // The works are declared before the tasks that point to them, so they are destroyed after
    // them.
    SMarkedWork drawn, hidden;
    CTaskInfo a, b;
    a.SetWork(&drawn);
    b.SetWork(&hidden);
    ASSERT_EQ(a.Enable(), S_OK);
    ASSERT_EQ(b.EnableMove(), S_OK);  // moves, not drawn
    EXPECT_TRUE(SLGTaskSuspendHook(&a));
    // The hook returns true for a task it leaves alone as well, so the result doesn't tell whether
    // anything was stopped.
    EXPECT_TRUE(SLGTaskSuspendHook(&b));
    EXPECT_TRUE(drawn.suspended);
    EXPECT_FALSE(a.IsDrawEnabled());
    EXPECT_FALSE(hidden.suspended);
    EXPECT_TRUE(SLGTaskRestoreHook(&a));
    // This work was not marked on suspend, so restoring must not switch on drawing that was off
    // before the reset.
    EXPECT_TRUE(SLGTaskRestoreHook(&b));
    EXPECT_FALSE(drawn.suspended);
    EXPECT_TRUE(a.IsDrawEnabled() && a.IsMoveEnabled());
    EXPECT_FALSE(b.IsDrawEnabled());
    CTaskInfo bare;  // a work without the mark
    EXPECT_TRUE(SLGTaskSuspendHook(&bare));
    EXPECT_TRUE(SLGTaskRestoreHook(&bare));
}

}  // namespace
}  // namespace talvenia::engine
