// A scene of every texture-stage operation and blend pass, with fog and
// surfaces crossing in depth, drawn by the render scene on the software
// device and by OSMesa's rasteriser from the scene's own description (its
// materials' stage operations and passes, its fog and the depth rule), and
// the two pictures compared over the pixels the geometry covers.
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderScene.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/SceneFileWriter.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {
namespace {

constexpr int kWidth = 800, kHeight = 600;
// Distances from the eye, not z values. The eye is at z = -100, so the floor's far edge at z = 900
// lies 1000 away and keeps (1100 - 1000) / (1100 - 150), about 0.11, of its own colour.
constexpr float kFogStart = 150, kFogEnd = 1100;
// Packed as alpha, red, green, blue from the top byte down. The scene file takes it whole, and the
// GL side splits it into floats.
constexpr std::uint32_t kFogColour = 0xFF3050A0;

// Material flags as the scene file stores them.
constexpr std::uint32_t kNoCull = 0x1, kGouraud = 0x100, kBlend = 0x10000, kAdd = 0x20000,
                        kMultiply = 0x40000, kStageBlendAlpha = 0x1000000, kStageAdd = 0x2000000,
                        kStageModulate = 0x4000000;

// Each operation is spelled out twice, as a material flag in FlagsOf and as a combiner setting in
// StageStates. A new one needs both, or the two pictures are drawn from different rules.
enum class StageOp { Modulate, Add, BlendTextureAlpha, SelectArg1 };
// A pass decides the material flag, the place in the drawing order, the blend factors and whether
// depth is written.
enum class Pass { Opaque, Blend, Add, Multiply };

// One quad of the scene: its corners (clockwise from the top left as seen),
// diffuse colour, second-stage operation and pass.
struct Surface {
    // Also the name of the material and the link from the mesh's subset to it, so it must be
    // unique within the table.
    const char* name;
    float corners[4][3];
    // Packed like the fog colour. The top byte weighs the surface in the Blend and Add passes; for
    // opaque surfaces it has no effect on the picture.
    std::uint32_t diffuse;
    StageOp op;
    Pass pass;
};

// Eye at (0, 0, -100) looking down +z. A fogged floor and back wall, two
// walls crossing each other in depth, and translucent, additive and
// multiplying quads over them.
const Surface kSurfaces[] = {
    {"floor",
     {{-160, -40, 900}, {160, -40, 900}, {160, -40, 0}, {-160, -40, 0}},
     0xFFE0E0E0,
     StageOp::Modulate,
     Pass::Opaque},
    {"back",
     {{-500, 360, 800}, {500, 360, 800}, {500, -40, 800}, {-500, -40, 800}},
     0xFFFFFFFF,
     StageOp::SelectArg1,
     Pass::Opaque},
    {"wall1",
     {{-90, 70, 100}, {30, 70, 500}, {30, -40, 500}, {-90, -40, 100}},
     0xFFC0F0C0,
     StageOp::Add,
     Pass::Opaque},
    {"wall2",
     {{-70, 60, 500}, {50, 60, 100}, {50, -40, 100}, {-70, -40, 500}},
     0xFFF0C0A0,
     StageOp::BlendTextureAlpha,
     Pass::Opaque},
    {"glass",
     {{10, 50, 200}, {90, 50, 200}, {90, -20, 200}, {10, -20, 200}},
     0xA0FFFFFF,
     StageOp::Modulate,
     Pass::Blend},
    {"glow",
     {{-130, 80, 260}, {-20, 80, 330}, {-20, 0, 330}, {-130, 0, 260}},
     0x90FFFFFF,
     StageOp::SelectArg1,
     Pass::Add},
    {"shade",
     {{60, 10, 400}, {150, 10, 400}, {150, -40, 300}, {60, -40, 300}},
     0xFFFFFFFF,
     StageOp::Modulate,
     Pass::Multiply},
};

// SelectArg1 and Opaque add no bit: they are what a material means when no operation or pass flag
// is set. For "glass" the result is 0x1 + 0x100 + 0x4000000 + 0x10000 = 0x4010101.
std::uint32_t FlagsOf(const Surface& s) {
    std::uint32_t f = kNoCull | kGouraud;
    switch (s.op) {
        case StageOp::Modulate:
            f |= kStageModulate;
            break;
        case StageOp::Add:
            f |= kStageAdd;
            break;
        case StageOp::BlendTextureAlpha:
            f |= kStageBlendAlpha;
            break;
        case StageOp::SelectArg1:
            break;
    }
    switch (s.pass) {
        case Pass::Opaque:
            break;
        case Pass::Blend:
            f |= kBlend;
            break;
        case Pass::Add:
            f |= kAdd;
            break;
        case Pass::Multiply:
            f |= kMultiply;
            break;
    }
    return f;
}

// Smooth pictures that tile (no sharp texel edges, so the two filters
// agree): a colour wave with alpha along u, and a light with alpha along v.
fixtures::Bytes RampSamples(std::uint32_t side, bool light) {
    constexpr float kTurn = 6.2831853f;
    fixtures::Bytes samples(static_cast<std::size_t>(side) * side * 4);
    // The waves below stay within 0 to 255 (the widest runs from 20 to 240), so the clamp flattens
    // none of them. It guards the cast if the numbers are changed, since converting an
    // out-of-range float is undefined.
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            // One full turn over the picture's width: column `side` would equal column 0, which is
            // what lets the picture repeat without a seam.
            const float u = kTurn * static_cast<float>(x) / static_cast<float>(side);
            const float v = kTurn * static_cast<float>(y) / static_cast<float>(side);
            std::uint8_t* p = &samples[(static_cast<std::size_t>(y) * side + x) * 4];
            if (light) {
                p[0] = byte(190 + 60 * std::cos(u) * std::cos(v));
                p[1] = byte(150 + 70 * std::sin(u));
                p[2] = byte(120 + 90 * std::cos(v));
                // This alpha is the mixing weight for BlendTextureAlpha, so it varies widely, from
                // 20 to 240.
                p[3] = byte(130 + 110 * std::sin(v));
            } else {
                p[0] = byte(150 + 70 * std::cos(v));
                p[1] = byte(140 + 80 * std::sin(u));
                p[2] = byte(110 + 60 * std::cos(u + v));
                // Stage 0 multiplies this alpha by the diffuse one, and the blended passes use the
                // product as the surface's weight.
                p[3] = byte(150 + 90 * std::cos(u));
            }
        }
    return samples;
}
constexpr std::uint32_t kRampSide = 64, kLightSide = 32;

// The scene gets the samples as a PNG, GL gets them raw through Upload. PNG is lossless, so both
// sides start from the same texels.
fixtures::Bytes RampPng(std::uint32_t side, bool light) {
    fixtures::PngSpec spec;
    spec.width = side;
    spec.height = side;
    spec.samples = RampSamples(side, light);
    return fixtures::EncodePng(spec);
}

// The surfaces' vertices as the scene stores them (format 0x242): set 0
// spans the picture twice, set 1 once.
std::vector<fixtures::SceneVertex2> Vertices() {
    // In the same order as Surface::corners, clockwise from the top left, so a picture's first row
    // lies along the quad's top edge.
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<fixtures::SceneVertex2> v;
    for (const Surface& s : kSurfaces)
        for (int c = 0; c < 4; ++c)
            v.push_back({s.corners[c][0], s.corners[c][1], s.corners[c][2], s.diffuse,
                         2 * kUv[c][0], 2 * kUv[c][1], kUv[c][0], kUv[c][1]});
    return v;
}

std::vector<std::uint16_t> Indices(std::size_t surface) {
    // Vertices() stores four vertices a surface in table order. Surface 2 therefore starts at 8
    // and yields the triangles 8, 9, 10 and 8, 10, 11.
    const auto b = static_cast<std::uint16_t>(4 * surface);
    return {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
            b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
}

fixtures::SceneFile SceneOf() {
    fixtures::SceneFile f;
    // The entries of the picture container written in SetUp follow this order, the ramp first and
    // the light second.
    f.textures = {"ramp.png", "light.png"};
    fixtures::SceneMesh mesh;
    mesh.name = "stages";
    mesh.fvf = 0x242;
    mesh.vertices = fixtures::SceneVertices(Vertices());
    // One material and one subset a surface, tied by name. Both keep the table's order, which is
    // also the order GL uses within a pass.
    for (std::size_t i = 0; i < std::size(kSurfaces); ++i) {
        fixtures::SceneMaterial m;
        m.name = kSurfaces[i].name;
        m.flags = FlagsOf(kSurfaces[i]);
        m.image1 = "ramp.png";
        m.image2 = "light.png";
        f.materials.push_back(m);
        mesh.subsets.push_back({m.name, Indices(i), {}, {}});
    }
    f.meshes = {mesh};
    fixtures::SceneObject object;
    object.name = "stages";
    object.flags = 0xAF;  // visible, material states, both stages, fog, depth writes
    f.objects = {object};
    fixtures::SceneProj proj;
    proj.fogEnabled = 1;
    proj.fogColour = kFogColour;
    proj.fogStart = kFogStart;
    proj.fogEnd = kFogEnd;
    f.proj = proj;
    return f;
}

// GL's picture of the same scene, each state taken from the description
// above: stage 0 modulates the picture by the diffuse colour, stage 1 does
// the surface's operation on its picture and stage 0's colour, alpha from
// stage 0; the opaque surfaces first, then the translucent, then the
// additive and multiplying ones; depth LEQUAL, writes off for the last two;
// linear fog by eye depth.
class GlReference {
public:
    GlReference() {
        ::setenv("LP_NUM_THREADS", "0", 1);
        // LP_NUM_THREADS is set before this because Mesa's software driver reads it when it
        // starts; 0 means no worker threads. With BGRA bytes, a pixel read as a little-endian
        // integer is 0xAARRGGBB, the layout Difference compares.
        context_ = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        // Sized before the context is made current, because OSMesa keeps the pointer and draws
        // straight into this memory. The vector must not be resized or moved from afterwards.
        pixels_.resize(static_cast<std::size_t>(kWidth) * kHeight);
        ok_ = context_ != nullptr &&
              OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight);
    }
    ~GlReference() {
        if (context_ != nullptr)
            OSMesaDestroyContext(context_);
    }
    // The object owns the context, and the context points into pixels_, so a copy would destroy it
    // twice and share the buffer.
    GlReference(const GlReference&) = delete;
    GlReference& operator=(const GlReference&) = delete;
    bool ok() const { return ok_; }

    // The colour picture, and beside it a picture of which surfaces each
    // pixel shows (for finding edges).
    void Draw(const gpu::Matrix& view, const gpu::Matrix& projection) {
        // GL reads these vertices from client memory at each draw, so the vector has to live until
        // the last surface is drawn.
        const std::vector<fixtures::SceneVertex2> v = Vertices();
        gpu::Matrix depth = gpu::MatrixIdentity();
        // The device's clip depth runs from 0 to w, GL's from -w to w. With row vectors these two
        // entries give z' = 2z - w, so 0 becomes -w and w stays w.
        depth(2, 2) = 2;
        depth(3, 2) = -1;
        const gpu::Matrix clip = gpu::MatrixMultiply(projection, depth);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        // No transpose is needed: a row-vector matrix stored by rows has the same memory layout as
        // GL's column-vector matrix stored by columns.
        glLoadMatrixf(&clip.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        // The view stays apart from the projection because GL takes the fog distance from eye
        // space, which is the result of this matrix alone.
        glLoadMatrixf(&view.m[0][0]);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        const GLsizei stride = sizeof(fixtures::SceneVertex2);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(v.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, bytes);
        glEnableClientState(GL_COLOR_ARRAY);
        // GL_BGRA in place of a component count makes GL read the packed diffuse colour in the
        // device's byte order. Colour sits at byte 12, after the three position floats, and the
        // two coordinate sets at 16 and 24.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, bytes + 12);
        // Uploaded here but not enabled until the second drawing, so the surface numbers below
        // come out untextured.
        const GLuint pictures[2] = {Upload(kRampSide, false), Upload(kLightSide, true)};
        for (GLenum unit = 0; unit < 2; ++unit) {
            glClientActiveTexture(GL_TEXTURE0 + unit);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, bytes + 16 + 8 * unit);
        }

        // Which surfaces a pixel shows: the opaque one's number in red, a
        // bit a later surface in green, through the same depth rules.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With the array on, the vertices' diffuse colours would replace the number set by
        // glColor4ub.
        glDisableClientState(GL_COLOR_ARRAY);
        EachInPassOrder([&](std::size_t i, const Surface& s) {
            const bool opaque = s.pass == Pass::Opaque;
            if (opaque) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                // Adding keeps what is already there, so overlaps stay distinct. Glass (16) under
                // glow (32) gives green 48, and the red below still names the opaque surface.
                glBlendFunc(GL_ONE, GL_ONE);
            }
            glDepthMask(s.pass == Pass::Opaque || s.pass == Pass::Blend);
            // An index fits only while the value fits a byte: up to 15 for an opaque surface, up
            // to 7 for a later one. The floor gets red 16, glass green 16, and a background pixel
            // stays 0.
            glColor4ub(opaque ? static_cast<GLubyte>(16 * (i + 1)) : 0,
                       opaque ? 0 : static_cast<GLubyte>(1u << i), 0, 255);
            DrawSurface(i);
        });
        // Drawing has to be complete before the buffer is copied, as the second drawing reuses the
        // same memory.
        glFinish();
        ids_ = pixels_;

        glEnableClientState(GL_COLOR_ARRAY);
        glDepthMask(GL_TRUE);  // the clear obeys the mask
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Switched on only now, since fog would have tinted the surface numbers.
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, kFogStart);
        glFogf(GL_FOG_END, kFogEnd);
        const GLfloat fog[4] = {static_cast<float>((kFogColour >> 16) & 255) / 255,
                                static_cast<float>((kFogColour >> 8) & 255) / 255,
                                static_cast<float>(kFogColour & 255) / 255, 1};
        glFogfv(GL_FOG_COLOR, fog);
        for (GLenum unit = 0; unit < 2; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, pictures[unit]);
            glEnable(GL_TEXTURE_2D);
        }
        glEnable(GL_ALPHA_TEST);
        EachInPassOrder([&](std::size_t i, const Surface& s) {
            // Combiner state stays set between draws, so it is set again for each surface.
            StageStates(s);
            switch (s.pass) {
                case Pass::Opaque:
                    glDisable(GL_BLEND);
                    glAlphaFunc(GL_ALWAYS, 0);
                    glDepthMask(GL_TRUE);
                    break;
                case Pass::Blend:
                    glEnable(GL_BLEND);
                    // Here alpha weighs the surface against what is behind it, so the opaque
                    // surfaces must already be in the buffer.
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    // A pixel whose alpha is below 16 of 255 is dropped before it can touch colour
                    // or depth.
                    glAlphaFunc(GL_GEQUAL, 16.0f / 255);
                    glDepthMask(GL_TRUE);
                    break;
                case Pass::Add:
                    glEnable(GL_BLEND);
                    // The destination is kept whole and the weighted surface is added to it, so
                    // this pass can only brighten.
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                    glAlphaFunc(GL_GEQUAL, 16.0f / 255);
                    glDepthMask(GL_FALSE);
                    break;
                case Pass::Multiply:
                    glEnable(GL_BLEND);
                    // The product of destination and source. GL applies fog before blending, so
                    // the factor is the fogged colour, not the bare one.
                    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
                    glAlphaFunc(GL_GEQUAL, 16.0f / 255);
                    glDepthMask(GL_FALSE);
                    break;
            }
            DrawSurface(i);
        });
        glFinish();
    }
    // GL's rows run upwards.
    std::uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    // The mask drops alpha, so the cleared background reads as exactly 0.
    std::uint32_t Id(int x, int y) const { return ids_[Index(x, y)] & 0xFFFFFF; }

