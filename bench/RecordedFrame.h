#pragma once
// A frame of the frozen program recorded on its way through the device
// (each quad's target, texture, rectangles, diffuse colour, blend and clip)
// and replayed as pixman composites, after the clears of every colour target
// and depth buffer, then the conversion into the presenter's a8r8g8b8 and
// the rows that changed copied into its texture: the reference of the
// program-frame benches.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFrames.h"
#include "platform/gpudraw/SoftwareRasteriser.h"

namespace talvenia::app::benchrun {

// One quad of a recorded draw: pixels [x0, x1) x [y0, y1) of the target
// from texels [u0, u1) x [v0, v1).
struct Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

struct Draw {
    gpu::Surface* target = nullptr;
    gpu::TexturePtr texture;
    std::uint32_t diffuse = 0xFFFFFFFF;
    pixman_op_t op = PIXMAN_OP_SRC;
    bool point = false;  // stage 0 magnifies by the nearest texel
    gpu::Viewport viewport{};
    std::vector<Quad> quads;
};

constexpr std::uint32_t kFvfScreenTextured = 0x144;  // position + rhw, diffuse, texel
constexpr std::uint32_t kFvfScreen = 0x44;           // position + rhw, diffuse
constexpr std::uint32_t kFvfScreenWhite = 0x104;     // position + rhw, texel (white)

// Whether the replay can express the draw: screen-space quads (none drawn
// hidden: they write no pixel).
inline bool IsReplayable(gpu::Device& device, gpu::Primitive type) {
    const std::uint32_t fvf = device.State().fvf;
    return !device.DrawsHidden() &&
           (fvf == kFvfScreenTextured || fvf == kFvfScreen || fvf == kFvfScreenWhite) &&
           (type == gpu::Primitive::TriangleList || type == gpu::Primitive::TriangleStrip);
}

// Draws through the software rasteriser and, while recording, keeps what
// each one draws (none drawn hidden: they write no pixel).
class RecordingRasteriser : public gpu::Rasteriser {
public:
    gpu::Result DrawPrimitiveUP(gpu::Device& device, gpu::Primitive type, std::uint32_t count,
                                const void* vertices, std::uint32_t stride) override {
        if (recording && !device.DrawsHidden())
            Record(device, type, count, nullptr, vertices, stride);
        return inner_->DrawPrimitiveUP(device, type, count, vertices, stride);
    }
    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive type,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t count, const void* indices,
                                       gpu::Format indexFormat, const void* vertices,
                                       std::uint32_t stride) override {
        if (recording && !device.DrawsHidden())
            Record(device, type, count, static_cast<const std::uint16_t*>(indices), vertices,
                   stride);
        return inner_->DrawIndexedPrimitiveUP(device, type, minIndex, vertexCount, count, indices,
                                              indexFormat, vertices, stride);
    }

    bool recording = false;
    std::vector<Draw> draws;
    int unrecorded = 0;  // draws the replay cannot express

private:
    struct Corner {
        float x, y, u, v;
        std::uint32_t diffuse;
    };

