#include "game/slg/main/SlgRenderHooks.h"

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/main/SlgTaskBase.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

namespace {

void LogOnce(bool& logged, const char* line) {
    if (logged)
        return;
    logged = true;
    Report(SRCLOC, ReportLevel::Information, "%s", line);
}

class CPlainSceneRender final : public ISlgRenderUtilities {
public:
    HRESULT BeginScene(engine::CRenderScene* scene) override {
        LogOnce(sceneLogged_, "SLGBeginScene: not built yet, the map scene is drawn plainly");
        if (const HRESULT hr = engine::SLGPrepareSceneRender(scene); Failed(hr))
            return hr;
        return g_Graphics.BeginScene();
    }
    HRESULT EndScene(engine::CRenderScene*) override { return g_Graphics.EndScene(); }
    HRESULT RenderBloom(std::uint32_t, std::uint32_t, std::uint32_t) override {
        LogOnce(bloomLogged_, "SLGRenderBloom: not built yet, skipped");
        return S_OK;
    }
    bool SuspendHook(engine::CTaskInfo* node) override {
        if (auto* work = dynamic_cast<CWork_SlgCommon*>(node->GetWork()))
            work->HideForDeviceLoss(node);
        return true;
    }
    bool RestoreHook(engine::CTaskInfo* node) override {
        if (auto* work = dynamic_cast<CWork_SlgCommon*>(node->GetWork()))
            work->ShowAfterDeviceRestore(node);
        return true;
    }

private:
    bool sceneLogged_ = false;
    bool bloomLogged_ = false;
};

CPlainSceneRender g_plain;
ISlgRenderUtilities* g_utilities = &g_plain;

}  // namespace

void SetSlgRenderUtilities(ISlgRenderUtilities* utilities) {
    g_utilities = utilities != nullptr ? utilities : &g_plain;
}

ISlgRenderUtilities& SlgRenderUtilities() {
    return *g_utilities;
}

}  // namespace talvenia::game::slg
