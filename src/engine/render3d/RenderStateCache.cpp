/*
 * Keeps a copy of the device's 3D state in one function-local record and passes a new value on
 * only when it differs from that copy. InitRenderStateCache has to come first: it stores the
 * device and its caps, creates the state block if there is none, and fills the copy through
 * ReadDeviceStates. Until then the setters return an error and touch nothing. Applying, capturing
 * or releasing the block on its own leaves the copied values as they are. CFogState stands apart,
 * with its own device pointer, and writes its render states straight to the device past the cache.
 */
#include "engine/render3d/RenderStateCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/gpu/States.h"

namespace talvenia::engine {

namespace {

// The texture-stage state types a stage has.
constexpr std::uint32_t kStageStates[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                          10, 11, 22, 23, 24, 26, 27, 28, 32};

struct SRenderStateCache {
    // Member by member: the implicit assignment of the texture array names a
    // reserved loop variable that the checks refuse.
    void Reset() {
        device = nullptr;
        block = nullptr;
        caps = gpu::Caps{};
        std::fill(std::begin(render), std::end(render), 0u);
        for (gpu::TexturePtr& t : textures)
            t = nullptr;
        for (auto& states : stage)
            std::fill(std::begin(states), std::end(states), 0u);
        material = gpu::Material{};
    }
    gpu::Device* device = nullptr;
    gpu::StateBlockPtr block;
    gpu::Caps caps{};
    std::uint32_t render[kLastCachedRenderState + 1]{};
    gpu::TexturePtr textures[kCachedStages];
    std::uint32_t stage[kCachedStages][kLastCachedStageState + 1]{};
    gpu::Material material{};
};

SRenderStateCache& Cache() {
    static SRenderStateCache cache;
    return cache;
}

const gpu::Material& DefaultCacheMaterial() {
    static const gpu::Material m = [] {
        gpu::Material d;
        d.diffuse = {1, 1, 1, 1};
        d.power = 1.0f;
        return d;
    }();
    return m;
}

// The caps may allow more stages than the arrays hold, or fewer: 16 gives 8, 2 gives 2. The read
// loops and the setters' range checks both go through this, so an accepted stage index fits the
// arrays.
std::uint32_t Limit(std::uint32_t capsLimit) {
    return capsLimit < kCachedStages ? capsLimit : kCachedStages;
}

// Render states are 32-bit integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000, not 1.
std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

}  // namespace

gpu::Device* GetD3DDevice() {
    return Cache().device;
}

// May be called again with the same device: the block is then kept and the states are read afresh.
// The old device has to be compared before it is overwritten, and the caps must be in place before
// ReadDeviceStates, which takes its stage limits from them.
HRESULT InitRenderStateCache(const gpu::Caps* caps, gpu::Device* device) {
    SRenderStateCache& c = Cache();
    if (caps == nullptr || device == nullptr)
        return gpu::kInvalidCall;
    // A block of another device (one since destroyed or reset) is no use here.
    if (c.device != device)
        c.block.reset();
    c.device = device;
    c.caps = *caps;
    if (!c.block) {
        const gpu::Result hr = device->CreateStateBlock(gpu::StateBlockType::All, &c.block);
        if (Failed(hr))
            return hr;
    }
    return ReadDeviceStates();
}

// Captures the device's present state into the block, applies it back, then reads it value by
// value into the cache. The first failure ends the reading and is returned; entries not yet
// reached keep their former values.
HRESULT ReadDeviceStates() {
    SRenderStateCache& c = Cache();
    if (c.device == nullptr || !c.block)
        return gpu::kInvalidCall;
    gpu::Result hr = c.block->Capture();
    if (Succeeded(hr))
        hr = c.block->Apply();
    for (std::uint32_t s = kFirstCachedRenderState; Succeeded(hr) && s <= kLastCachedRenderState;
         ++s)
        hr = c.device->GetRenderState(s, &c.render[s]);
    for (std::uint32_t i = 0; Succeeded(hr) && i < Limit(c.caps.maxSimultaneousTextures); ++i)
        hr = c.device->GetTexture(i, &c.textures[i]);
    for (std::uint32_t i = 0; Succeeded(hr) && i < Limit(c.caps.maxTextureBlendStages); ++i)
        for (std::uint32_t type : kStageStates)
            if (Succeeded(hr))
                hr = c.device->GetTextureStageState(i, type, &c.stage[i][type]);
    if (Succeeded(hr))
        hr = c.device->GetMaterial(&c.material);
    return hr;
}

std::uint32_t GetRenderStateCached(std::uint32_t state) {
    const SRenderStateCache& c = Cache();
    if (c.device == nullptr || state < kFirstCachedRenderState || state > kLastCachedRenderState)
        return 0xFFFFFFFF;
    return c.render[state];
}

HRESULT SetRenderStateCached(std::uint32_t state, std::uint32_t value) {
    SRenderStateCache& c = Cache();
    if (c.device == nullptr || state < kFirstCachedRenderState || state > kLastCachedRenderState)
        return gpu::kInvalidCall;
    // This shortcut relies on the cached value matching the device. A state changed directly on
    // the device would make it skip a call that is needed.
    if (c.render[state] == value)
        return S_OK;
    c.render[state] = value;
    c.device->SetRenderState(state, value);
    return S_OK;
}

HRESULT SetTextureCached(std::uint32_t stage, const gpu::TexturePtr& texture) {
    SRenderStateCache& c = Cache();
    if (c.device == nullptr || stage >= Limit(c.caps.maxSimultaneousTextures))
        return gpu::kInvalidCall;
    if (c.textures[stage] == texture)
        return S_OK;
    // The cache takes the texture only once the device has accepted it, so after a failure the
    // same call tries the device again.
    const gpu::Result hr = c.device->SetTexture(stage, texture);
    if (Succeeded(hr))
        c.textures[stage] = texture;
    return hr;
}

HRESULT SetTextureStageStateCached(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    SRenderStateCache& c = Cache();
    if (c.device == nullptr || type < 1 || type > kLastCachedStageState ||
        stage >= Limit(c.caps.maxTextureBlendStages))
        return gpu::kInvalidCall;
    if (c.stage[stage][type] == value)
        return S_OK;
    c.stage[stage][type] = value;
    c.device->SetTextureStageState(stage, type, value);
    return S_OK;
}

HRESULT SetMaterialCached(const gpu::Material* material) {
    SRenderStateCache& c = Cache();
    if (c.device == nullptr)
        return gpu::kInvalidCall;
    const gpu::Material& m = material != nullptr ? *material : DefaultCacheMaterial();
    if (m == c.material)
        return S_OK;
    c.material = m;
    c.device->SetMaterial(m);
    return S_OK;
}

// E_FAIL means there is no block: before InitRenderStateCache, or after a release or reset.
HRESULT ApplyStateBlock() {
    SRenderStateCache& c = Cache();
    return c.block ? c.block->Apply() : E_FAIL;
}

HRESULT CaptureStateBlock() {
    SRenderStateCache& c = Cache();
    return c.block ? c.block->Capture() : E_FAIL;
}

// The device and the cached values stay, so the setters go on working; the next
// InitRenderStateCache makes a new block.
void ReleaseSharedStateBlock() {
    Cache().block.reset();
}

void ResetRenderStateCache() {
    Cache().Reset();
}

// Takes the two distances in either order: (1200, 1000) stores start 1000 and end 1200.
void CFogState::SetRange(float a, float b) {
    start_ = a < b ? a : b;
    end_ = a < b ? b : a;
}

// vertexFog counts only when switching on, and is stored before Apply because Apply picks the
// vertex or the table mode state by it. Switching off ignores the argument and clears the mode
// state chosen last time. Fog is enabled last, once colour, range and mode are in place.
HRESULT CFogState::SetFogEnable(bool on, bool vertexFog) {
    if (device_ == nullptr)
        return E_FAIL;
    if (on) {
        vertexFog_ = vertexFog;
        const HRESULT hr = Apply();
        if (Failed(hr))
            return hr;
        device_->SetRenderState(gpu::rs::FogEnable, 1);
    } else {
        device_->SetRenderState(gpu::rs::FogEnable, 0);
        device_->SetRenderState(vertexFog_ ? gpu::rs::FogVertexMode : gpu::rs::FogTableMode, 0);
    }
    return S_OK;
}

// Sends the whole record without enabling fog. SetColour, SetRange and SetMode only store, so
// their changes reach the device through here.
HRESULT CFogState::Apply() {
    if (device_ == nullptr)
        return E_FAIL;
    device_->SetRenderState(gpu::rs::FogColor, colour_);
    device_->SetRenderState(gpu::rs::FogStart, FloatBits(start_));
    device_->SetRenderState(gpu::rs::FogEnd, FloatBits(end_));
    device_->SetRenderState(gpu::rs::FogDensity, FloatBits(density_));
    device_->SetRenderState(vertexFog_ ? gpu::rs::FogVertexMode : gpu::rs::FogTableMode, mode_);
    return S_OK;
}

}  // namespace talvenia::engine
