/*
 * Puts the device into the state for one screen quad. It first writes everything the modes have in
 * common, then the switch adds the blend factors or overrides single entries. That order matters:
 * subtract, multiply, factor and the opaque copy replace values set just before.
 */
#include "engine/draw2d/KelRenderState.h"

namespace talvenia::engine {

namespace {

// Equal to the Direct3D 9 enumeration values.
constexpr std::uint32_t kBlendSrcColor = 3, kBlendOpRevSubtract = 3, kTopBlendTextureAlpha = 13;

struct SState {
    std::uint32_t state, value;
};

void SetRender(gpu::Device* d, std::uint32_t state, std::uint32_t value) {
    d->SetRenderState(state, value);
}
// Only stage 0 is written; the quads use a single texture.
void SetStage(gpu::Device* d, std::uint32_t type, std::uint32_t value) {
    d->SetTextureStageState(0, type, value);
}

}  // namespace

void KelRenderStateBlend(gpu::Device* device, const gpu::Texture* texture,
                         const std::int32_t* mode) {
    (void)texture;  // the states are the same with or without one
    if (device == nullptr)
        return;
    using namespace gpu;
    // Each call writes the full set, so an override from the previous quad, such as the
    // subtracting operation, does not carry over. The alpha test with reference 0 and "greater"
    // drops only pixels of alpha 0.
    static constexpr SState kCommon[] = {
        {rs::Clipping, 1},
        {rs::Lighting, 0},
        {rs::ShadeMode, rsv::ShadeGouraud},
        {rs::ZEnable, rsv::ZFalse},
        {rs::ZWriteEnable, 0},
        {rs::ZFunc, rsv::CmpAlways},
        {rs::CullMode, rsv::CullNone},
        {rs::BlendOp, rsv::BlendOpAdd},
        {rs::AlphaBlendEnable, 1},
        {rs::AlphaTestEnable, 1},
        {rs::AlphaRef, 0},
        {rs::AlphaFunc, rsv::CmpGreater},
    };
    for (const SState& s : kCommon)
        SetRender(device, s.state, s.value);
    device->SetSamplerState(0, ss::MagFilter, filter::Linear);
    device->SetSamplerState(0, ss::MinFilter, filter::Linear);
    SetStage(device, tss::ColorOp, top::Modulate);
    SetStage(device, tss::ColorArg1, ta::Texture);
    SetStage(device, tss::ColorArg2, ta::Diffuse);
    SetStage(device, tss::AlphaOp, top::Modulate);
    SetStage(device, tss::AlphaArg1, ta::Texture);
    SetStage(device, tss::AlphaArg2, ta::Diffuse);
    switch (mode ? *mode : kKelBlendAlpha) {
        case kKelBlendAlpha:
            SetRender(device, rs::SrcBlend, rsv::BlendSrcAlpha);
            SetRender(device, rs::DestBlend, rsv::BlendInvSrcAlpha);
            break;
        case kKelBlendAdd:
            SetRender(device, rs::SrcBlend, rsv::BlendSrcAlpha);
            SetRender(device, rs::DestBlend, rsv::BlendOne);
            break;
        case kKelBlendSubtract:
            SetRender(device, rs::SrcBlend, rsv::BlendSrcAlpha);
            SetRender(device, rs::DestBlend, rsv::BlendOne);
            // Replaces the addition from the common table; without it this mode would equal
            // kKelBlendAdd.
            SetRender(device, rs::BlendOp, kBlendOpRevSubtract);
            break;
        // The stage mixes texture and white by texture alpha: a texel of 0.2 with alpha 0.5 gives
        // 0.2 * 0.5 + 1 * 0.5 = 0.6, which scales the destination. The vertex colour does not
        // enter the colour here.
        case kKelBlendMultiply:
            SetRender(device, rs::SrcBlend, rsv::BlendZero);
            SetRender(device, rs::DestBlend, kBlendSrcColor);
            SetRender(device, rs::TextureFactor, 0xFFFFFFFFu);
            SetStage(device, tss::ColorArg2, ta::TFactor);
            SetStage(device, tss::ColorOp, kTopBlendTextureAlpha);
            break;
        // The texture factor itself is not set here, so the caller has to set it before drawing;
        // after a multiply quad it is white.
        case kKelBlendFactor:
            SetStage(device, tss::ColorArg1, ta::TFactor);
            SetStage(device, tss::ColorOp, top::SelectArg1);
            SetStage(device, tss::AlphaArg2, ta::TFactor);
            break;
        // With the alpha test off as well, transparent texels overwrite the destination too.
        default:
            SetRender(device, rs::SrcBlend, rsv::BlendOne);
            SetRender(device, rs::DestBlend, rsv::BlendZero);
            SetRender(device, rs::AlphaBlendEnable, 0);
            SetRender(device, rs::AlphaTestEnable, 0);
            break;
    }
}

}  // namespace talvenia::engine
