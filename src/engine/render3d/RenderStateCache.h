#pragma once
// The render-state cache of the 3D drawing: one record of the render
// states, textures, texture-stage states and material the device holds, so
// that a state set to its current value makes no device call. A shared
// state block, applied before and captured after each 3D draw, keeps the
// device and the cache in step although 2D drawing in between changes the
// device behind the cache's back. Main thread only.
#include <cstdint>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Types.h"

namespace talvenia::engine {

// Numbers the cache takes.
constexpr std::uint32_t kFirstCachedRenderState = 7;
constexpr std::uint32_t kLastCachedRenderState = 209;
constexpr std::uint32_t kCachedStages = 8;
constexpr std::uint32_t kLastCachedStageState = 32;

gpu::Device* GetD3DDevice();
HRESULT InitRenderStateCache(const gpu::Caps* caps, gpu::Device* device);
HRESULT ReadDeviceStates();
// -1 without a device or outside 7..209.
std::uint32_t GetRenderStateCached(std::uint32_t state);
HRESULT SetRenderStateCached(std::uint32_t state, std::uint32_t value);
HRESULT SetTextureCached(std::uint32_t stage, const gpu::TexturePtr& texture);
HRESULT SetTextureStageStateCached(std::uint32_t stage, std::uint32_t type, std::uint32_t value);
// None: the default material.
HRESULT SetMaterialCached(const gpu::Material* material);
HRESULT ApplyStateBlock();
HRESULT CaptureStateBlock();
void ReleaseSharedStateBlock();
// Forgets the device and the block: the state before any 3D screen.
void ResetRenderStateCache();

// The fog record of a render scene.
class CFogState {
public:
    void SetDevice(gpu::Device* device) { device_ = device; }
    void SetRange(float a, float b);
    void SetColour(std::uint32_t argb) { colour_ = argb; }
    HRESULT SetFogEnable(bool on, bool vertexFog);
    HRESULT Apply();

    std::uint32_t Colour() const { return colour_; }
    std::uint32_t Mode() const { return mode_; }
    float Start() const { return start_; }
    float End() const { return end_; }
    float Density() const { return density_; }
    void SetMode(std::uint32_t mode) { mode_ = mode; }

private:
    gpu::Device* device_ = nullptr;
    bool vertexFog_ = true;
    std::uint32_t colour_ = 0xFFFFFFFF;
    std::uint32_t mode_ = 3;
    float start_ = 1000.0f, end_ = 1200.0f, density_ = 1.0f;
};

}  // namespace talvenia::engine
