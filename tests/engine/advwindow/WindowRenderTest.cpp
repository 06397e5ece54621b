/*
 * Builds a window render from two layers and checks the numbers it computes, without drawing a
 * picture. The fixture describes a stretching frame and a fixed ornament and supplies one texture
 * slot. The tests then set position, size, alpha and the global opacity, call Update, and read
 * each layer's place and opacity. A second test makes the build fail and checks that nothing half
 * built remains.
 */
#include "engine/advwindow/WindowRender.h"

#include <gtest/gtest.h>

#include "engine/picture/PictureFixture.h"
#include "engine/save/SystemInf.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;

class WindowRenderTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        // The setting is shared by the whole program, so TearDown puts this value back.
        opacity_ = g_SystemInf.GetWindowOpacity();
        const std::uint32_t sides[] = {256};
        ASSERT_EQ(textures_.Create(&g_Graphics, 1, sides), S_OK);

        SSkinVariableLayer frame{};
        frame.kind = kSkinLayerVariable;
        // The frame lies 10 pixels inside the window on the left and right and reaches its top and
        // bottom.
        frame.margin[0] = {kSkinOriginBegin, 10};
        frame.margin[1] = {kSkinOriginBegin, 0};
        frame.margin[2] = {kSkinOriginEnd, -10};
        frame.margin[3] = {kSkinOriginEnd, 0};
        frame.maxSize = frame.minSize = {-1, -1};
        frame.opacity = kSkinOpacityFrame;
        for (std::int32_t& f : frame.frame)
            f = 8;
        ASSERT_EQ(part_.AddLayer(&frame), S_OK);
        SSkinFixedLayer ornament{};
        ornament.kind = kSkinLayerFixed;
        // Measured from the right end, so the ornament has to move when the window's width
        // changes.
        ornament.margin[0] = {kSkinOriginEnd, -40};
        ornament.margin[1] = {kSkinOriginBegin, 4};
        ornament.opacity = kSkinOpacityBase;
        ornament.image = {0, 96, 0, 32, 32};
        ASSERT_EQ(part_.AddLayer(&ornament), S_OK);
    }
    void TearDown() override {
        g_SystemInf.SetWindowOpacity(opacity_);
        textures_.Destroy();
        PictureFixture::TearDown();
    }
    std::uint32_t opacity_ = 0;
    CSkinVTextureList textures_;
    CWindowSkinInfo part_;
};

TEST_F(WindowRenderTest, LayersFollowTheWindowAndTheOpacitySetting) {
    CWindowRender render;
    ASSERT_EQ(render.Build(&part_, &textures_), S_OK);
    ASSERT_EQ(render.Layers().size(), 2u);
    const SSkinPoint at{100, 50};
    const SSkinSize size{300, 120};
    ASSERT_EQ(render.SetPosition(&at), S_OK);
    ASSERT_EQ(render.SetSize(&size), S_OK);
    g_SystemInf.SetWindowOpacity(200);
    ASSERT_EQ(render.Update(), S_OK);

    // Layers keep the order in which they were added, which these casts rely on. The references
    // stay in use across the later Update calls, so an update has to change the layers in place.
    auto& frame = static_cast<CWindowRender_VariableLayer&>(*render.Layers()[0]).Frame();
    const auto& ornament = static_cast<const CWindowRender_FixedLayer&>(*render.Layers()[1]);
    EXPECT_EQ(frame.GetX(), 110);
    EXPECT_EQ(frame.GetY(), 50);
    // 300 - 10 - 10 = 280.
    EXPECT_EQ(frame.GetWidth(), 280);
    EXPECT_EQ(frame.GetHeight(), 120);
    // 100 + 300 - 40 = 360, and below 50 + 4 = 54.
    EXPECT_EQ(ornament.Position().x, 360);
    EXPECT_EQ(ornament.Position().y, 54);
    EXPECT_EQ(frame.GetOpacity(), 255) << "Frame layers stay opaque";
    EXPECT_EQ(ornament.Alpha(), 200u) << "Base layers follow the setting";

    // Alpha counts in 256ths and the result is cut to a whole number: 255 * 128 / 256 = 127 and
    // 200 * 128 / 256 = 100.
    ASSERT_EQ(render.SetAlpha(128), S_OK);
    ASSERT_EQ(render.Update(), S_OK);
    EXPECT_EQ(frame.GetOpacity(), 127);
    EXPECT_EQ(ornament.Alpha(), 100u);

    // A changed setting alone lays the layers out again.
    g_SystemInf.SetWindowOpacity(100);
    ASSERT_EQ(render.Update(), S_OK);
    // 100 * 128 / 256 = 50, though no call on the render changed anything.
    EXPECT_EQ(ornament.Alpha(), 50u);
    ASSERT_EQ(render.SetAlpha(1000), S_OK);
    ASSERT_EQ(render.Update(), S_OK);
    EXPECT_EQ(ornament.Alpha(), 100u) << "alpha above 256 counts as 256";

    // One negative side is enough for a refusal.
    const SSkinSize negative{-1, 5};
    EXPECT_EQ(render.SetSize(&negative), E_INVALIDARG);
    EXPECT_EQ(render.Draw(nullptr, nullptr), E_INVALIDARG);
}

TEST_F(WindowRenderTest, AFailingLayerLeavesNoLayers) {
    CWindowRender render;
    // A list without Create has no textures, which fails with a different code from a picture
    // index that is too high.
    CSkinVTextureList none;
    EXPECT_EQ(render.Build(&part_, &none), E_INVALIDARG);
    SSkinFixedLayer far{};
    far.kind = kSkinLayerFixed;
    // Asks for slot 3 where the list has one. The two layers before it can be built, so the build
    // fails after part of the work is done.
    far.image = {3, 0, 0, 8, 8};
    ASSERT_EQ(part_.AddLayer(&far), S_OK);
    EXPECT_EQ(render.Build(&part_, &textures_), HR_NO_MORE_ITEMS);
    EXPECT_TRUE(render.Layers().empty());
}

}  // namespace

}  // namespace talvenia::engine
