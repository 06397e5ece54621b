#include "engine/draw2d/BlendFunc.h"

#include "lib/report/Report.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

namespace GsBlendFunc {

namespace {

constexpr std::uint32_t kTrue = 1, kFalse = 0;
constexpr std::uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6,
                        kBlendDestColor = 9;
constexpr std::uint32_t kOpAdd = 1, kOpRevSubtract = 3;
constexpr std::uint32_t kCmpGreaterEqual = 7;
constexpr std::uint32_t kTopSelectArg1 = 2, kTopModulate = 4, kTopSubtract = 10;
constexpr std::uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2;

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
    s->SetRenderState(gpu::rs::AlphaFunc, kCmpGreaterEqual);
    return S_OK;
}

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

// Texture modulated by diffuse, colour and alpha.
HRESULT ModulateStage(IRenderStates* s, std::uint32_t stage, const CSourceLocation& where) {
    if (s == nullptr) {
        Report(where, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    SetStage(s, stage, kTopModulate, kArgTexture, kArgDiffuse, kTopModulate, kArgTexture,
             kArgDiffuse);
    return S_OK;
}

// The diffuse colour alone.
HRESULT DiffuseStage(IRenderStates* s, std::uint32_t stage, const CSourceLocation& where) {
    if (s == nullptr) {
        Report(where, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    SetStage(s, stage, kTopSelectArg1, kArgDiffuse, kArgCurrent, kTopSelectArg1, kArgDiffuse,
             kArgCurrent);
    return S_OK;
}

HRESULT PlainDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint16_t alpha) {
    *out = (static_cast<std::uint32_t>(alpha & 0xFF) << 24) | (std::uint32_t{r} << 16) |
           (std::uint32_t{g} << 8) | b;
    return S_OK;
}

constexpr RenderStates kNormal{kTrue, kBlendSrcAlpha, kBlendInvSrcAlpha, kOpAdd};
constexpr RenderStates kAdd{kTrue, kBlendSrcAlpha, kBlendOne, kOpAdd};
constexpr RenderStates kSub{kTrue, kBlendSrcAlpha, kBlendOne, kOpRevSubtract};
constexpr RenderStates kMulti{kTrue, kBlendDestColor, kBlendZero, kOpAdd};
constexpr RenderStates kAlphaKey{kFalse, kBlendSrcAlpha, kBlendInvSrcAlpha, kOpAdd};

}  // namespace

void CDeviceStates::SetRenderState(std::uint32_t state, std::uint32_t value) {
    device_->SetRenderState(state, value);
}

void CDeviceStates::SetTextureStageState(std::uint32_t stage, std::uint32_t type,
                                         std::uint32_t value) {
    device_->SetTextureStageState(stage, type, value);
}

HRESULT Normal::ApplyRenderState(IRenderStates* s, std::uint8_t) {
    return SetBlendStates(s, kNormal, 1, SRCLOC);
}
HRESULT Normal::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    return ModulateStage(s, stage, SRCLOC);
}
HRESULT Normal::ApplyTextureStageAlt(IRenderStates* s, std::uint32_t stage) {
    return DiffuseStage(s, stage, SRCLOC);
}
HRESULT Normal::MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint16_t alpha) {
    return PlainDiffuse(out, r, g, b, alpha);
}

HRESULT Add::ApplyRenderState(IRenderStates* s, std::uint8_t) {
    return SetBlendStates(s, kAdd, 1, SRCLOC);
}
HRESULT Add::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    return ModulateStage(s, stage, SRCLOC);
}
HRESULT Add::ApplyTextureStageAlt(IRenderStates* s, std::uint32_t stage) {
    return DiffuseStage(s, stage, SRCLOC);
}
HRESULT Add::MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint16_t alpha) {
    return PlainDiffuse(out, r, g, b, alpha);
}

HRESULT Sub::ApplyRenderState(IRenderStates* s, std::uint8_t) {
    return SetBlendStates(s, kSub, 1, SRCLOC);
}
HRESULT Sub::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    return ModulateStage(s, stage, SRCLOC);
}
HRESULT Sub::ApplyTextureStageAlt(IRenderStates* s, std::uint32_t stage) {
    return DiffuseStage(s, stage, SRCLOC);
}
HRESULT Sub::MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::uint16_t alpha) {
    return PlainDiffuse(out, r, g, b, alpha);
}

HRESULT Multi::ApplyRenderState(IRenderStates* s, std::uint8_t) {
    return SetBlendStates(s, kMulti, 1, SRCLOC);
}
HRESULT Multi::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    return ModulateStage(s, stage, SRCLOC);
}
HRESULT Multi::ApplyTextureStageAlt(IRenderStates* s, std::uint32_t stage) {
    return DiffuseStage(s, stage, SRCLOC);
}
// Fades towards white as the opacity falls: white leaves the destination
// unchanged under multiplication.
HRESULT Multi::MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint16_t alpha) {
    const std::uint32_t e = (alpha ^ 0xFFu) & 0xFFFFu;
    auto fade = [e](std::uint32_t c) { return (c + ((255 - c) * e) / 255) & 0xFF; };
    *out = 0xFF000000u | (fade(r) << 16) | (fade(g) << 8) | fade(b);
    return S_OK;
}

HRESULT AlphaKey::ApplyRenderState(IRenderStates* s, std::uint8_t alphaRef) {
    return SetBlendStates(s, kAlphaKey, alphaRef, SRCLOC);
}
HRESULT AlphaKey::ApplyTextureStage(IRenderStates* s, std::uint32_t stage) {
    return ModulateStage(s, stage, SRCLOC);
}
HRESULT AlphaKey::ApplyTextureStageAlt(IRenderStates* s, std::uint32_t stage) {
    return DiffuseStage(s, stage, SRCLOC);
}
HRESULT AlphaKey::MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              std::uint16_t) {
    return PlainDiffuse(out, r, g, b, 0xFF);
}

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
    SetStage(s, stage, kTopSubtract, kArgDiffuse, colorArg2, kTopModulate, kArgDiffuse, alphaArg2);
}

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

HRESULT Negative::MakeDiffuse(std::uint32_t* out, std::uint8_t, std::uint8_t, std::uint8_t,
                              std::uint16_t alpha) {
    return PlainDiffuse(out, 0xFF, 0xFF, 0xFF, alpha);
}

namespace {
CBlendFunc<Normal> g_normal;
CBlendFunc<Add> g_add;
CBlendFunc<Sub> g_sub;
CBlendFunc<Multi> g_multi;
CBlendFunc<AlphaKey> g_alphaKey;
}  // namespace

IBlendFuncBase* const BlendFuncTable[kBlendIndexCount] = {&g_normal, &g_add,  &g_sub,     &g_multi,
                                                          nullptr,   nullptr, &g_alphaKey};

IBlendFuncBase* GetBlendFunc(std::uint32_t blendIndex) {
    if (blendIndex >= kBlendIndexCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return BlendFuncTable[blendIndex];
}

}  // namespace GsBlendFunc

}  // namespace talvenia::engine