private:
    static std::size_t Index(int x, int y) {
        // Row 0 at the top of the picture is the last row in memory: y = 0 gives row 599.
        return static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x);
    }
    template <class F>
    static void EachInPassOrder(F&& f) {
        for (const Pass pass : {Pass::Opaque, Pass::Blend, Pass::Add})
            for (std::size_t i = 0; i < std::size(kSurfaces); ++i) {
                // Multiplying surfaces share the last pass with the additive ones, in table order,
                // so "glow" is drawn before "shade".
                const Pass p = kSurfaces[i].pass == Pass::Multiply ? Pass::Add : kSurfaces[i].pass;
                if (p == pass)
                    f(i, kSurfaces[i]);
            }
    }
    static void DrawSurface(std::size_t i) {
        // A local vector is enough, because glDrawElements has read client indices by the time it
        // returns.
        const std::vector<std::uint16_t> indices = Indices(i);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                       indices.data());
    }
    static void StageStates(const Surface& s) {
        glActiveTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The picture times the diffuse colour, the same for every surface. Only the alpha half
        // below depends on the pass.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        // An opaque surface's alpha is the diffuse one's (no test reads it).
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA,
                  s.pass == Pass::Opaque ? GL_REPLACE : GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA,
                  s.pass == Pass::Opaque ? GL_PRIMARY_COLOR : GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);

        glActiveTexture(GL_TEXTURE1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        // GL_PREVIOUS is stage 0's result, fog not yet applied. Source 0 is this stage's own
        // picture in all four operations.
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        switch (s.op) {
            case StageOp::Modulate:
                glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
                break;
            case StageOp::Add:
                // Sums above 1 are clamped, so bright areas saturate to white.
                glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
                break;
            case StageOp::SelectArg1:
                // Replace reads source 0 alone, so stage 0's colour is lost and the diffuse colour
                // does not show.
                glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
                break;
            case StageOp::BlendTextureAlpha:
                // The picture times its alpha plus stage 0 times the rest. With an alpha of 240,
                // about 94 percent of the result is the light picture.
                glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
                glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_TEXTURE);
                glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
                break;
        }
        // Whatever the colour operation, stage 0's alpha passes through unchanged to the alpha
        // test and the blend.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    }
    static GLuint Upload(std::uint32_t side, bool light) {
        const fixtures::Bytes samples = RampSamples(side, light);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(side),
                     static_cast<GLsizei>(side), 0, GL_RGBA, GL_UNSIGNED_BYTE, samples.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Needed for completeness as well as looks: GL's default minifying filter wants mipmaps,
        // and with level 0 alone the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Coordinate set 0 runs up to 2, so the picture has to repeat instead of stretching its
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return name;
    }

    OSMesaContext context_ = nullptr;
    // GL draws both pictures into pixels_. ids_ is the copy taken after the first.
    std::vector<std::uint32_t> pixels_, ids_;
    bool ok_ = false;
};

