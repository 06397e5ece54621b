// The device's 3D pipeline through the software rasteriser: depth, fog,
// wireframe, the second texture stage, buffers and their index checks,
// each on a 64x64 target seen by a camera 100 units before the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fixtures/GoldenImage.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Math.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::gpu {
namespace {

// Position, diffuse, two texture sets (format 0x242).
struct V {
    // The field order is the layout the device reads: 12 bytes of position, 4 of colour and 16 of
    // texture coordinates, 32 in all.
    float x, y, z;
    std::uint32_t diffuse;
    float u0, v0, u1, v1;
};
// Has to change together with V, since draws hand over raw V memory with sizeof(V) as the stride.
constexpr std::uint32_t kFvf = 0x242;

// Gives each test a fresh device with a depth buffer and the software rasteriser. A test usually
// calls Clear, then Draw once or more, then Shot to compare the picture with exact pixels, another
// picture or a stored golden one.
class Scene3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        PresentParams p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 64;
        p.backBufferFormat = fmt::X8R8G8B8;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = fmt::D24S8;
        // Shot reads the back buffer's memory directly, so it is created lockable.
        p.flags = kPresentFlagLockableBackBuffer;
        ASSERT_EQ(runtime_.CreateDevice(0, DeviceType::Hal, nullptr,
                                        createflag::SoftwareVertexProcessing, &p, &device_),
                  kOk);
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        // Without lighting the vertex colour is used as it is, and without culling the winding of
        // the triangles does not matter.
        device_->SetRenderState(rs::Lighting, 0);
        device_->SetRenderState(rs::CullMode, rsv::CullNone);
        device_->SetRenderState(rs::ZEnable, 1);
        device_->SetRenderState(rs::ZFunc, rsv::CmpLessEqual);
        // Both operations pass on argument 2, the vertex colour, so a texture has no effect until
        // a test changes the stage.
        device_->SetTextureStageState(0, tss::ColorOp, top::SelectArg2);
        device_->SetTextureStageState(0, tss::ColorArg2, ta::Diffuse);
        device_->SetTextureStageState(0, tss::AlphaOp, top::SelectArg2);
        device_->SetTextureStageState(0, tss::AlphaArg2, ta::Diffuse);
        device_->SetTransform(ts::View, MatrixLookAtLH({0, 0, -100}, {0, 0, 0}, {0, 1, 0}));
        // The angle is 60 degrees. At distance 100 the view reaches 100 * tan(30) = 57.7 units up
        // and down, so 64 pixels span 115.5 units and one unit is about 0.55 pixels.
        device_->SetTransform(ts::Projection, MatrixPerspectiveFovLH(1.0471976f, 1, 10, 1000));
        device_->SetFVF(kFvf);
    }

    // Depth 1 is the farthest value, so with the less-or-equal test the first draw after a clear
    // passes wherever it is in view.
    void Clear(std::uint32_t argb = 0xFF000000) {
        ASSERT_EQ(device_->Clear(0, nullptr, clearflag::Target | clearflag::ZBuffer, argb, 1.0f, 0),
                  kOk);
    }
    // Draws a triangle list in a scene of its own; vertices beyond a multiple of three are
    // ignored. The scene is ended even when the draw is refused, so the caller can check the
    // result and carry on.
    Result Draw(const std::vector<V>& v) {
        EXPECT_EQ(device_->BeginScene(), kOk);
        const Result r = device_->DrawPrimitiveUP(
            Primitive::TriangleList, static_cast<std::uint32_t>(v.size() / 3), v.data(), sizeof(V));
        EXPECT_EQ(device_->EndScene(), kOk);
        return r;
    }
    // Copies the back buffer row by row, because its pitch may be larger than 64 * 4 bytes. The
    // unused top byte is set to 0xFF so that pictures compare equal by colour alone.
    fixtures::Picture Shot() {
        SurfacePtr bb;
        EXPECT_EQ(device_->GetBackBuffer(0, &bb), kOk);
        fixtures::Picture p{bb->Width(), bb->Height(), {}};
        for (std::uint32_t y = 0; y < p.height; ++y)
            for (std::uint32_t x = 0; x < p.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, bb->Bits() + y * bb->Pitch() + x * 4, 4);
                p.pixels.push_back(v | 0xFF000000);
            }
        return p;
    }
    // Takes a full picture for one pixel; for several pixels of one frame keep the result of Shot.
    std::uint32_t At(int x, int y) { return Shot().pixels[static_cast<std::size_t>(y) * 64 + x]; }
    // Cells are 2x2 texels, starting with b in the top left corner: texel (0, 0) gives 0 and takes
    // b, texel (2, 0) gives 1 and takes a.
    TexturePtr Checker(std::uint32_t a, std::uint32_t b) {
        TexturePtr t;
        EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, fmt::A8R8G8B8, Pool::Managed, &t), kOk);
        Surface& s = t->LevelSurface(0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const std::uint32_t v = ((x / 2 + y / 2) & 1) ? a : b;
                std::memcpy(s.Bits() + y * s.Pitch() + x * 4, &v, 4);
            }
        return t;
    }

    // Declared before the device, so it is destroyed after it.
    Runtime runtime_{{MakeTestDisplay("Test")}};
    DevicePtr device_;
};

