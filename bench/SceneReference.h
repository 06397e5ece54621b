#pragma once
// A 3D scene drawn by the render scene into the 800x600 back buffer on one
// core, and the same triangles drawn by OSMesa's software rasteriser (held
// to one thread) with the same textures, filters, depth and fog; the share
// of pixels off the triangles' edges that agree within 2 per channel.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderScene.h"
#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"
#include "platform/gpu/States.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::engine::scenebench {

inline constexpr int kWidth = 800, kHeight = 600;

// A scene file and its pictures as loose members of an archive's folder,
// and the camera it is seen through.
struct SceneSource {
    std::string archive;  // "gd" for "gd.arc"
    std::string scene, container;
    fixtures::Bytes sceneBytes, containerBytes;
    float fieldOfView = 45, nearPlane = 10, farPlane = 5000;
    gpu::Vector3 eye, target;
};

struct Room {
    explicit Room(const SceneSource& source) {
        std::filesystem::create_directories(dir.path() / source.archive);
        fixtures::WriteFileBytes(dir.File(source.archive + "/" + source.scene), source.sceneBytes);
        fixtures::WriteFileBytes(dir.File(source.archive + "/" + source.container),
                                 source.containerBytes);
        folder = dir.path().string() + "/";
        SetHdDataFolder(folder.c_str());
        // A program running in the same bench keeps its own device.
        ownsGraphics = g_Graphics.GetDevicePointer() == nullptr;
        if (ownsGraphics) {
            gpu::PresentParams p;
            p.enableAutoDepthStencil = true;
            p.autoDepthStencilFormat = gpu::fmt::D16;
            p.flags = gpu::kPresentFlagLockableBackBuffer;
            ok = Succeeded(g_Graphics.Create(&runtime, 0, gpu::DeviceType::Hal, &window,
                                             gpu::createflag::SoftwareVertexProcessing, &p,
                                             gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 1, kWidth,
                                             kHeight, kWidth, kHeight, false));
            if (!ok)
                return;
            g_Graphics.GetDevicePointer()->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        }
        device = g_Graphics.GetDevicePointer();
        ok = Succeeded(scene.OpenFile((source.archive + ".arc").c_str(), source.scene.c_str())) &&
             Succeeded(scene.ReadScene()) && Succeeded(scene.ReadInfoChunk()) &&
             Succeeded(scene.SetupDeviceStates(&device->GetDeviceCaps(), device)) &&
             Succeeded(scene.LoadTexture(true)) && Succeeded(scene.UpdateTexture());
        scene.SetCameraProjection(source.fieldOfView, 1.3333334f, source.nearPlane,
                                  source.farPlane);
        scene.SetCameraEye(source.eye.x, source.eye.y, source.eye.z);
        scene.SetCameraTarget(source.target.x, source.target.y, source.target.z);
    }
    ~Room() {
        scene.ReleaseScene();
        if (ownsGraphics)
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
    bool ownsGraphics = false;
    CRenderScene scene;
    bool ok = false;
};

// A current OSMesa context drawing into pixels (made 800x600), or null.
inline OSMesaContext MakeReferenceContext(std::vector<std::uint32_t>* pixels) {
    ::setenv("LP_NUM_THREADS", "0", 1);  // llvmpipe on the calling thread alone
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
    pixels->resize(static_cast<std::size_t>(kWidth) * kHeight);
    if (context != nullptr &&
        !OSMesaMakeCurrent(context, pixels->data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        OSMesaDestroyContext(context);
        return nullptr;
    }
    return context;
}

// A picture of ours as a GL texture of the unit, with the device's filters
// of that stage.
inline GLuint UploadPicture(gpu::Device& d, const gpu::TexturePtr& picture, GLenum unit) {
    GLuint name = 0;
    glGenTextures(1, &name);
    gpu::Surface& s = picture->LevelSurface(0);
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(s.Width()) * s.Height());
    for (std::uint32_t y = 0; y < s.Height(); ++y)
        std::memcpy(&texels[y * s.Width()], s.Bits() + y * s.Pitch(), 4 * s.Width());
    std::uint32_t mag = 0, min = 0;
    (void)d.GetSamplerState(unit, gpu::ss::MagFilter, &mag);
    (void)d.GetSamplerState(unit, gpu::ss::MinFilter, &min);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(s.Width()),
                 static_cast<GLsizei>(s.Height()), 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    const auto filter = [](std::uint32_t f) {
        return f >= gpu::filter::Linear ? GL_LINEAR : GL_NEAREST;
    };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(min));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return name;
}