    void Record(gpu::Device& device, gpu::Primitive type, std::uint32_t count,
                const std::uint16_t* indices, const void* vertices, std::uint32_t stride) {
        const gpu::DeviceState& st = device.State();
        const bool white = st.fvf == kFvfScreenWhite;
        const bool textured = st.fvf == kFvfScreenTextured || white;
        if ((!textured && st.fvf != kFvfScreen) ||
            (type != gpu::Primitive::TriangleList && type != gpu::Primitive::TriangleStrip)) {
            ++unrecorded;
            return;
        }
        Draw d;
        d.target = device.RenderTarget();
        if (textured && st.textures[0] && st.textures[0]->StoredLevels() > 0)
            d.texture = st.textures[0];
        const bool blend = st.render[gpu::rs::AlphaBlendEnable] != 0;
        d.op = !blend                                                ? PIXMAN_OP_SRC
               : st.render[gpu::rs::DestBlend] == gpu::rsv::BlendOne ? PIXMAN_OP_ADD
                                                                     : PIXMAN_OP_OVER;
        d.viewport = st.viewport;
        d.point = st.sampler[0][gpu::ss::MagFilter] == gpu::filter::Point;
        const auto* bytes = static_cast<const std::uint8_t*>(vertices);
        auto corner = [&](std::uint32_t i) {
            const std::uint32_t at = indices != nullptr ? indices[i] : i;
            const std::uint8_t* v = bytes + std::size_t{at} * stride;
            Corner c{};
            std::memcpy(&c.x, v, 4);
            std::memcpy(&c.y, v + 4, 4);
            c.diffuse = 0xFFFFFFFFu;
            if (!white)
                std::memcpy(&c.diffuse, v + 16, 4);
            if (textured) {
                const int texel = white ? 16 : 20;
                std::memcpy(&c.u, v + texel, 4);
                std::memcpy(&c.v, v + texel + 4, 4);
            }
            return c;
        };
        // Two triangles a quad: six corners of a list, four of a strip.
        const std::uint32_t perQuad = type == gpu::Primitive::TriangleList ? 6 : 2;
        const std::uint32_t quads = count / 2;
        for (std::uint32_t q = 0; q < quads; ++q) {
            const std::uint32_t first = q * perQuad;
            const std::uint32_t n = type == gpu::Primitive::TriangleList ? 6 : 4;
            Quad box{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
            for (std::uint32_t k = 0; k < n; ++k) {
                const Corner c = corner(first + k);
                box.x0 = std::min(box.x0, c.x);
                box.y0 = std::min(box.y0, c.y);
                box.x1 = std::max(box.x1, c.x);
                box.y1 = std::max(box.y1, c.y);
                box.u0 = std::min(box.u0, c.u);
                box.v0 = std::min(box.v0, c.v);
                box.u1 = std::max(box.u1, c.u);
                box.v1 = std::max(box.v1, c.v);
                d.diffuse = c.diffuse;
            }
            d.quads.push_back(box);
        }
        draws.push_back(std::move(d));
    }

    std::unique_ptr<gpu::Rasteriser> inner_ = gpudraw::CreateSoftwareRasteriser();
};

inline pixman_format_code_t PixmanFormat(gpu::Format f) {
    return f == gpu::fmt::X8R8G8B8 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
}

// The program's frame step clears its targets, draws and converts the frame
// for the presenter; a screen drawn by the task controller alone is not
// presented, so its reference stops after the layers; a frame whose layers
// alone are paired (drawn over a 3D scene) skips the clears too.
enum class Replay { WholeFrame, NoPresent, LayersOnly };

// The recorded frame's layers by pixman, each quad a composite.
inline void ReplayWithPixman(benchmark::State& state, const RecordingRasteriser* recorder,
                             Replay replay = Replay::WholeFrame) {
    if (recorder == nullptr || recorder->draws.empty()) {
        state.SkipWithError("no recorded frame");
        return;
    }
    // A buffer of each target's size stands for it; textures are read
    // where the program keeps them.
    struct Target {
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint16_t> depth;
        pixman_image_t* image = nullptr;
    };
    std::map<gpu::Surface*, Target> targets;
    std::map<gpu::Texture*, pixman_image_t*> textures;
    struct Step {
        pixman_image_t *src, *mask, *dst;
        pixman_region32_t clip;
        pixman_op_t op;
        int sx, sy, dx, dy, w, h;
        bool scaled;
        pixman_filter_t filter;
        pixman_transform_t transform;
    };
    std::vector<Step> steps;
    std::vector<pixman_image_t*> solids;
    gpu::Surface* last = nullptr;
    for (const Draw& d : recorder->draws) {
        last = d.target;
        Target& t = targets[d.target];
        const int tw = static_cast<int>(d.target->Width()),
                  th = static_cast<int>(d.target->Height());
        if (t.image == nullptr) {
            t.pixels.assign(static_cast<std::size_t>(tw) * th, 0);
            t.depth.assign(t.pixels.size(), 0);
            t.image = pixman_image_create_bits(PixmanFormat(d.target->GetFormat()), tw, th,
                                               t.pixels.data(), tw * 4);
        }
        pixman_image_t* src = nullptr;
        int texW = 1, texH = 1;
        if (d.texture) {
            gpu::Surface& level = d.texture->LevelSurface(0);
            texW = static_cast<int>(level.Width());
            texH = static_cast<int>(level.Height());
            pixman_image_t*& image = textures[d.texture.get()];
            if (image == nullptr)
                image = pixman_image_create_bits(PixmanFormat(level.GetFormat()), texW, texH,
                                                 reinterpret_cast<std::uint32_t*>(level.Bits()),
                                                 level.Pitch());
            src = image;
        }
        // The diffuse colour: the source of an untextured quad, else a mask
        // (per channel where it tints).
        const std::uint32_t c = d.diffuse;
        auto colour = [](std::uint32_t argb) {
            auto ch = [argb](int shift) {
                return static_cast<std::uint16_t>((argb >> shift & 255) * 257);
            };
            return pixman_color_t{ch(16), ch(8), ch(0), ch(24)};
        };
        pixman_image_t* mask = nullptr;
        if (src == nullptr) {
            const pixman_color_t fill = colour(c);
            src = pixman_image_create_solid_fill(&fill);
            solids.push_back(src);
        } else if (c != 0xFFFFFFFFu) {
            const pixman_color_t tint = colour(c);
            mask = pixman_image_create_solid_fill(&tint);
            pixman_image_set_component_alpha(mask, (c & 0xFFFFFF) != 0xFFFFFF);
            solids.push_back(mask);
        }
        for (const Quad& q : d.quads) {
            Step s{};
            s.src = src;
            s.mask = mask;
            s.dst = t.image;
            s.op = d.op;
            pixman_region32_init_rect(&s.clip, static_cast<int>(d.viewport.x),
                                      static_cast<int>(d.viewport.y), d.viewport.width,
                                      d.viewport.height);
            // Corners half a pixel before the grid cover whole pixels.
            s.dx = static_cast<int>(std::lround(q.x0 + 0.5f));
            s.dy = static_cast<int>(std::lround(q.y0 + 0.5f));
            s.w = static_cast<int>(std::lround(q.x1 + 0.5f)) - s.dx;
            s.h = static_cast<int>(std::lround(q.y1 + 0.5f)) - s.dy;
            s.sx = static_cast<int>(std::lround(q.u0 * static_cast<float>(texW)));
            s.sy = static_cast<int>(std::lround(q.v0 * static_cast<float>(texH)));
            const double sw = (q.u1 - q.u0) * texW, sh = (q.v1 - q.v0) * texH;
            s.scaled = d.texture && (std::fabs(sw - s.w) > 0.01 || std::fabs(sh - s.h) > 0.01);
            s.filter = d.point ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR;
            if (s.scaled) {
                pixman_transform_init_scale(&s.transform, pixman_double_to_fixed(sw / s.w),
                                            pixman_double_to_fixed(sh / s.h));
                pixman_transform_translate(&s.transform, nullptr, pixman_int_to_fixed(s.sx),
                                           pixman_int_to_fixed(s.sy));
                s.sx = s.sy = 0;
            }
            if (s.w > 0 && s.h > 0)
                steps.push_back(s);
            else
                pixman_region32_fini(&s.clip);
        }
    }
    // The presented frame: converted out of the last target drawn (the back
    // buffer), its changed rows copied into the presenter's texture.
    const int w = static_cast<int>(last->Width()), h = static_cast<int>(last->Height());
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(w) * h), texture(shown.size());
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, shown.data(), w * 4);
    for (auto _ : state) {
        for (auto& [surface, t] : targets) {
            if (replay == Replay::LayersOnly)
                break;
            const int tw = static_cast<int>(surface->Width()),
                      th = static_cast<int>(surface->Height());
            pixman_fill(t.pixels.data(), tw, 32, 0, 0, tw, th, 0);
            pixman_fill(reinterpret_cast<std::uint32_t*>(t.depth.data()), tw / 2, 16, 0, 0, tw, th,
                        0xFFFF);
        }
        for (Step& s : steps) {
            pixman_image_set_clip_region32(s.dst, &s.clip);
            if (s.scaled) {
                pixman_image_set_transform(s.src, &s.transform);
                pixman_image_set_filter(s.src, s.filter, nullptr, 0);
            }
            pixman_image_composite32(s.op, s.src, s.mask, s.dst, s.sx, s.sy, 0, 0, s.dx, s.dy, s.w,
                                     s.h);
            if (s.scaled) {
                pixman_image_set_transform(s.src, nullptr);
                pixman_image_set_filter(s.src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            }
        }
        if (replay == Replay::WholeFrame) {
            pixman_image_set_clip_region32(targets[last].image, nullptr);
            pixman_image_composite32(PIXMAN_OP_SRC, targets[last].image, nullptr, out, 0, 0, 0, 0,
                                     0, 0, w, h);
            benchrun::CopyChangedRows(texture.data(), shown.data(), w, h);
        }
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(recorder->draws.size());
    state.counters["quads"] = static_cast<double>(steps.size());
    state.counters["unrecorded"] = recorder->unrecorded;
    for (Step& s : steps)
        pixman_region32_fini(&s.clip);
    pixman_image_unref(out);
    for (auto& [surface, t] : targets)
        pixman_image_unref(t.image);
    for (auto& [texture, image] : textures)
        pixman_image_unref(image);
    for (pixman_image_t* i : solids)
        pixman_image_unref(i);
}
// The frozen program's frames, each checked at the end against the
// headless run's capture golden.
inline void RunProgramFrames(benchmark::State& state, Program& p, const std::string& golden) {
    if (!p.ready) {
        state.SkipWithError("the program did not reach its frame");
        return;
    }
    const std::uint64_t before = g_Graphics.GetDevicePointer()->LastPresented().frame;
    for (auto _ : state)
        if (!p.Frame())
            state.SkipWithError("the program ended");
    if (g_Graphics.GetDevicePointer()->LastPresented().frame == before)
        state.SkipWithError("no frame was presented");
    else if (!p.DiffersFrom(golden).empty())
        state.SkipWithError("the frame is no longer the headless run's");
}

// Records one frame of the frozen program; null when it drew nothing. wrap
// may put the recorder inside a rasteriser of its own for later frames.
inline RecordingRasteriser* RecordFrame(
    Program& p,
    const std::function<std::unique_ptr<gpu::Rasteriser>(std::unique_ptr<RecordingRasteriser>)>&
        wrap = {}) {
    gpu::Device* device = g_Graphics.GetDevicePointer();
    auto owned = std::make_unique<RecordingRasteriser>();
    RecordingRasteriser* recorder = owned.get();
    if (wrap)
        device->SetRasteriser(wrap(std::move(owned)));
    else
        device->SetRasteriser(std::move(owned));
    recorder->recording = true;
    const bool ran = p.Frame();
    recorder->recording = false;
    return ran && !recorder->draws.empty() ? recorder : nullptr;
}

}  // namespace talvenia::app::benchrun
