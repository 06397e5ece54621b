// The render-state cache on the software device, the fog record, the digit
// drawers (through a quad that records what it is given), the digit buffer
// and the multibyte lower-casing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render3d/RenderStateCache.h"
#include "engine/render3d/RenderSupport.h"
#include "fixtures/ScopedReset.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpu/States.h"

namespace talvenia::engine {
namespace {

// Each test gets a new 64x64 windowed device with a D16 depth buffer, plus that device's caps. The
// cache is not initialised here, so a test can first look at how it behaves with no device and
// then call InitRenderStateCache itself.
class RenderStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        gpu::PresentParams p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 64;
        p.windowed = true;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        ASSERT_EQ(runtime_.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                        gpu::createflag::SoftwareVertexProcessing, &p, &device_),
                  gpu::kOk);
        ASSERT_EQ(runtime_.GetDeviceCaps(0, gpu::DeviceType::Hal, &caps_), gpu::kOk);
    }
    // Declared first, so it is destroyed last, after the device and the runtime.
    const fixtures::ScopedReset reset_{ResetRenderStateCache};
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Test")}};
    gpu::DevicePtr device_;
    gpu::Caps caps_;
};

TEST_F(RenderStateCacheTest, EqualStatesMakeNoDeviceCall) {
    EXPECT_EQ(SetRenderStateCached(gpu::rs::ZEnable, 1), gpu::kInvalidCall);  // no device yet
    // The getter has no result code to return, so all ones stands for "no device".
    EXPECT_EQ(GetRenderStateCached(gpu::rs::ZEnable), 0xFFFFFFFFu);
    ASSERT_EQ(InitRenderStateCache(&caps_, device_.get()), S_OK);
    EXPECT_EQ(GetD3DDevice(), device_.get());

    // Changed behind the cache's back: setting the cached value does not
    // reach the device, a new value does.
    const std::uint32_t cached = GetRenderStateCached(gpu::rs::FogEnable);
    // Adding 1 guarantees a value that differs from the cached one, whatever the device's default
    // is.
    device_->SetRenderState(gpu::rs::FogEnable, cached + 1);
    // The call reports success although it is skipped. The device still holding cached + 1
    // afterwards is the proof that nothing was sent.
    ASSERT_EQ(SetRenderStateCached(gpu::rs::FogEnable, cached), S_OK);
    std::uint32_t value = 0;
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogEnable, &value), gpu::kOk);
    EXPECT_EQ(value, cached + 1);
    // This differs both from the cached value and from what the device holds, so only a real
    // device call can make the next check pass.
    ASSERT_EQ(SetRenderStateCached(gpu::rs::FogEnable, cached + 5), S_OK);
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogEnable, &value), gpu::kOk);
    EXPECT_EQ(value, cached + 5);

    for (std::uint32_t outside : {6u, 210u})
        EXPECT_EQ(SetRenderStateCached(outside, 1), gpu::kInvalidCall) << outside;
    EXPECT_EQ(SetTextureStageStateCached(0, 33, 1), gpu::kInvalidCall);
    EXPECT_EQ(SetTextureStageStateCached(8, 1, 1), gpu::kInvalidCall);

    // The state block puts back what 2D drawing changed in between.
    ASSERT_EQ(CaptureStateBlock(), S_OK);
    // Written straight to the device, so only the captured block can bring back cached + 5, the
    // value in force when it was taken.
    device_->SetRenderState(gpu::rs::FogEnable, 77);
    ASSERT_EQ(ApplyStateBlock(), S_OK);
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogEnable, &value), gpu::kOk);
    EXPECT_EQ(value, cached + 5);
    ReleaseSharedStateBlock();
    // With the block released there is nothing to apply, and the call says so instead of
    // succeeding quietly.
    EXPECT_EQ(ApplyStateBlock(), E_FAIL);
}

