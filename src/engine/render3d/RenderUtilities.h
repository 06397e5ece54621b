#pragma once
// What the screens call around a 3D scene: the scene bracket of the
// strategy map's display tasks, the sampler filters, the preparation of the
// device for a scene, the bloom post-process over two 256x256 render-target
// textures, the direction-input strength, the child notification and the
// device-reset hooks of the display tasks, and the one pending device
// callback of the renderer.
#include <cstdint>
#include <functional>

#include "lib/base/HResult.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {

class CGraphics;
class CRenderScene;
class CTaskInfo;
class CVTexture;

// The work argument is not used. Begin: the global quad drawer on the
// device, then the scene; End: the scene ended, then the drawer.
HRESULT SLGBeginScene(void* work);
HRESULT SLGEndScene(void* work);

// Sampler 0: linear when asked (and the device has it), else the settings'
// filter when configured, else point. Always 0.
HRESULT SLGSetLinerFiler(gpu::Device* device, bool linear, bool configured);
// Samplers 0 and 1 with mip-mapping on and the settings' filter.
HRESULT SLGSetDefaultFilter();
// The 800x600 viewport, the default states and filters; then the scene (if
// any) binds the device.
HRESULT SLGPrepareSceneRender(CRenderScene* scene);

// The bloom textures, made once at start-up and kept for the whole run.
constexpr std::uint32_t kBloomTextureSize = 256;
// The widest blur: each step costs four passes over the bloom texture.
constexpr std::uint32_t kMaxBloomRadius = 8;
extern CVTexture* g_BloomTexture0;
extern CVTexture* g_BloomTexture1;
// Both slots must be empty; each texture is filled with opaque black.
HRESULT SLGCreateBloomTextures(CGraphics* graphics, CVTexture** texture0, CVTexture** texture1);
// Drawn outside a device scene: the screen reduced into a, squared,
// blurred by radius + 1 texel offsets each way (radius at most
// kMaxBloomRadius), doubled, then a laid over
// the screen with the base alpha and b added with the add alpha (low bytes
// count). 1 on success.
HRESULT SLGRenderBloom(gpu::Device* device, CVTexture* a, CVTexture* b, std::uint32_t radius,
                       std::uint32_t addAlpha, std::uint32_t baseAlpha);
// The 800x600 screen stretched, unfiltered, into (0, 0, size, size) of level 0.
HRESULT CopyBackBuffer(gpu::Device* device, CVTexture* texture, std::uint32_t size);
struct SRenderTargetSize {
    std::uint32_t width = 0, height = 0;
};
// Render target := level 0 of the texture (or the surface) with a viewport
// of the size at the current origin, then a scene begun; with endScene the
// current scene is ended first.
HRESULT SetRenderTargetForTexture(gpu::Device* device, CVTexture* texture,
                                  const SRenderTargetSize& size, bool endScene);
HRESULT SetRenderTargetForSurface(gpu::Device* device, const gpu::SurfacePtr& surface,
                                  const SRenderTargetSize& size, bool endScene);

// The strength (0..1) of one direction bit: the analogue value of the
// input when it has one (below 32 releases the bit), else whether the bit
// is set in the word. The word is written back.
float SLGGetDirectionStrength(std::uint32_t* buttons, std::uint32_t bit);

// The record of task message 13 a display task sends its parent.
struct SSLGChildNotify {
    CTaskInfo* sender = nullptr;
    std::uint32_t code = 0;
    std::uintptr_t value1 = 0;
    std::uintptr_t value2 = 0;
};
// The parent's answer; 0 without a parent.
HRESULT PostChildNotify(CTaskInfo* node, std::uint32_t code, std::uintptr_t value1,
                        std::uintptr_t value2);

// The suspended mark of a display task's work, set and cleared by the
// device-reset hooks; the works derive from it.
class CSLGSuspendMark {
public:
    virtual ~CSLGSuspendMark() = default;
    bool suspended = false;
};
// Before a reset: a drawn node stops drawing and its work is marked.
// After: a marked node moves and draws again. Both true.
bool SLGTaskSuspendHook(CTaskInfo* node);
bool SLGTaskRestoreHook(CTaskInfo* node);

// Calls and clears the one pending device callback.
void SetPendingDeviceCallback(std::function<void()> callback);
void RunPendingDeviceCallback();

}  // namespace talvenia::engine