// The device's linear fog (colour, start, end) as GL's.
inline void FogFromDevice(gpu::Device& d) {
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
}

// The device's projection with its depth mapped from 0..1 to GL's -1..1.
inline gpu::Matrix GlProjection(gpu::Device& d) {
    gpu::Matrix projection;
    (void)d.GetTransform(gpu::ts::Projection, &projection);
    gpu::Matrix depth = gpu::MatrixIdentity();
    depth(2, 2) = 2;
    depth(3, 2) = -1;
    return gpu::MatrixMultiply(projection, depth);
}

// A subset's indices and its pictures' GL names (one a stage in use).
struct ReferencePart {
    std::vector<std::uint16_t> indices;
    std::vector<GLuint> names;
    GLenum units = 0;
};

// The part's pictures on their units (the others off), then its triangles.
inline void DrawPart(const ReferencePart& part) {
    for (GLenum unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        if (unit < part.units) {
            glBindTexture(GL_TEXTURE_2D, part.names[unit]);
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indices.size()), GL_UNSIGNED_SHORT,
                   part.indices.data());
}

// The same frame through OSMesa: the first mesh's vertices and each
// subset's indices and pictures (one or two stages), the device's matrices
// (depth mapped from 0..1 to -1..1), filters and fog, as they stand after
// one frame of ours.
struct Reference {
    explicit Reference(Room& room) {
        context = MakeReferenceContext(&pixels);
        if (context == nullptr)
            return;
        room.Frame();
        gpu::Device& d = *room.device;
        CRenderElementEx& mesh = room.scene.Scene().Meshes()[0];
        vertices = mesh.Vertices();
        stride = static_cast<GLsizei>(mesh.VertexSize());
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
        for (const SRenderSubset& subset : mesh.Subsets()) {
            Part part;
            part.indices = subset.indices;
            const gpu::TexturePtr pictures[2] = {subset.material->texture1,
                                                 subset.material->texture2};
            for (GLenum unit = 0; unit < 2 && pictures[unit]; ++unit) {
                part.names.push_back(Upload(d, pictures[unit], unit));
                part.units = unit + 1;
            }
            parts.push_back(std::move(part));
        }
        FogFromDevice(d);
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
    // A picture of ours as a GL texture of the unit, with the device's
    // filters of that stage.
    GLuint Upload(gpu::Device& d, const gpu::TexturePtr& picture, GLenum unit) {
        const GLuint name = UploadPicture(d, picture, unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, vertices.data() + 16 + 8 * unit);
        return name;
    }
    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Part& part : parts)
            DrawPart(part);
        glFinish();
    }
    // GL's rows run upwards.
    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x];
    }

    using Part = ReferencePart;
    OSMesaContext context = nullptr;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> vertices;
    std::vector<Part> parts;
    GLsizei stride = 0;
    bool ok = false;
};

