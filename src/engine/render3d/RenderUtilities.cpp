#include "engine/render3d/RenderUtilities.h"

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderScene.h"
#include "engine/task/TaskServices.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

std::function<void()>& PendingCallback() {
    static std::function<void()> callback;
    return callback;
}

}  // namespace

HRESULT SLGSetDefaultFilter() {
    for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
        const HRESULT hr = g_Graphics.SetMipmapEnable(sampler, true);
        if (Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("g_Graphics.SetMipmapEnable() の実行に失敗。"));
            ReportHResultError(SRCLOC, hr);
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
        (void)g_Graphics.ApplyTextureFilter(sampler);  // the settings' filter, as far as it goes
    }
    return S_OK;
}

HRESULT SLGPrepareSceneRender(CRenderScene* scene) {
    (void)g_Graphics.ResetViewport();  // false only without a device
    g_Graphics.ApplyDefaultStateBlock();
    if (const HRESULT hr = SLGSetDefaultFilter(); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("SLGSetDefaultFilter() の実行に失敗。"));
        ReportHResultError(SRCLOC, hr);
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    if (scene == nullptr)
        return S_OK;
    return scene->SetupDeviceStates(&g_Graphics.GetCaps(), g_Graphics.GetDevicePointer());
}

void SetPendingDeviceCallback(std::function<void()> callback) {
    PendingCallback() = std::move(callback);
}

void RunPendingDeviceCallback() {
    std::function<void()> callback;
    callback.swap(PendingCallback());
    if (callback)
        callback();
}

}  // namespace talvenia::engine