// A square of side 2h in a plane through z, tilted about y by the given slope.
std::vector<V> Quad(float h, float z, float slope, std::uint32_t colour) {
    // The second texture set runs from 0 to 2 where the first runs from 0 to 1, which tells the
    // two apart in a picture.
    const auto at = [&](float x, float y, float u, float v) {
        return V{x, y, z + slope * x, colour, u, v, u * 2, v * 2};
    };
    // Two triangles with the diagonal from top left to bottom right: vertices 0 to 2 are the upper
    // right half, 3 to 5 the lower left. The shared corners are repeated, so one triangle can be
    // changed without the other.
    return {at(-h, h, 0, 0), at(h, h, 1, 0),  at(h, -h, 1, 1),
            at(-h, h, 0, 0), at(h, -h, 1, 1), at(-h, -h, 0, 1)};
}

TEST_F(Scene3DTest, CrossingQuadsGiveOnePictureInEitherOrder) {
    // The planes meet where 0.3 + 0.71x = -0.2 - 0.67x, at x = -0.36. At x = -40 red lies at z =
    // -28.1 and blue at 26.6, and the camera looks from negative z, so red is in front there.
    const std::vector<V> red = Quad(40, 0.3f, 0.71f, 0xFFFF0000);
    const std::vector<V> blue = Quad(40, -0.2f, -0.67f, 0xFF0000FF);
    Clear();
    ASSERT_EQ(Draw(red), kOk);
    ASSERT_EQ(Draw(blue), kOk);
    const fixtures::Picture first = Shot();
    Clear();
    ASSERT_EQ(Draw(blue), kOk);
    ASSERT_EQ(Draw(red), kOk);
    // Whole pictures are compared, so pixels along the crossing line must also come out the same
    // in both orders.
    EXPECT_EQ(Shot().pixels, first.pixels);
    // Left the red plane is nearer, right the blue one.
    EXPECT_EQ(first.pixels[32 * 64 + 10], 0xFFFF0000u);
    EXPECT_EQ(first.pixels[32 * 64 + 54], 0xFF0000FFu);
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-depth", first));
}

