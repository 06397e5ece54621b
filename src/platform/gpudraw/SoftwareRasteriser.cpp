/*
 * Turns each draw call on the device into a call to the raster functions. Prepare snapshots the
 * device's current state into a raster::DrawState and fills a Views with the surface descriptors
 * that state points at; raster::Needs3D then decides between DrawPrimitive3D and the plain UP
 * functions. Both objects live on the draw method's stack and the class has no fields, so nothing
 * carries over from one draw to the next.
 */
#include "platform/gpudraw/SoftwareRasteriser.h"

#include <algorithm>

#include "platform/gpu/Math.h"
#include "platform/raster/Raster.h"

namespace talvenia::gpudraw {

namespace {

// The one index format accepted, because DrawIndexedPrimitiveUP reads the indices as 16-bit
// values.
constexpr gpu::Format kIndex16 = 101;
// Prepare copies whole state tables with std::copy, which checks no bounds. A device count that
// outgrows the raster one stops the build here instead of letting a copy run past DrawState.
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
        Views views;
        raster::DrawState state;
        if (!Prepare(device, &views, &state))
            return gpu::kInvalidCall;
        const std::uint32_t fvf = device.State().fvf;
        // DrawPrimitive3D serves both draw methods; without indices it gets a null index pointer
        // and a zero index range.
        if (raster::Needs3D(state, fvf))
            return raster::DrawPrimitive3D(views.target, state, static_cast<std::uint32_t>(type),
                                           count, nullptr, 0, 0, vertices, stride, fvf);
        return raster::DrawPrimitiveUP(views.target, state, static_cast<std::uint32_t>(type), count,
                                       vertices, stride, fvf);
    }

    gpu::Result DrawIndexedPrimitiveUP(gpu::Device& device, gpu::Primitive type,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::uint32_t count, const void* indices,
                                       gpu::Format indexFormat, const void* vertices,
                                       std::uint32_t stride) override {
        if (indexFormat != kIndex16)
            return gpu::kInvalidCall;
        Views views;
        raster::DrawState state;
        if (!Prepare(device, &views, &state))
            return gpu::kInvalidCall;
        const std::uint32_t fvf = device.State().fvf;
        const auto* index16 = static_cast<const std::uint16_t*>(indices);
        if (raster::Needs3D(state, fvf))
            return raster::DrawPrimitive3D(views.target, state, static_cast<std::uint32_t>(type),
                                           count, index16, minIndex, vertexCount, vertices, stride,
                                           fvf);
        return raster::DrawIndexedPrimitiveUP(views.target, state, static_cast<std::uint32_t>(type),
                                              minIndex, vertexCount, count, index16, vertices,
                                              stride, fvf);
    }

private:
    // What a draw state points at, kept for the draw.
    struct Views {
        // DrawState holds pointers to texture, texture1 and depth, so a Views must outlive the
        // raster call that uses its state.
        raster::Surface target, texture, texture1;
        raster::DepthBuffer depth;
    };

    static bool Prepare(gpu::Device& device, Views* views, raster::DrawState* out) {
        gpu::Surface* rt = device.RenderTarget();
        if (rt == nullptr)
            return false;
        views->target = View(*rt);
        raster::Surface* texture = &views->texture;
        const gpu::DeviceState& st = device.State();
        std::copy(std::begin(st.render), std::end(st.render), out->renderState);
        std::copy(std::begin(st.stage[0]), std::end(st.stage[0]), out->stageState);
        std::copy(std::begin(st.sampler[0]), std::end(st.sampler[0]), out->samplerState);
        // A texture with no stored levels counts as no texture, and out->texture keeps its initial
        // value. Testing StoredLevels first avoids asking for a level 0 that is not there.
        if (const gpu::TexturePtr& t = st.textures[0]; t && t->StoredLevels() > 0) {
            *texture = View(t->LevelSurface(0));
            out->texture = texture;
        }
        std::copy(std::begin(st.stage[1]), std::end(st.stage[1]), out->stageState1);
        std::copy(std::begin(st.sampler[1]), std::end(st.sampler[1]), out->samplerState1);
        if (const gpu::TexturePtr& t = st.textures[1]; t && t->StoredLevels() > 0) {
            views->texture1 = View(t->LevelSurface(0));
            out->texture1 = &views->texture1;
        }
        // The depth buffer is used only if it covers the whole target in both directions. An
        // 800x600 buffer with a 1024x768 target is left out, while a larger one is accepted.
        if (gpu::Surface* ds = device.DepthStencil();
            ds != nullptr && ds->Width() >= rt->Width() && ds->Height() >= rt->Height()) {
            views->depth = {ds->GetFormat(), static_cast<int>(ds->Width()),
                            static_cast<int>(ds->Height()), ds->Pitch(), ds->Bits()};
            out->depth = &views->depth;
        }
        // Only the presence of a pixel shader is passed on, not the shader itself.
        out->grey = st.pixelShader != nullptr;
        out->hidden = device.DrawsHidden();
        out->viewport = {st.viewport.x,      st.viewport.y,    st.viewport.width,
                         st.viewport.height, st.viewport.minZ, st.viewport.maxZ};
        // The matrices are filled only for untransformed positions; for other vertex formats both
        // keep their initial values.
        if ((st.fvf & gpu::fvf::PositionMask) == gpu::fvf::Xyz) {
            const auto slot = [&](std::uint32_t t) { return st.transforms[gpu::TransformSlot(t)]; };
            // The order matters, as matrix products do not commute: world, then view, then
            // projection. The product without projection is kept because worldView needs it on its
            // own.
            const gpu::Matrix wv = gpu::MatrixMultiply(slot(gpu::ts::World), slot(gpu::ts::View));
            const gpu::Matrix m = gpu::MatrixMultiply(wv, slot(gpu::ts::Projection));
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    out->transform[r][c] = m(r, c);
                    out->worldView[r][c] = wv(r, c);
                }
            }
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<gpu::Rasteriser> CreateSoftwareRasteriser() {
    return std::make_unique<SoftwareRasteriser>();
}

}  // namespace talvenia::gpudraw
