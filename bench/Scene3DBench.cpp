// A frame of the sample title room (1,200 fogged triangles in two texture
// stages under depth) drawn by the render scene into the 800x600 back buffer
// on one core, beside OSMesa's software rasteriser (held to one thread)
// drawing the same triangles with the same textures, filters, depth and
// fog. The reference's picture is compared with ours off the triangles'
// edges (within 2 per channel). The ratio ours / OSMesa is printed at the
// end.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Ratios.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderScene.h"
#include "fixtures/Bytes.h"
#include "fixtures/SampleArt.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine {
namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Room {
    Room() {
        std::filesystem::create_directories(dir.path() / "gd");
        fixtures::WriteFileBytes(dir.File("gd/title_wood.wed"), fixtures::TitleWoodScene());
        fixtures::WriteFileBytes(dir.File("gd/title_wood0000.4ag"), fixtures::TitleWoodContainer());
        folder = dir.path().string() + "/";
        SetHdDataFolder(folder.c_str());
        gpu::PresentParams p;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        ok = Succeeded(g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                                         gpu::createflag::SoftwareVertexProcessing, &p,
                                         gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 1, kWidth, kHeight,
                                         kWidth, kHeight, false));
        if (!ok)
            return;
        device = g_Graphics.GetDevicePointer();
        device->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        ok = Succeeded(scene.OpenFile("gd.arc", "title_wood.wed")) &&
             Succeeded(scene.ReadScene()) && Succeeded(scene.ReadInfoChunk()) &&
             Succeeded(scene.SetupDeviceStates(&device->GetDeviceCaps(), device)) &&
             Succeeded(scene.LoadTexture(true)) && Succeeded(scene.UpdateTexture());
        scene.SetCameraProjection(72, 1.3333334f, 50, 40000);
        scene.SetCameraEye(881, 295, -2151);
        scene.SetCameraTarget(1036, 86, -674);
    }
    ~Room() {
        scene.ReleaseScene();
        g_Graphics.Release();
        SetHdDataFolder("");
    }
    void Frame() {
        (void)device->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                            0xFF000000, 1.0f, 0);
        (void)device->BeginScene();
        (void)scene.Draw(0, nullptr);
        (void)device->EndScene();
    }
    std::uint32_t Pixel(int x, int y) {
        gpu::SurfacePtr bb;
        (void)device->GetBackBuffer(0, &bb);
        std::uint32_t v;
        std::memcpy(&v, bb->Bits() + y * bb->Pitch() + 4 * x, 4);
        return v;
    }

    gpu::Runtime runtime{{gpu::MakeTestDisplay("Bench")}};
    int window = 0;
    fixtures::TempDir dir;
    std::string folder;
    gpu::Device* device = nullptr;
    CRenderScene scene;
    bool ok = false;
};

Room& TheRoom() {
    static Room room;
    return room;
}