// The same frame through OSMesa for a scene of several objects: each drawn
// object's mesh with the world matrix the render scene gives it, its
// subsets' indices and pictures, the device's view and projection and,
// only when the device's fog is on, its fog, as they stand after one frame
// of ours.
struct ObjectsReference {
    explicit ObjectsReference(Room& room) {
        context = MakeReferenceContext(&pixels);
        if (context == nullptr)
            return;
        room.Frame();
        gpu::Device& d = *room.device;
        gpu::Matrix view;
        (void)d.GetTransform(gpu::ts::View, &view);
        static const std::vector<CRenderObject*> kNone;
        CRenderListNode* list = room.scene.Scene().DrawList();
        for (CRenderObject* object : list != nullptr ? list->Objects() : kNone) {
            if (object->mesh == nullptr)
                continue;
            CRenderElementEx& mesh = *object->mesh;
            Item item;
            item.modelView = gpu::MatrixMultiply(object->GetWorldMatrix(), view);
            item.vertices = mesh.Vertices();
            item.stride = static_cast<GLsizei>(mesh.VertexSize());
            for (const SRenderSubset& subset : mesh.Subsets()) {
                ReferencePart part;
                part.indices = subset.indices;
                const gpu::TexturePtr pictures[2] = {subset.material->texture1,
                                                     subset.material->texture2};
                for (GLenum unit = 0; unit < 2 && pictures[unit]; ++unit) {
                    part.names.push_back(UploadPicture(d, pictures[unit], unit));
                    part.units = unit + 1;
                }
                item.parts.push_back(std::move(part));
            }
            items.push_back(std::move(item));
        }
        const gpu::Matrix clip = GlProjection(d);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&clip.m[0][0]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
        std::uint32_t fog = 0;
        (void)d.GetRenderState(gpu::rs::FogEnable, &fog);
        if (fog != 0)
            FogFromDevice(d);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glClearColor(0, 0, 0, 1);
        ok = true;
    }
    ~ObjectsReference() {
        if (context != nullptr)
            OSMesaDestroyContext(context);
    }
    ObjectsReference(const ObjectsReference&) = delete;
    ObjectsReference& operator=(const ObjectsReference&) = delete;

    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        for (const Item& item : items) {
            glLoadMatrixf(&item.modelView.m[0][0]);
            const std::uint8_t* v = item.vertices.data();
            glVertexPointer(3, GL_FLOAT, item.stride, v);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, item.stride, v + 12);
            for (GLenum unit = 0; unit < 2; ++unit) {
                glClientActiveTexture(GL_TEXTURE0 + unit);
                glTexCoordPointer(2, GL_FLOAT, item.stride, v + 16 + 8 * unit);
            }
            for (const ReferencePart& part : item.parts) {
                for (GLenum unit = 0; unit < 2; ++unit) {
                    glClientActiveTexture(GL_TEXTURE0 + unit);
                    if (unit < part.units)
                        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    else
                        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                }
                DrawPart(part);
            }
        }
        glFinish();
    }
    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x];
    }
    // The triangles drawn a frame.
    std::size_t Triangles() const {
        std::size_t n = 0;
        for (const Item& item : items)
            for (const ReferencePart& part : item.parts)
                n += part.indices.size() / 3;
        return n;
    }

    struct Item {
        gpu::Matrix modelView;
        std::vector<std::uint8_t> vertices;
        GLsizei stride = 0;
        std::vector<ReferencePart> parts;
    };
    OSMesaContext context = nullptr;
    std::vector<std::uint32_t> pixels;
    std::vector<Item> items;
    bool ok = false;
};

inline bool Near(std::uint32_t a, std::uint32_t b) {
    for (int c = 0; c < 24; c += 8) {
        const int d = static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255);
        if (d > 2 || d < -2)
            return false;
    }
    return true;
}

// The share of our pixels within 2 per channel of the reference's, among
// those whose 3x3 neighbourhood is one colour in ours (off the edges).
template <class AnyReference>
double Agreement(Room& room, const AnyReference& reference) {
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

// The two halves of a pair: our frames, then the reference's with the
// agreement of the two pictures.
inline void RunOurs(benchmark::State& state, Room& room) {
    if (!room.ok) {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (auto _ : state)
        room.Frame();
}

template <class AnyReference>
void RunReference(benchmark::State& state, Room& room, AnyReference& reference) {
    if (!reference.ok) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    for (auto _ : state)
        reference.Frame();
    state.counters["agreement"] = Agreement(room, reference);
}

}  // namespace talvenia::engine::scenebench
