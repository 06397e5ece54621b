#include "platform/gpudraw/SoftwareRasteriser.h"

#include <algorithm>

#include "platform/gpu/Math.h"
#include "platform/raster/Raster.h"

namespace talvenia::gpudraw {

namespace {

constexpr gpu::Format kIndex16 = 101;
static_assert(gpu::rs::Count <= raster::kRenderStateCount);
static_assert(gpu::tss::Count == raster::kStageStateCount);
static_assert(gpu::ss::Count == raster::kSamplerStateCount);

raster::Surface View(gpu::Surface& s) {
    return {s.GetFormat(), static_cast<int>(s.Width()), static_cast<int>(s.Height()), s.Pitch(),
            s.Bits()};
}

class SoftwareRasteriser : public gpu::Rasteriser {
public:
    gpu::Result DrawPrimitiveUP(gpu::Device& device, gpu::Primitive type, std::uint32_t count,
                                const void* vertices, std::uint32_t stride) override {
        raster::Surface target, texture;
        raster::DrawState state;
        if (!Prepare(device, &target, &texture, &state))
            return gpu::kInvalidCall;
        return raster::DrawPrimitiveUP(target, state, static_cast<std::uint32_t>(type), count,
                                       vertices, stride, device.State().fvf);
    }

    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive type,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t count, const void* indices,
                                       gpu::Format indexFormat, const void* vertices,
                                       std::uint32_t stride) override {
        if (indexFormat != kIndex16)
            return gpu::kInvalidCall;
        raster::Surface target, texture;
        raster::DrawState state;
        if (!Prepare(device, &target, &texture, &state))
            return gpu::kInvalidCall;
        return raster::DrawIndexedPrimitiveUP(
            target, state, static_cast<std::uint32_t>(type), minIndex, vertexCount, count,
            static_cast<const std::uint16_t*>(indices), vertices, stride, device.State().fvf);
    }

private:
    static bool Prepare(gpu::Device& device, raster::Surface* target, raster::Surface* texture,
                        raster::DrawState* out) {
        gpu::Surface* rt = device.RenderTarget();
        if (rt == nullptr)
            return false;
        *target = View(*rt);
        const gpu::DeviceState& st = device.State();
        std::copy(std::begin(st.render), std::end(st.render), out->renderState);
        std::copy(std::begin(st.stage[0]), std::end(st.stage[0]), out->stageState);
        std::copy(std::begin(st.sampler[0]), std::end(st.sampler[0]), out->samplerState);
        if (const gpu::TexturePtr& t = st.textures[0]; t && t->StoredLevels() > 0) {
            *texture = View(t->LevelSurface(0));
            out->texture = texture;
        }
        out->grey = st.pixelShader != nullptr;
        out->viewport = {st.viewport.x,      st.viewport.y,    st.viewport.width,
                         st.viewport.height, st.viewport.minZ, st.viewport.maxZ};
        if (st.fvf == raster::kFvfXyzDiffuseTex1) {
            const auto slot = [&](std::uint32_t t) { return st.transforms[gpu::TransformSlot(t)]; };
            const gpu::Matrix m =
                gpu::MatrixMultiply(gpu::MatrixMultiply(slot(gpu::ts::World), slot(gpu::ts::View)),
                                    slot(gpu::ts::Projection));
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    out->transform[r][c] = m(r, c);
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<gpu::Rasteriser> CreateSoftwareRasteriser() {
    return std::make_unique<SoftwareRasteriser>();
}

}  // namespace talvenia::gpudraw