// Ours and GL's pictures of the scene, and where they agree.
class PipelineReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "WED");
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        gpu::PresentParams p;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        // DrawOurs reads the back buffer's memory directly, so it is created lockable.
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ASSERT_EQ(
            g_Graphics.Create(&runtime_, 0, gpu::DeviceType::Hal, &window_,
                              gpu::createflag::SoftwareVertexProcessing, &p, gpu::fmt::X8R8G8B8,
                              gpu::fmt::A8R8G8B8, 1, kWidth, kHeight, kWidth, kHeight, false),
            S_OK);
        // A plain pointer, not a share in ownership: it is not to be used after g_Graphics is
        // released in TearDown.
        device_ = g_Graphics.GetDevicePointer();
        device_->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        caps_ = device_->GetDeviceCaps();
        // The scene leaves the filters to the program, which draws bilinear.
        for (std::uint32_t stage = 0; stage < 2; ++stage) {
            // Matches the GL_LINEAR filters in Upload; with another filter here the texels would
            // be mixed differently on the two sides.
            device_->SetSamplerState(stage, gpu::ss::MagFilter, gpu::filter::Linear);
            device_->SetSamplerState(stage, gpu::ss::MinFilter, gpu::filter::Linear);
        }
        // The scene and its pictures must be on disk before OpenFile below.
        fixtures::WriteFileBytes(dir_.File("WED/stages.wed"), SceneOf().Build());
        fixtures::Gaf4Container c;
        c.fileName = "stages0000.4ag";
        c.entries = {
            fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RampPng(kRampSide, false))}},
            fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RampPng(kLightSide, true))}}};
        fixtures::WriteFileBytes(dir_.File("WED/stages0000.4ag"), c.Build());
        // The order matters: the scene is read before its device states and textures are set up.
        // Each step is asserted so that a failure is reported where it happens.
        ASSERT_EQ(scene_.OpenFile("WED.arc", "stages.wed"), S_OK);
        ASSERT_EQ(scene_.ReadScene(), S_OK);
        ASSERT_EQ(scene_.ReadInfoChunk(), S_OK);
        ASSERT_EQ(scene_.SetupDeviceStates(&caps_, device_), S_OK);
        ASSERT_EQ(scene_.LoadTexture(true), S_OK);
        ASSERT_EQ(scene_.UpdateTexture(), S_OK);
        // With the target straight ahead the view looks along +z, as the corner table assumes.
        scene_.SetCameraEye(0, 0, -100);
        scene_.SetCameraTarget(0, 0, 0);
    }
    void DrawOurs() {
        ASSERT_EQ(device_->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                                 0xFF000000, 1.0f, 0),
                  gpu::kOk);
        ASSERT_EQ(device_->BeginScene(), gpu::kOk);
        ASSERT_EQ(scene_.Draw(0, nullptr), S_OK);
        ASSERT_EQ(device_->EndScene(), gpu::kOk);
        gpu::SurfacePtr bb;
        ASSERT_EQ(device_->GetBackBuffer(0, &bb), gpu::kOk);
        ours_.resize(static_cast<std::size_t>(kWidth) * kHeight);
        // Copied row by row because the surface's pitch may be larger than the 4 * 800 bytes of
        // visible pixels.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&ours_[static_cast<std::size_t>(y) * kWidth],
                        bb->Bits() + static_cast<std::size_t>(y) * bb->Pitch(), 4 * kWidth);
    }
    std::uint32_t Ours(int x, int y) const {
        return ours_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }

    void TearDown() override {
        // The scene goes first, while the device it was set up on still exists.
        scene_.ReleaseScene();
        g_Graphics.Release();
    }

    const fixtures::ScopedReset reset_{lib::ResetArchiveState, ResetRenderStateCache};
    fixtures::TempDir dir_;
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Test")}};
    int window_ = 0;
    gpu::Device* device_ = nullptr;
    gpu::Caps caps_;
    CRenderScene scene_;
    std::vector<std::uint32_t> ours_;
};

