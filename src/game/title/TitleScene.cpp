#include "game/title/TitleScene.h"

#include <algorithm>

#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"

namespace talvenia::game {

HRESULT CRenderScene::OpenFile(const char* archive, const char* name) {
    CloseFile();
    const HRESULT hr = OpenArchiveMember(&file_, archive, name, nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    open_ = true;
    return S_OK;
}

void CRenderScene::CloseFile() {
    (void)file_.Close();  // never fails
    open_ = false;
}

HRESULT CRenderScene::ReadObjects() {
    return open_ ? S_OK : HR_NOT_READY;
}

HRESULT CRenderScene::ReadSurfaceChunk() {
    return ReadObjects();
}

HRESULT CRenderScene::ReadTextureChunk() {
    return ReadObjects();
}

HRESULT CRenderScene::ReadInfoChunk() {
    return ReadObjects();
}

void CRenderScene::GetViewSettings(std::uint32_t* out) const {
    std::fill_n(out, kSceneViewSettings, 0u);
}

HRESULT CRenderScene::LoadTexture(std::uint32_t) {
    if (!open_)
        return HR_NOT_READY;
    loading_ = true;
    return S_OK;
}

HRESULT CRenderScene::IsTextureLoaded(bool* done) const {
    // Nothing to load: done as soon as asked.
    *done = loading_;
    return loading_ ? S_OK : HR_NOT_READY;
}

HRESULT CRenderScene::UpdateTexture() {
    return S_OK;
}

HRESULT CRenderScene::Draw(std::uint32_t, const gpu::Matrix&) {
    return S_OK;
}

void CRenderScene::ReleaseScene() {
    CloseFile();
    loading_ = false;
}

HRESULT SLGPrepareSceneRender() {
    return S_OK;
}

HRESULT SLGRenderBloom(CVTexture*, CVTexture*, std::uint32_t, std::uint8_t, std::uint8_t) {
    return S_OK;
}

void RunPendingDeviceCallback() {}

void Set3DObjectRange4(float, float, float, float) {}

void Set3DObjectVectorA(float, float, float) {}

void Set3DObjectVectorB(float, float, float) {}

}  // namespace talvenia::game
