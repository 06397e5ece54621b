/*
 * Turns each blend mode into device states and a vertex colour. The five modes of one shape share
 * the CBlendMode template and differ in their row of kModes, which gives the blend states, the
 * source of the alpha reference and the diffuse rule; Negative has its own functions because its
 * texture stage subtracts. States go out through IRenderStates, and a null sink is reported before
 * anything is written. Drawing code reaches a mode by number through GetBlendFunc, whose functors
 * wrap the device and forward to these static functions.
 */
#include "engine/draw2d/BlendFunc.h"

#include "lib/report/Report.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

namespace GsBlendFunc {

namespace {

// These numbers equal the values of the Direct3D 9 enumerations and go to the device as they are,
// so they can't be renumbered.
constexpr std::uint32_t kTrue = 1, kFalse = 0;
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6,
                        kBlendDestColor = 9;
constexpr std::uint32_t kOpAdd = 1, kOpRevSubtract = 3;
constexpr std::uint32_t kCmpGreaterEqual = 7;
constexpr std::uint32_t kTopSelectArg1 = 2, kTopModulate = 4, kTopSubtract = 10;
constexpr std::uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2;

// Written to the device in the order enable, source, destination, operation. The factors of a row
// with blending disabled are still set, though they have no effect on its pixels.
struct RenderStates {
    std::uint32_t blendEnable, src, dest, op;
};

// The seven states in the order every mode but Negative sets them.
HRESULT SetBlendStates(IRenderStates* s, const RenderStates& r, std::uint32_t alphaRef,
                       const CSourceLocation& where) {
    if (s == nullptr) {
        Report(where, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    s->SetRenderState(gpu::rs::AlphaBlendEnable, r.blendEnable);
    s->SetRenderState(gpu::rs::SrcBlend, r.src);
    s->SetRenderState(gpu::rs::DestBlend, r.dest);
    s->SetRenderState(gpu::rs::BlendOp, r.op);
    s->SetRenderState(gpu::rs::AlphaTestEnable, kTrue);
    s->SetRenderState(gpu::rs::AlphaRef, alphaRef);
    // A pixel passes when its alpha is at least the reference. With reference 1, alpha 0 is
    // dropped and alpha 1 is drawn, so fully transparent texels never reach the blender.
    s->SetRenderState(gpu::rs::AlphaFunc, kCmpGreaterEqual);
    return S_OK;
}

// Colour and alpha are separate operations of the same stage; Negative needs this split, since it
// subtracts colours but multiplies alphas.
void SetStage(IRenderStates* s, std::uint32_t stage, std::uint32_t colorOp, std::uint32_t colorArg1,
              std::uint32_t colorArg2, std::uint32_t alphaOp, std::uint32_t alphaArg1,
              std::uint32_t alphaArg2) {
    s->SetTextureStageState(stage, gpu::tss::ColorOp, colorOp);
    s->SetTextureStageState(stage, gpu::tss::ColorArg1, colorArg1);
    s->SetTextureStageState(stage, gpu::tss::ColorArg2, colorArg2);
    s->SetTextureStageState(stage, gpu::tss::AlphaOp, alphaOp);
    s->SetTextureStageState(stage, gpu::tss::AlphaArg1, alphaArg1);
    s->SetTextureStageState(stage, gpu::tss::AlphaArg2, alphaArg2);
}

// Colour and alpha of one stage both as op(arg1, arg2).
HRESULT SetSameStage(IRenderStates* s, std::uint32_t stage, std::uint32_t op, std::uint32_t arg1,
                     std::uint32_t arg2, const CSourceLocation& where) {
    // The location comes from the caller, so the report names the mode operation and not this
    // helper.
    if (s == nullptr) {
        Report(where, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    SetStage(s, stage, op, arg1, arg2, op, arg1, arg2);
    return S_OK;
}

// Packs 0xAARRGGBB: red 0x12, green 0x34, blue 0x56 and alpha 0x80 give 0x80123456. Only the low
// byte of alpha is kept, so 256 would become 0; opacities have to be limited to 255 beforehand.
HRESULT PlainDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint16_t alpha) {
    *out = (static_cast<std::uint32_t>(alpha & 0xFF) << 24) | (std::uint32_t{r} << 16) |
           (std::uint32_t{g} << 8) | b;
    return S_OK;
}

// How a mode turns the caller's colour and opacity into the diffuse colour.
enum class EDiffuse {
    Plain,   // the colour with the opacity as alpha
    // For the mode without blending: the alpha test alone decides whether a pixel is drawn, so the
    // caller's opacity must not shift the texture's alpha against the reference.
    Opaque,  // the colour, alpha 255
    // Fades towards white as the opacity falls: white leaves the
    // destination unchanged under multiplication.
    TowardsWhite,
};

// One row for each EBlendMode value, found by the enum's number. Rows and enumerators must
// therefore stay in the same order.
struct SModeTraits {
    RenderStates states;
    bool callerAlphaRef;  // else alpha reference 1
    EDiffuse diffuse;
};

// By EBlendMode.
constexpr SModeTraits kModes[] = {
    {{kTrue, kBlendSrcAlpha, kBlendInvSrcAlpha, kOpAdd}, false, EDiffuse::Plain},
    {{kTrue, kBlendSrcAlpha, kBlendOne, kOpAdd}, false, EDiffuse::Plain},
    {{kTrue, kBlendSrcAlpha, kBlendOne, kOpRevSubtract}, false, EDiffuse::Plain},
    {{kTrue, kBlendDestColor, kBlendZero, kOpAdd}, false, EDiffuse::TowardsWhite},
    {{kFalse, kBlendSrcAlpha, kBlendInvSrcAlpha, kOpAdd}, true, EDiffuse::Opaque},
};

}  // namespace

// device_ is used without a test. The functors pass this object on through Sink(), which yields
// null when there is no device, so the operations stop before they get here.
void CDeviceStates::SetRenderState(std::uint32_t state, std::uint32_t value) {
    (void)device_->SetRenderState(state, value);  // the modes' fixed states are all valid
}

void CDeviceStates::SetTextureStageState(std::uint32_t stage, std::uint32_t type,
                                         std::uint32_t value) {
    (void)device_->SetTextureStageState(stage, type, value);  // as above
}

template <EBlendMode M>
HRESULT CBlendMode<M>::ApplyRenderState(IRenderStates* s, std::uint8_t alphaRef) {
    // The row is picked at compile time. A caller's alpha reference counts only where
    // callerAlphaRef is set, which is the AlphaKey row; the others use 1.
    constexpr const SModeTraits& t = kModes[static_cast<int>(M)];
    return SetBlendStates(s, t.states, t.callerAlphaRef ? alphaRef : 1, SRCLOC);
}

template <EBlendMode M>
HRESULT CBlendMode<M>::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    // Texture modulated by diffuse, colour and alpha.
    return SetSameStage(s, stage, kTopModulate, kArgTexture, kArgDiffuse, SRCLOC);
}

// The second argument is there only to fill the stage, because selecting the first argument
// ignores it.
template <EBlendMode M>
HRESULT CBlendMode<M>::ApplyTextureStageAlt(IRenderStates* s, std::uint32_t stage) {
    // The diffuse colour alone.
    return SetSameStage(s, stage, kTopSelectArg1, kArgDiffuse, kArgCurrent, SRCLOC);
}

template <EBlendMode M>
HRESULT CBlendMode<M>::MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g,
                                   std::uint8_t b, std::uint16_t alpha) {
    constexpr EDiffuse rule = kModes[static_cast<int>(M)].diffuse;
    if constexpr (rule == EDiffuse::TowardsWhite) {
        // For opacities up to 255 the exclusive or equals 255 - alpha, the share of white to mix
        // in.
        const std::uint32_t e = (alpha ^ 0xFFu) & 0xFFFFu;
        // Colour 100 at opacity 155 has e = 100 and gives 100 + 155 * 100 / 255 = 160. Opacity 255
        // leaves the colour as it is, opacity 0 gives 255.
        auto fade = [e](std::uint32_t c) { return (c + ((255 - c) * e) / 255) & 0xFF; };
        *out = 0xFF000000u | (fade(r) << 16) | (fade(g) << 8) | fade(b);
        return S_OK;
    } else {
        return PlainDiffuse(out, r, g, b, rule == EDiffuse::Opaque ? 0xFF : alpha);
    }
}

// The template bodies exist only in this file and the header declares these instantiations extern,
// so a further mode needs its own line here or it won't link.
template struct CBlendMode<EBlendMode::Normal>;
template struct CBlendMode<EBlendMode::Add>;
template struct CBlendMode<EBlendMode::Sub>;
template struct CBlendMode<EBlendMode::Multi>;
template struct CBlendMode<EBlendMode::AlphaKey>;

// The resulting states are those of Normal, set in a different order.
void Negative::ApplyRenderStateInner(IRenderStates* s) {
    s->SetRenderState(gpu::rs::AlphaBlendEnable, kTrue);
    s->SetRenderState(gpu::rs::BlendOp, kOpAdd);
    s->SetRenderState(gpu::rs::SrcBlend, kBlendSrcAlpha);
    s->SetRenderState(gpu::rs::DestBlend, kBlendInvSrcAlpha);
    s->SetRenderState(gpu::rs::AlphaTestEnable, kTrue);
    s->SetRenderState(gpu::rs::AlphaRef, 1);
    s->SetRenderState(gpu::rs::AlphaFunc, kCmpGreaterEqual);
}

void Negative::ApplyTextureStageInner(IRenderStates* s, std::uint32_t stage,
                                      std::uint32_t colorArg2, std::uint32_t alphaArg2) {
    // Colour is diffuse minus colorArg2, so with white diffuse a texel of 0.25 comes out as 0.75.
    // Alpha is the product of both arguments.
    SetStage(s, stage, kTopSubtract, kArgDiffuse, colorArg2, kTopModulate, kArgDiffuse, alphaArg2);
}

// The caller's alpha reference has no effect; the inner function fixes it at 1.
HRESULT Negative::ApplyRenderState(IRenderStates* s, std::uint8_t) {
    if (s == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    ApplyRenderStateInner(s);
    return S_OK;
}

HRESULT Negative::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    if (s == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    ApplyTextureStageInner(s, stage, kArgTexture, kArgTexture);
    return S_OK;
}

// The caller's colour is ignored: the stage subtracts from the diffuse colour, and only white
// gives a true inversion.
HRESULT Negative::MakeDiffuse(std::uint32_t* out, std::uint8_t, std::uint8_t, std::uint8_t,
                              std::uint16_t alpha) {
    return PlainDiffuse(out, 0xFF, 0xFF, 0xFF, alpha);
}

namespace {
// The functors hold no data, so one instance of each serves all draws.
CBlendFunc<Normal> g_normal;
CBlendFunc<Add> g_add;
CBlendFunc<Sub> g_sub;
CBlendFunc<Multi> g_multi;
CBlendFunc<AlphaKey> g_alphaKey;
}  // namespace

// The position is the blend index, not the EBlendMode value: AlphaKey is 4 in the enum but 6 here.
IBlendFuncBase* const BlendFuncTable[kBlendIndexCount] = {&g_normal, &g_add,  &g_sub,     &g_multi,
                                                          nullptr,   nullptr, &g_alphaKey};

// A valid index can still yield null, and without a report, so callers have to test the result
// before using it.
IBlendFuncBase* GetBlendFunc(std::uint32_t blendIndex) {
    if (blendIndex >= kBlendIndexCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return BlendFuncTable[blendIndex];
}

}  // namespace GsBlendFunc

}  // namespace talvenia::engine
