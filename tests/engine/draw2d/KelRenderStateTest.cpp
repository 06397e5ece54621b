/*
 * Checks what each blend mode does to a pixel, by drawing a small quad over a screen of known
 * colour and reading the result. Draw takes the mode, texel and diffuse colour, applies
 * KelRenderStateBlend and draws a triangle strip; the tests fill the screen first and look at (11,
 * 11) inside the quad. Render states outlive a draw, which the second test relies on.
 */
#include "engine/draw2d/KelRenderState.h"

#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "engine/draw2d/Vertex2D.h"

namespace talvenia::engine {

namespace {

class KelRenderStateTest : public fixtures::DeviceFixture {
protected:
    // A 4x4 quad at (10, 10) from a texture of one colour, drawn with the
    // routine's states for mode (null: no mode given).
    void Draw(const std::int32_t* mode, std::uint32_t texel, std::uint32_t diffuse) {
        const auto tex = MakeTexture(4, [&](int, int) { return texel; });
        CTransformVertex v[4];
        // Pixel centres lie on whole coordinates, so edges at 9.5 and 13.5 cover pixels 10 to 13,
        // and pixel 10 samples u = 0.5 / 4, the centre of texel 0.
        v[0].Set(9.5f, 13.5f, 0, 1, diffuse, 0, 1);
        v[1].Set(9.5f, 9.5f, 0, 1, diffuse, 0, 0);
        v[2].Set(13.5f, 13.5f, 0, 1, diffuse, 1, 1);
        v[3].Set(13.5f, 9.5f, 0, 1, diffuse, 1, 0);
        device_->SetFVF(kTransformVertexFvf);
        KelRenderStateBlend(device_.get(), tex.get(), mode);
        ASSERT_EQ(device_->SetTexture(0, tex), S_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, v, sizeof v[0]), S_OK);
        ASSERT_EQ(device_->SetTexture(0, {}), S_OK);
    }
};

TEST_F(KelRenderStateTest, EachModeGivesItsPixel) {
    struct Case {
        const char* name;
        bool hasMode;
        std::int32_t mode;
        std::uint32_t texel, diffuse, dest, expected;
    };
    // Subtract takes the source from the screen and stops at 0: 0x80 - 0x10 = 0x70 in red, while
    // 0x80 - 0xFF gives 0.
    const Case cases[] = {
        {"no mode: alpha blending", false, 0, 0xFFFFFFFF, 0x80FFFFFF, 0x000000, 0x808080},
        {"alpha", true, 1, 0xFF204060, 0xFFFFFFFF, 0x000000, 0x204060},
        {"alpha drops clear texels", true, 1, 0x00FFFFFF, 0xFFFFFFFF, 0x123456, 0x123456},
        {"additive", true, 2, 0xFF404040, 0xFFFFFFFF, 0x201000, 0x605040},
        {"subtract darkens", true, 3, 0xFFFFFFFF, 0xFFFFFFFF, 0x808080, 0x000000},
        {"subtract by source", true, 3, 0xFF102030, 0xFFFFFFFF, 0x808080, 0x706050},
        {"multiply", true, 4, 0xFF7F7F7F, 0xFFFFFFFF, 0xFFFFFF, 0x7F7F7F},
        {"multiply keeps the screen where clear", true, 4, 0x007F7F7F, 0xFFFFFFFF, 0x336699,
         0x336699},
        {"other: opaque copy", true, 9, 0x00123456, 0x80FFFFFF, 0xFFFFFF, 0x123456},
    };
    for (const Case& c : cases) {
        FillScreen([&](int, int) { return c.dest; });
        Draw(c.hasMode ? &c.mode : nullptr, c.texel, c.diffuse);
        EXPECT_EQ(Screen(11, 11) & 0xFFFFFF, c.expected) << c.name;
        EXPECT_EQ(Screen(9, 9) & 0xFFFFFF, c.dest) << c.name << ": outside the quad";
    }
}

// Mode 5 colours the quad with the texture factor and keeps the blend
// factors of the draw before it.
TEST_F(KelRenderStateTest, FactorModeKeepsThePreviousBlend) {
    FillScreen([](int, int) { return 0x800000u; });
    const std::int32_t additive = 2, factor = 5;
    Draw(&additive, 0x00000000, 0xFFFFFFFF);  // clear texels: nothing drawn, states stay
    device_->SetRenderState(gpu::rs::TextureFactor, 0xFF00FF00u);
    Draw(&factor, 0xFFFFFFFF, 0xFFFFFFFF);
    // Additive still holds, so the green factor is added to the red screen: 80 + 00, 00 + FF, 00 +
    // 00. Coloured by its white texel instead, the quad would have given FFFFFF.
    EXPECT_EQ(Screen(11, 11) & 0xFFFFFF, 0x80FF00u);
}

}  // namespace

}  // namespace talvenia::engine