// A render-target texture drawn into with a depth surface of its own
// size gives the back buffer's picture; StretchRect copies it between
// texture levels and back.
TEST_F(Scene3DTest, TextureLevelTargetWithItsOwnDepthAndStretchRect) {
    const std::vector<V> red = Quad(40, 0.3f, 0.71f, 0xFFFF0000);
    const std::vector<V> blue = Quad(40, -0.2f, -0.67f, 0xFF0000FF);
    Clear();
    ASSERT_EQ(Draw(red), kOk);
    ASSERT_EQ(Draw(blue), kOk);
    const fixtures::Picture expected = Shot();

    // Kept so that the device's own target and depth surface can be put back after the texture has
    // been drawn into.
    SurfacePtr backBuffer, autoDepth;
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), kOk);
    ASSERT_EQ(device_->GetDepthStencilSurface(&autoDepth), kOk);
    TexturePtr target, copy;
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, usage::RenderTarget, fmt::A8R8G8B8, Pool::Default,
                                     &target),
              kOk);
    ASSERT_EQ(device_->CreateTexture(128, 128, 1, usage::RenderTarget, fmt::A8R8G8B8, Pool::Default,
                                     &copy),
              kOk);
    SurfacePtr level, copyLevel, depth;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), kOk);
    ASSERT_EQ(copy->GetSurfaceLevel(0, &copyLevel), kOk);
    // A 16-bit depth surface, where the back buffer has D24S8; the picture is still expected to
    // match exactly.
    ASSERT_EQ(device_->CreateDepthStencilSurface(64, 64, fmt::D16, &depth), kOk);
    ASSERT_EQ(device_->SetRenderTarget(0, level), kOk);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), kOk);
    // The back buffer's depth is left as the last draw wrote it.
    Clear();
    // The opposite order to the reference draw, which may not matter either.
    ASSERT_EQ(Draw(blue), kOk);
    ASSERT_EQ(Draw(red), kOk);
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), kOk);
    ASSERT_EQ(device_->SetDepthStencilSurface(autoDepth), kOk);
    // Up into the larger level and back down, point-sampled: unchanged.
    ASSERT_EQ(device_->StretchRect(level.get(), nullptr, copyLevel.get(), nullptr, filter::None),
              kOk);
    // Wipes the reference picture out of the back buffer, so a match can only come from the copy
    // that follows.
    Clear(0xFFFFFFFF);
    ASSERT_EQ(
        device_->StretchRect(copyLevel.get(), nullptr, backBuffer.get(), nullptr, filter::None),
        kOk);
    EXPECT_EQ(Shot().pixels, expected.pixels);
    // A level of a texture that is no render target is no destination.
    TexturePtr plain;
    SurfacePtr plainLevel;
    // Differs from the first target only in its usage, so the two refusals below come from the
    // missing render-target flag.
    ASSERT_EQ(device_->CreateTexture(64, 64, 1, 0, fmt::A8R8G8B8, Pool::Default, &plain), kOk);
    ASSERT_EQ(plain->GetSurfaceLevel(0, &plainLevel), kOk);
    EXPECT_EQ(device_->StretchRect(level.get(), nullptr, plainLevel.get(), nullptr, filter::None),
              kInvalidCall);
    EXPECT_EQ(device_->SetRenderTarget(0, plainLevel), kInvalidCall);
}

TEST_F(Scene3DTest, LinearFogRunsFromStartToEnd) {
    device_->SetRenderState(rs::FogEnable, 1);
    device_->SetRenderState(rs::FogVertexMode, rsv::FogLinear);
    device_->SetRenderState(rs::FogColor, 0xFF00FF00);
    // Render states are 32-bit integers, so a float is handed over as its bit pattern, not
    // converted to a whole number.
    const auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    // The camera is 100 units before z = 0: view depth 100.
    struct Case {
        float start, end;
        std::uint32_t expected;
    };
    // The share of the object's own colour is (end - depth) / (end - start). At depth 100 that is
    // 1 for 100..300, 0 for 0..100 and 0.5 for 0..200, where white and green mix to 0x80FF80.
    for (const Case c :
         {Case{100, 300, 0xFFFFFFFF}, Case{0, 100, 0xFF00FF00}, Case{0, 200, 0xFF80FF80}}) {
        device_->SetRenderState(rs::FogStart, bits(c.start));
        device_->SetRenderState(rs::FogEnd, bits(c.end));
        Clear();
        ASSERT_EQ(Draw(Quad(20, 0, 0, 0xFFFFFFFF)), kOk);
        EXPECT_EQ(At(32, 32), c.expected) << c.start << ".." << c.end;
    }
    // A slope away from the camera fogs more with distance.
    device_->SetRenderState(rs::FogStart, bits(60));
    // With slope 1 the quad's depth runs from 60 at its left edge to 140 at its right. It starts
    // free of fog and ends with (160 - 140) / 100 = 0.2 of its own colour.
    device_->SetRenderState(rs::FogEnd, bits(160));
    Clear();
    ASSERT_EQ(Draw(Quad(40, 0, 1.0f, 0xFFFFFFFF)), kOk);
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-fog", Shot()));
}