// The same frame through OSMesa: the room's vertices and indices, its two
// pictures, the device's matrices (depth mapped from 0..1 to -1..1), filters
// and fog, as they stand after one frame of ours.
struct Reference {
    explicit Reference(Room& room) {
        ::setenv("LP_NUM_THREADS", "0", 1);  // llvmpipe on the calling thread alone
        context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
        if (context == nullptr ||
            !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight))
            return;
        room.Frame();
        gpu::Device& d = *room.device;
        CRenderElementEx& mesh = room.scene.Scene().Meshes()[0];
        vertices = mesh.Vertices();
        stride = static_cast<GLsizei>(mesh.VertexSize());
        const SRenderSubset& subset = mesh.Subsets()[0];
        indices = subset.indices;
        gpu::Matrix world, view, projection;
        (void)d.GetTransform(gpu::ts::World, &world);
        (void)d.GetTransform(gpu::ts::View, &view);
        (void)d.GetTransform(gpu::ts::Projection, &projection);
        gpu::Matrix depth = gpu::MatrixIdentity();
        depth(2, 2) = 2;
        depth(3, 2) = -1;
        const gpu::Matrix modelView = gpu::MatrixMultiply(world, view);
        const gpu::Matrix clip = gpu::MatrixMultiply(projection, depth);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&clip.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&modelView.m[0][0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
        const gpu::TexturePtr pictures[2] = {subset.material->texture1, subset.material->texture2};
        glGenTextures(2, names);
        for (GLenum unit = 0; unit < 2; ++unit) {
            gpu::Surface& s = pictures[unit]->LevelSurface(0);
            std::vector<std::uint32_t> texels(static_cast<std::size_t>(s.Width()) * s.Height());
            for (std::uint32_t y = 0; y < s.Height(); ++y)
                std::memcpy(&texels[y * s.Width()], s.Bits() + y * s.Pitch(), 4 * s.Width());
            std::uint32_t mag = 0, min = 0;
            (void)d.GetSamplerState(unit, gpu::ss::MagFilter, &mag);
            (void)d.GetSamplerState(unit, gpu::ss::MinFilter, &min);
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, names[unit]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(s.Width()),
                         static_cast<GLsizei>(s.Height()), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         texels.data());
            const auto filter = [](std::uint32_t f) {
                return f >= gpu::filter::Linear ? GL_LINEAR : GL_NEAREST;
            };
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(mag));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(min));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_TEXTURE_2D);
            glClientActiveTexture(GL_TEXTURE0 + unit);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, vertices.data() + 16 + 8 * unit);
        }
        std::uint32_t fogColour = 0, start = 0, end = 0;
        (void)d.GetRenderState(gpu::rs::FogColor, &fogColour);
        (void)d.GetRenderState(gpu::rs::FogStart, &start);
        (void)d.GetRenderState(gpu::rs::FogEnd, &end);
        const auto f = [](std::uint32_t bits) {
            float v;
            std::memcpy(&v, &bits, 4);
            return v;
        };
        const GLfloat colour[4] = {static_cast<float>((fogColour >> 16) & 255) / 255,
                                   static_cast<float>((fogColour >> 8) & 255) / 255,
                                   static_cast<float>(fogColour & 255) / 255, 1};
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, f(start));
        glFogf(GL_FOG_END, f(end));
        glFogfv(GL_FOG_COLOR, colour);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, vertices.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, vertices.data() + 12);
        glClearColor(0, 0, 0, 1);
        ok = true;
    }
    ~Reference() {
        if (context != nullptr)
            OSMesaDestroyContext(context);
    }
    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                       indices.data());
        glFinish();
    }
    // GL's rows run upwards.
    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x];
    }

    OSMesaContext context = nullptr;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
    GLsizei stride = 0;
    GLuint names[2] = {};
    bool ok = false;
};

Reference& TheReference() {
    static Reference reference(TheRoom());
    return reference;
}

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int c = 0; c < 24; c += 8) {
        const int d = static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255);
        if (d > 2 || d < -2)
            return false;
    }
    return true;
}

// The share of our pixels within 2 per channel of the reference's, among
// those whose 3x3 neighbourhood is one colour in ours (off the edges).
double Agreement(Room& room, const Reference& reference) {
    room.Frame();
    std::uint64_t inside = 0, near = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            const std::uint32_t ours = room.Pixel(x, y);
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = Near(room.Pixel(x + dx, y + dy), ours);
            if (!flat)
                continue;
            ++inside;
            near += Near(ours, reference.Pixel(x, y));
        }
    return inside != 0 ? static_cast<double>(near) / static_cast<double>(inside) : 0;
}

void TitleRoom_Project(benchmark::State& state) {
    Room& room = TheRoom();
    if (!room.ok) {
        state.SkipWithError("the room did not load");
        return;
    }
    for (auto _ : state)
        room.Frame();
}
BENCHMARK(TitleRoom_Project)->Unit(benchmark::kMillisecond);

void TitleRoom_OSMesa(benchmark::State& state) {
    Reference& reference = TheReference();
    if (!reference.ok) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    for (auto _ : state)
        reference.Frame();
    state.counters["agreement"] = Agreement(TheRoom(), reference);
}
BENCHMARK(TitleRoom_OSMesa)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvenia::engine

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
