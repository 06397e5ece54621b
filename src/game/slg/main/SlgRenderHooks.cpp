/*
 * Hands out the object that the map's scene render, bloom and device hooks go through: the one
 * installed in the main state, or the built-in renderer when none is set. The pointer is looked up
 * on each call, so a replacement counts from the next lookup and must outlive its installation,
 * since only its address is kept.
 */
#include "game/slg/main/SlgRenderHooks.h"

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/main/SlgTaskBase.h"
#include "game/slg/main/SlgMainState.h"

namespace talvenia::game::slg {

namespace {

// The renderer's own: the scene prepared and bracketed with the quad
// drawer, the bloom over the start-up's two textures (skipped without
// them), and the device-reset hooks on the works' hidden flag.
class CSceneRender final : public ISlgRenderUtilities {
public:
    HRESULT BeginScene(engine::CRenderScene* scene) override {
        // A failed prepare returns before SLGBeginScene is reached.
        if (const HRESULT hr = engine::SLGPrepareSceneRender(scene); Failed(hr))
            return hr;
        return engine::SLGBeginScene(nullptr);
    }
    HRESULT EndScene(engine::CRenderScene*) override { return engine::SLGEndScene(nullptr); }
    HRESULT RenderBloom(std::uint32_t blur, std::uint32_t power, std::uint32_t shade) override {
        // One missing texture is enough to skip the pass, and the skip counts as success.
        if (engine::g_BloomTexture0 == nullptr || engine::g_BloomTexture1 == nullptr)
            return S_OK;
        return engine::SLGRenderBloom(g_Graphics.GetDevicePointer(), engine::g_BloomTexture0,
                                      engine::g_BloomTexture1, blur, power, shade);
    }
    bool SuspendHook(engine::CTaskInfo* node) override {
        // A work of another class gives a null cast and is left alone; the hook still answers
        // true.
        if (auto* work = dynamic_cast<CWork_SlgCommon*>(node->GetWork()))
            work->HideForDeviceLoss(node);
        return true;
    }
    bool RestoreHook(engine::CTaskInfo* node) override {
        if (auto* work = dynamic_cast<CWork_SlgCommon*>(node->GetWork()))
            work->ShowAfterDeviceRestore(node);
        return true;
    }
};

CSceneRender g_renderer;

}  // namespace

void SetSlgRenderUtilities(ISlgRenderUtilities* utilities) {
    SlgMainState().renderUtilities = utilities;
}

ISlgRenderUtilities& SlgRenderUtilities() {
    ISlgRenderUtilities* utilities = SlgMainState().renderUtilities;
    return utilities != nullptr ? *utilities : g_renderer;
}

}  // namespace talvenia::game::slg