TEST_F(Scene3DTest, WireframeDrawsTheEdges) {
    device_->SetRenderState(rs::FillMode, 2);  // wireframe
    Clear();
    ASSERT_EQ(Draw(Quad(30, 0, 0.5f, 0xFFFFFF00)), kOk);
    const fixtures::Picture p = Shot();
    // Column 40 of row 20 lies within the upper right triangle, some pixels away from its three
    // edges; a filled triangle would make it yellow.
    EXPECT_EQ(p.pixels[20 * 64 + 40], 0xFF000000u);  // the inside stays clear
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-wireframe", p));
}

TEST_F(Scene3DTest, SecondStageModulatesAndAdds) {
    const TexturePtr base = Checker(0xFFFFFFFF, 0xFF808080);
    const TexturePtr detail = Checker(0xFF204060, 0xFF000000);
    ASSERT_EQ(device_->SetTexture(0, base), kOk);
    ASSERT_EQ(device_->SetTexture(1, detail), kOk);
    // Argument 2 is still the vertex colour from SetUp. That is white in this test, so stage 0
    // passes the base texture on unchanged.
    device_->SetTextureStageState(0, tss::ColorOp, top::Modulate);
    device_->SetTextureStageState(0, tss::ColorArg1, ta::Texture);
    device_->SetTextureStageState(1, tss::ColorArg1, ta::Texture);
    // The result of stage 0 is the second operand. For base 0x808080 and detail 0x204060,
    // modulating gives about 0x102030 and adding gives 0xA0C0E0; where the detail is black,
    // modulating gives black and adding leaves the base.
    device_->SetTextureStageState(1, tss::ColorArg2, ta::Current);
    device_->SetTextureStageState(1, tss::TexCoordIndex, 1);
    fixtures::Picture pictures[2];
    const std::uint32_t ops[2] = {top::Modulate, 7 /* add */};
    for (int i = 0; i < 2; ++i) {
        device_->SetTextureStageState(1, tss::ColorOp, ops[i]);
        Clear();
        ASSERT_EQ(Draw(Quad(40, 0, 0.4f, 0xFFFFFFFF)), kOk);
        pictures[i] = Shot();
    }
    // Shows that the change of operation took effect between the two draws, apart from what the
    // golden pictures hold.
    EXPECT_NE(pictures[0].pixels, pictures[1].pixels);
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-stage-modulate", pictures[0]));
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-stage-add", pictures[1]));
}

