#pragma once
// Blend modes of the 2D draws, by blend index: 0 Normal, 1 Add, 2 Sub, 3
// Multi, 4 none, 5 Negative (wide pictures only), 6 AlphaKey. Each mode is
// a set of render states, texture-stage states and a rule that turns a
// caller's colour and opacity into the vertex diffuse colour.
//
// The mode operations write through IRenderStates, so that the exact order
// of states can be checked; CDeviceStates forwards to the device. A null
// sink is refused with "error" and E_INVALIDARG, and nothing is set.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::gpu {
class Device;
}  // namespace talvenia::gpu

namespace talvenia::engine {

namespace GsBlendFunc {

class IRenderStates {
public:
    virtual void SetRenderState(std::uint32_t state, std::uint32_t value) = 0;
    virtual void SetTextureStageState(std::uint32_t stage, std::uint32_t type,
                                      std::uint32_t value) = 0;

protected:
    ~IRenderStates() = default;
};

// The device's own states; results of the device calls are not examined.
class CDeviceStates final : public IRenderStates {
public:
    explicit CDeviceStates(gpu::Device* device) : device_(device) {}
    void SetRenderState(std::uint32_t state, std::uint32_t value) override;
    void SetTextureStageState(std::uint32_t stage, std::uint32_t type,
                              std::uint32_t value) override;
    // Null when there is no device, for the operations' null test.
    IRenderStates* Sink() { return device_ ? this : nullptr; }

private:
    gpu::Device* device_;
};

// The modes of one shape: their own blend states, the texture modulated by
// the diffuse colour (the diffuse alone untextured) and a diffuse rule.
enum class EBlendMode { Normal, Add, Sub, Multi, AlphaKey };

// A mode's textured operations (render states, stage states, diffuse) and
// its untextured ones (Alt).
template <EBlendMode M>
struct CBlendMode {
    static HRESULT ApplyRenderState(IRenderStates* states, std::uint8_t alphaRef);
    static HRESULT ApplyTextureStage(IRenderStates* states, std::uint32_t stage);
    static HRESULT MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                               std::uint16_t alpha);
    static HRESULT ApplyRenderStateAlt(IRenderStates* states, std::uint8_t alphaRef) {
        return ApplyRenderState(states, alphaRef);
    }
    static HRESULT ApplyTextureStageAlt(IRenderStates* states, std::uint32_t stage);
    static HRESULT MakeDiffuseAlt(std::uint32_t* out, std::uint8_t r, std::uint8_t g,
                                  std::uint8_t b, std::uint16_t alpha) {
        return MakeDiffuse(out, r, g, b, alpha);
    }
};

// Instantiated once, in BlendFunc.cpp.
extern template struct CBlendMode<EBlendMode::Normal>;
extern template struct CBlendMode<EBlendMode::Add>;
extern template struct CBlendMode<EBlendMode::Sub>;
extern template struct CBlendMode<EBlendMode::Multi>;
extern template struct CBlendMode<EBlendMode::AlphaKey>;

using Normal = CBlendMode<EBlendMode::Normal>;
using Add = CBlendMode<EBlendMode::Add>;
using Sub = CBlendMode<EBlendMode::Sub>;
using Multi = CBlendMode<EBlendMode::Multi>;
using AlphaKey = CBlendMode<EBlendMode::AlphaKey>;

// Inverted colours: white diffuse minus the texture, the texture's alpha
// scaled by the opacity. Textured drawing only.
struct Negative {
    static HRESULT ApplyRenderState(IRenderStates* states, std::uint8_t alphaRef);
    static HRESULT ApplyTextureStage(IRenderStates* states, std::uint32_t stage);
    static HRESULT MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                               std::uint16_t alpha);
    // Without the null test; colorArg2 and alphaArg2 are the second
    // arguments of the stage (the public operation passes the texture).
    static void ApplyRenderStateInner(IRenderStates* states);
    static void ApplyTextureStageInner(IRenderStates* states, std::uint32_t stage,
                                       std::uint32_t colorArg2, std::uint32_t alphaArg2);
};

// The functor interface; instances live for the whole run.
class IBlendFuncBase {
public:
    virtual HRESULT ApplyRenderState(gpu::Device* device, std::uint8_t alphaRef) = 0;
    virtual HRESULT ApplyTextureStage(gpu::Device* device, std::uint32_t stage) = 0;
    virtual HRESULT MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                std::uint16_t alpha) = 0;
    virtual HRESULT ApplyRenderStateAlt(gpu::Device* device, std::uint8_t alphaRef) = 0;
    virtual HRESULT ApplyTextureStageAlt(gpu::Device* device, std::uint32_t stage) = 0;
    virtual HRESULT MakeDiffuseAlt(std::uint32_t* out, std::uint8_t r, std::uint8_t g,
                                   std::uint8_t b, std::uint16_t alpha) = 0;

protected:
    ~IBlendFuncBase() = default;
};

template <class Mode>
class CBlendFunc final : public IBlendFuncBase {
public:
    HRESULT ApplyRenderState(gpu::Device* device, std::uint8_t alphaRef) override {
        CDeviceStates s(device);
        return Mode::ApplyRenderState(s.Sink(), alphaRef);
    }
    HRESULT ApplyTextureStage(gpu::Device* device, std::uint32_t stage) override {
        CDeviceStates s(device);
        return Mode::ApplyTextureStage(s.Sink(), stage);
    }
    HRESULT MakeDiffuse(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint16_t alpha) override {
        return Mode::MakeDiffuse(out, r, g, b, alpha);
    }
    HRESULT ApplyRenderStateAlt(gpu::Device* device, std::uint8_t alphaRef) override {
        CDeviceStates s(device);
        return Mode::ApplyRenderStateAlt(s.Sink(), alphaRef);
    }
    HRESULT ApplyTextureStageAlt(gpu::Device* device, std::uint32_t stage) override {
        CDeviceStates s(device);
        return Mode::ApplyTextureStageAlt(s.Sink(), stage);
    }
    HRESULT MakeDiffuseAlt(std::uint32_t* out, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint16_t alpha) override {
        return Mode::MakeDiffuseAlt(out, r, g, b, alpha);
    }
};

constexpr std::uint32_t kBlendIndexCount = 7;

// By blend index; entries 4 and 5 are null.
extern IBlendFuncBase* const BlendFuncTable[kBlendIndexCount];

// The table's entry; null for 4 and 5, null with an "error" report for 7
// and above.
IBlendFuncBase* GetBlendFunc(std::uint32_t blendIndex);

// A mode's vertex colour for a 0xBBGGRR colour and an opacity.
template <class Mode>
std::uint32_t Diffuse(std::uint32_t colour, std::uint8_t opacity) {
    std::uint32_t out = 0;
    // A colour rule cannot fail.
    (void)Mode::MakeDiffuse(&out, static_cast<std::uint8_t>(colour),
                            static_cast<std::uint8_t>(colour >> 8),
                            static_cast<std::uint8_t>(colour >> 16), opacity);
    return out;
}

}  // namespace GsBlendFunc

}  // namespace talvenia::engine
