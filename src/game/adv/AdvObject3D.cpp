// The adventure task's side of its 3D object: the fields a save keeps and
// the object task they re-create.
#include <cstring>

#include "engine/render3d/RenderUtilities.h"
#include "engine/task/TaskUtility.h"
#include "game/adv/AdvWedObject.h"
#include "game/adv/AdvWork.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kObject3DMovePriority = 0;

// A live task that yields its work is re-used by running Init on it again; otherwise a new task is
// made under m_pTask. The scene name and priority come from the work, so callers store them first.
// The view is null for a fresh object, while Restart3DObject passes m_3DView, which ReadSceneData
// fills from a save.
HRESULT MakeObject(CTWork_Adventure& adv, const SWedViewParam* view) {
    SAdvWedObjectParam param;
    param.szScene = adv.m_sz3DScene;
    param.movePriority = kObject3DMovePriority;
    param.drawPriority = adv.m_n3DObjectDrawPriority;
    param.pBloomA = g_BloomTexture0;
    param.pBloomB = g_BloomTexture1;
    param.pView = view;
    CTWork_AdvWedObject* work = nullptr;
    if (IsTaskAlive(adv.m_pObject3DTask) &&
        Succeeded(GetAdvWedObjectWork(adv.m_pObject3DTask, &work))) {
        adv.m_pObject3DTask->SetDrawPriority(param.drawPriority);
        return work->Init(adv.m_pObject3DTask, &param);
    }
    // A handle that could not be re-used is ended and cleared before the new task goes through the
    // same pointer.
    if (adv.m_pObject3DTask != nullptr) {
        EndTask(adv.m_pObject3DTask);
        adv.m_pObject3DTask = nullptr;
    }
    return TMakeAdvWedObject(&adv.m_pObject3DTask, adv.m_pTask, &param);
}

}  // namespace

HRESULT CTWork_Adventure::Open3DObject(std::uint32_t drawPriority, const char* scene) {
    if (scene == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    m_n3DObjectDrawPriority = drawPriority;
    // WriteState saves the whole field, so clearing it first keeps the tail of a longer earlier
    // name out of the file. Copying one byte less than the size leaves the last one as terminator.
    std::memset(m_sz3DScene, 0, sizeof m_sz3DScene);
    std::strncpy(m_sz3DScene, scene, kAdv3DNameSize - 1);
    if (const HRESULT hr = MakeObject(*this, nullptr); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    m_b3DVisible = 0;
    m_b3DObject = 1;
    return S_OK;
}

HRESULT CTWork_Adventure::Restart3DObject() {
    if (const HRESULT hr = MakeObject(*this, &m_3DView); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CTWork_Adventure::Load3DAnimation(const char* name, bool loop) {
    if (name == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::memset(m_sz3DAnimation, 0, sizeof m_sz3DAnimation);
    std::strncpy(m_sz3DAnimation, name, kAdv3DNameSize - 1);
    m_b3DLoop = loop ? 1 : 0;
    // The name is already recorded here, so a failed load takes it out again and a save won't name
    // an animation that isn't loaded.
    if (const HRESULT hr = TCtrlChild_AdvWedObject_LoadAnimation(m_pObject3DTask, name, loop);
        Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        Clear3DAnimation();
        return hr;
    }
    return S_OK;
}

void CTWork_Adventure::Clear3DAnimation() {
    if (IsTaskAlive(m_pObject3DTask))
        (void)TCtrlChild_AdvWedObject_ClearAnimation(m_pObject3DTask);  // a live task has its work
    std::memset(m_sz3DAnimation, 0, sizeof m_sz3DAnimation);
}

// With m_b3DObject at 0, WriteSceneData leaves out the view chunk. The scene and animation names
// stay in the work and still travel in 'ADVs'.
void CTWork_Adventure::Close3DObject() {
    if (m_pObject3DTask != nullptr) {
        EndTask(m_pObject3DTask);
        m_pObject3DTask = nullptr;
    }
    m_b3DObject = 0;
    m_b3DVisible = 0;
}

}  // namespace talvenia::AdvPart