// The largest gap among the three colour channels; alpha is left out. 0xFF102030 against
// 0x00122A30 gives 10, from the green bytes 0x20 and 0x2A.
int Difference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int c = 0; c < 24; c += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255)));
    return worst;
}

// Over the pixels inside one set of surfaces (the 3x3 around showing the
// same ones, off the background), nearly all agree within 3 per channel,
// and none is far off. A stage left out, a fog range or a depth rule of
// its own moves most of them.
TEST_F(PipelineReferenceTest, CoveredPixelsAgreeWithOSMesa) {
    GlReference reference;
    ASSERT_TRUE(reference.ok()) << "no OSMesa context";
    DrawOurs();
    gpu::Matrix view, projection;
    // Read after DrawOurs, so GL uses the matrices the device held for that drawing. The
    // comparison therefore covers shading, passes and depth, while a wrong camera would go
    // unnoticed, moving both pictures alike.
    ASSERT_EQ(device_->GetTransform(gpu::ts::View, &view), gpu::kOk);
    ASSERT_EQ(device_->GetTransform(gpu::ts::Projection, &projection), gpu::kOk);
    reference.Draw(view, projection);

    std::size_t covered = 0, near = 0;
    // The outermost rows and columns are skipped so that the 3x3 neighbourhood stays inside the
    // picture.
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            const std::uint32_t id = reference.Id(x, y);
            // Edges are left out because the two rasterisers may cover them differently. `inside`
            // also stands in both loop conditions, so the first differing neighbour ends the
            // search.
            bool inside = id != 0;
            for (int dy = -1; dy <= 1 && inside; ++dy)
                for (int dx = -1; dx <= 1 && inside; ++dx)
                    inside = reference.Id(x + dx, y + dy) == id;
            if (!inside)
                continue;
            ++covered;
            // The comparison adds 1 or 0.
            near += Difference(Ours(x, y), reference.Pixel(x, y)) <= 3;
        }
    // Most of the frame is geometry, not cleared background.
    ASSERT_GT(covered, static_cast<std::size_t>(kWidth * kHeight) / 2);
    // The assertion above has ruled out a zero divisor.
    const double agreement = static_cast<double>(near) / static_cast<double>(covered);
    RecordProperty("agreement", std::to_string(agreement));
    // One pixel in a hundred may differ: of 300000 covered pixels, 297000 must agree.
    EXPECT_GE(agreement, 0.99) << near << " of " << covered << " covered pixels agree";
}

}  // namespace
}  // namespace talvenia::engine