TEST_F(RenderStateCacheTest, FogRecordSetsLinearVertexFog) {
    CFogState fog;
    EXPECT_EQ(fog.SetFogEnable(true, true), E_FAIL);  // no device
    // The fog record is handed the device directly; this test never initialises the cache.
    fog.SetDevice(device_.get());
    // The far distance comes first: 900 is read back below as FogEnd, and 100 as Start().
    fog.SetRange(900, 100);
    EXPECT_EQ(fog.Start(), 100.0f);
    fog.SetColour(0xFF102030);
    ASSERT_EQ(fog.SetFogEnable(true, true), S_OK);
    std::uint32_t v = 0;
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogEnable, &v), gpu::kOk);
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogVertexMode, &v), gpu::kOk);
    EXPECT_EQ(v, gpu::rsv::FogLinear);
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogColor, &v), gpu::kOk);
    EXPECT_EQ(v, 0xFF102030u);
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogEnd, &v), gpu::kOk);
    // Float states travel as the bit pattern of a 32-bit integer, so the value has to be
    // reinterpreted, not converted.
    EXPECT_EQ(gpu::AsFloat(v), 900.0f);
    ASSERT_EQ(fog.SetFogEnable(false, true), S_OK);
    ASSERT_EQ(device_->GetRenderState(gpu::rs::FogVertexMode, &v), gpu::kOk);
    EXPECT_EQ(v, gpu::rsv::FogNone);
}

// Glyph i is i + 1 pixels wide; the quad records the glyph drawn by its left edge.
class RecordingQuad : public IDigitQuad {
public:
    // Finds the glyph's number from its left edge, which works because the fixture's table puts
    // glyph i at 100 * i: a left edge of 300 is glyph 3.
    HRESULT DrawGlyph(const gpu::TexturePtr&, const std::int32_t rect[4], float x, float,
                      float scale, std::uint32_t, std::uint32_t bottom,
                      std::uint8_t alpha) override {
        glyphs.push_back(rect[0] / 100);
        xs.push_back(x);
        lastScale = scale;
        lastBottom = bottom;
        lastAlpha = alpha;
        return S_OK;
    }
    // Left to right, as read.
    std::string Shown() const {
        std::string s;
        // The drawers start at the right edge and work leftwards, so the record is read backwards.
        // Glyphs other than the two separators are taken as digits.
        for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
            s += *it == kThousandsGlyph ? ',' : *it == kTimeGlyph ? ':' : char('0' + *it);
        return s;
    }
    // glyphs and xs grow together, one entry a call, so xs.back() is the left edge of the leftmost
    // glyph. The three last values keep only the latest call's arguments.
    std::vector<int> glyphs;
    std::vector<float> xs;
    float lastScale = 0;
    std::uint32_t lastBottom = 0;
    std::uint8_t lastAlpha = 0;
};

class DigitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::int32_t rects[kDigitGlyphs][4];
        for (int i = 0; i < kDigitGlyphs; ++i) {
            // Each glyph is 10 pixels wide and 16 high. The position checks in the tests below are
            // worked out from that width.
            rects[i][0] = 100 * i;
            rects[i][1] = 0;
            rects[i][2] = 100 * i + 10;
            rects[i][3] = 16;
        }
        ASSERT_EQ(table_.Init(rects, nullptr), S_OK);
        // The device is needed only to create the texture the drawers take; the recording quad
        // ignores it.
        gpu::PresentParams p;
        p.backBufferWidth = 16;
        p.backBufferHeight = 16;
        p.windowed = true;
        ASSERT_EQ(runtime_.CreateDevice(0, gpu::DeviceType::Hal, nullptr,
                                        gpu::createflag::SoftwareVertexProcessing, &p, &device_),
                  gpu::kOk);
        ASSERT_EQ(
            device_->CreateTexture(16, 16, 1, 0, gpu::fmt::A8R8G8B8, gpu::Pool::Managed, &texture_),
            gpu::kOk);
    }
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Test")}};
    gpu::DevicePtr device_;
    gpu::TexturePtr texture_;
    SDigitTable table_;
    RecordingQuad quad_;
};