TEST_F(Scene3DTest, BufferDrawsEqualTheirUpForms) {
    const std::vector<V> v = Quad(30, 0, 0.5f, 0xFF3080C0);
    // The indices count straight up, so indexed and plain draws must give the same picture.
    const std::vector<std::uint16_t> indices = {0, 1, 2, 3, 4, 5};
    Clear();
    ASSERT_EQ(device_->BeginScene(), kOk);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(Primitive::TriangleList, 0, 6, 2, indices.data(), 101,
                                              v.data(), sizeof(V)),
              kOk);
    ASSERT_EQ(device_->EndScene(), kOk);
    const fixtures::Picture up = Shot();

    VertexBufferPtr vb;
    IndexBufferPtr ib;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof(V) * 6, 0, kFvf, Pool::SystemMem, &vb), kOk);
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, 101, Pool::SystemMem, &ib), kOk);
    void* p = nullptr;
    // Offset 0 and size 0 stand for the whole buffer: all 192 bytes are written through this
    // pointer.
    ASSERT_EQ(vb->Lock(0, 0, &p, lockflag::Discard), kOk);
    std::memcpy(p, v.data(), sizeof(V) * 6);
    // A locked buffer is not drawn from.
    ASSERT_EQ(device_->SetStreamSource(0, vb, 0, sizeof(V)), kOk);
    ASSERT_EQ(device_->BeginScene(), kOk);
    // Buffer, stride and range are already those of the draw that succeeds further down, so only
    // the open lock stands in the way.
    EXPECT_EQ(device_->DrawPrimitive(Primitive::TriangleList, 0, 2), kInvalidCall);
    ASSERT_EQ(vb->Unlock(), kOk);
    ASSERT_EQ(ib->Lock(0, 0, &p, lockflag::Discard), kOk);
    std::memcpy(p, indices.data(), 12);
    ASSERT_EQ(ib->Unlock(), kOk);
    ASSERT_EQ(device_->SetIndices(ib), kOk);
    ASSERT_EQ(device_->EndScene(), kOk);

    Clear();
    ASSERT_EQ(device_->BeginScene(), kOk);
    ASSERT_EQ(device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 6, 0, 2), kOk);
    ASSERT_EQ(device_->EndScene(), kOk);
    EXPECT_EQ(Shot().pixels, up.pixels);
    Clear();
    ASSERT_EQ(device_->BeginScene(), kOk);
    ASSERT_EQ(device_->DrawPrimitive(Primitive::TriangleList, 0, 2), kOk);
    ASSERT_EQ(device_->EndScene(), kOk);
    EXPECT_EQ(Shot().pixels, up.pixels);

    // An index past the named range, or ranges past the buffers: nothing drawn.
    ASSERT_EQ(ib->Lock(10, 2, &p, lockflag::NoOverwrite), kOk);
    const std::uint16_t far = 6;
    std::memcpy(p, &far, 2);
    ASSERT_EQ(ib->Unlock(), kOk);
    Clear();
    // Taken right after the clear, as the picture that the refused draws must leave behind.
    const fixtures::Picture empty = Shot();
    ASSERT_EQ(device_->BeginScene(), kOk);
    // The call names vertices 0 to 5, and the last index is now 6.
    EXPECT_EQ(device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 6, 0, 2), kInvalidCall);
    // Naming seven vertices would admit index 6, but the vertex buffer holds only six.
    EXPECT_EQ(device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 7, 0, 2), kInvalidCall);
    // Two triangles from index 1 on need indices 1 to 6, and the buffer ends at 5.
    EXPECT_EQ(device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 0, 6, 1, 2), kInvalidCall);
    // The same overrun without indices: six vertices from number 1 on would need a seventh.
    EXPECT_EQ(device_->DrawPrimitive(Primitive::TriangleList, 1, 2), kInvalidCall);
    ASSERT_EQ(device_->EndScene(), kOk);
    EXPECT_EQ(Shot().pixels, empty.pixels);
}

TEST_F(Scene3DTest, TrianglesWithNonFiniteCoordinatesAreDropped) {
    std::vector<V> v = Quad(30, 0, 0, 0xFFFFFFFF);
    // Vertices 0 and 1 belong to the first triangle only. One gets a NaN and the other an
    // infinity, in different coordinates.
    v[0].x = std::numeric_limits<float>::quiet_NaN();
    v[1].y = std::numeric_limits<float>::infinity();
    Clear();
    // Dropping a triangle is no error: the call succeeds and the rest of the list is drawn.
    ASSERT_EQ(Draw(v), kOk);
    const fixtures::Picture p = Shot();
    // The first triangle is gone, the second (bottom left) is drawn.
    EXPECT_EQ(p.pixels[20 * 64 + 44], 0xFF000000u);
    EXPECT_EQ(p.pixels[44 * 64 + 20], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace talvenia::gpu