TEST_F(DigitsTest, TimesCarryAndCap) {
    // 61 seconds carry into 1 minute and 1 second. Hours are not padded, minutes and seconds take
    // two digits.
    ASSERT_EQ(DrawDigitsTime(&quad_, table_, texture_, 200, 0, 0, 0, 61), S_OK);
    EXPECT_EQ(quad_.Shown(), "0:01:01");  // an odd second shows the separators
    // The quad only ever appends, so each drawing needs an empty one.
    quad_ = RecordingQuad{};
    // 1000 hours is already past the cap, and what shows is the capped text, not 1000:00:00.
    ASSERT_EQ(DrawDigitsTime(&quad_, table_, texture_, 200, 0, 1000, 0, 0), S_OK);
    EXPECT_EQ(quad_.Shown(), "9999:59:59");
    quad_ = RecordingQuad{};
    ASSERT_EQ(DrawDigitsTime(&quad_, table_, texture_, 200, 0, 1, 2, 2), S_OK);
    EXPECT_EQ(quad_.Shown(), "10202");            // an even second: separators hidden
    // Five digits and two hidden separators of 10 pixels each put the leftmost glyph at 130.
    EXPECT_EQ(quad_.xs.back(), 200.0f - 7 * 10);  // their room is kept
    EXPECT_EQ(DrawDigitsTime(&quad_, table_, texture_, 200, 0, 0, -1, 0), E_FAIL);
}

TEST_F(DigitsTest, NumbersGroupScaleAndCentre) {
    // The sign is not drawn as a glyph; the negative value shows in the bottom colour checked
    // below.
    ASSERT_EQ(DrawDigitsGrouped(&quad_, table_, texture_, 300, 0, -1234567, 128), S_OK);
    EXPECT_EQ(quad_.Shown(), "1,234,567");
    EXPECT_EQ(quad_.lastBottom, 0xFFFF3939u);
    EXPECT_EQ(quad_.lastAlpha, 128);

    quad_ = RecordingQuad{};
    ASSERT_EQ(DrawDigitsScaled(&quad_, table_, texture_, 100, 0, 0, 255, 1.5f), S_OK);
    EXPECT_EQ(quad_.Shown(), "0");  // the value 0 still draws one glyph
    // The 10-pixel glyph scaled by 1.5 is 15 wide, and its right edge sits on x = 100.
    EXPECT_EQ(quad_.xs[0], 100.0f - 15);
    EXPECT_EQ(quad_.lastScale, 1.5f);

    quad_ = RecordingQuad{};
    ASSERT_EQ(DrawDigits(&quad_, table_, texture_, 100, 0, 42, 255, true), S_OK);
    EXPECT_EQ(quad_.xs.back(), 90.0f);  // 20 pixels centred on 100
    EXPECT_EQ(DrawDigits(nullptr, table_, texture_, 0, 0, 1, 255, false), E_FAIL);
}

TEST(DecimalDigits, DigitsAndLength) {
    CDecimalDigits d;
    d.Assign(0);
    // Zero has no digits here, while the drawers above still show one glyph for it.
    EXPECT_EQ(d.Length(), 0);
    d.Assign(9050);
    EXPECT_EQ(d.Length(), 4);
    // Digits count from the units: in 9050, digit 0 is 0, digit 1 is 5 and digit 3 is 9. Places
    // past the length read as 0.
    EXPECT_EQ(d.Digit(1), 5);
    EXPECT_EQ(d.Digit(16), 0);
}

TEST(StrLowerDBCS, KeepsTrailBytes) {
    // 0x83 0x41 is a two-byte character whose trail byte reads as 'A'.
    char text[] =
        "AB\x83"
        "A"
        "Cd";
    // Lowering byte by byte would turn the trail byte 0x41 into 0x61 and so change the character.
    // The literals are split because a hex escape swallows every hex digit after it: \x83A would
    // be one escape.
    StrLowerDBCS(text);
    EXPECT_EQ(std::string(text),
              "ab\x83\x41"
              "cd");
}

}  // namespace
}  // namespace talvenia::engine
