/*
 * Runs the bloom pass from a task's draw function, with an empty move function beside it. The
 * strengths and the two shared textures are put into the work object at creation and read from
 * there each frame. The work also holds the device's render target, so a pair of device callbacks
 * gives it up before a reset and fetches it again afterwards.
 */
#include "game/slg/display/BloomTest.h"

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgRenderHooks.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

CWork_BloomTest* BloomWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_BloomTest*>(node->GetWork()) : nullptr;
}

// Both textures act as a gate: while either is missing the frame passes without bloom and without
// an error. A failure of the pass itself is fatal.
TaskResult BloomTest(CTaskInfo* node) {
    CWork_BloomTest* work = BloomWork(node);
    if (work == nullptr || work->m_textures[0] == nullptr || work->m_textures[1] == nullptr)
        return TaskResult::Continue;
    // The other displays open and close their own scenes: none here.
    const HRESULT hr =
        SlgRenderUtilities().RenderBloom(static_cast<std::uint32_t>(work->m_radius),
                                         static_cast<std::uint32_t>(work->m_addAlpha) & 0xFF,
                                         static_cast<std::uint32_t>(work->m_baseAlpha));
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, text::Cp932("BloomTest() に失敗。"), NameLine::Yes);
    return TaskResult::Continue;
}

// A held reference to the default render target would make a Direct3D device reset fail, so it has
// to go first.
bool BeforeReset(CTaskInfo* node) {
    if (CWork_BloomTest* work = BloomWork(node))
        work->m_defaultTarget.reset();
    return true;
}

// Reports success even if the fetch fails; the target is then left empty, and the draw function
// doesn't depend on it.
bool AfterReset(CTaskInfo* node) {
    if (CWork_BloomTest* work = BloomWork(node))
        (void)work->FetchDefaultTarget(g_Graphics.GetDevicePointer());  // reported there
    return true;
}

}  // namespace

// Drops the old target first, so after any failure the member is empty and not a leftover from
// before.
HRESULT CWork_BloomTest::FetchDefaultTarget(gpu::Device* device) {
    m_defaultTarget.reset();
    if (device == nullptr)
        return ReportErrorHr(SRCLOC, E_FAIL);
    (void)device->GetViewport(&m_viewport);
    if (device->GetRenderTarget(0, &m_defaultTarget) != gpu::kOk) {
        m_defaultTarget.reset();
        Report(E_FAIL, SRCLOC, ReportLevel::Error, "GetRenderTarget() Error.");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TMakeBloomTest(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t priority,
                       std::int32_t radius, std::int32_t addAlpha, std::int32_t baseAlpha) {
    CWork_BloomTest* work = nullptr;
    const HRESULT made = MakeSlgTask(
        slot, parent, SSlgTaskSpec{nullptr, priority, &engine::NullMove, priority + 10, &BloomTest},
        &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // The callbacks and the enabling belong to a plain S_OK, while the strengths below are
    // rewritten on any success.
    if (made == S_OK) {
        (*slot)->SetLostDeviceFunc(&BeforeReset);
        (*slot)->SetResetDeviceFunc(&AfterReset);
        engine::EnableTask(*slot);
    }
    // The textures are taken as a pair, so if one is missing both are replaced.
    if (work->m_textures[0] == nullptr || work->m_textures[1] == nullptr) {
        work->m_textures[0] = engine::g_BloomTexture0;
        work->m_textures[1] = engine::g_BloomTexture1;
    }
    work->m_radius = radius;
    work->m_addAlpha = addAlpha;
    work->m_baseAlpha = baseAlpha;
    if (const HRESULT hr = work->FetchDefaultTarget(g_Graphics.GetDevicePointer()); Failed(hr)) {
        Report(hr, SRCLOC, ReportLevel::Error, "%s", text::Cp932("GetDefaultTarget() に失敗。"));
        return hr;
    }
    return S_OK;
}

// The type check leaves a node with other work untouched, and the call still succeeds.
HRESULT TCtrlChild_BloomTest_Kill(CTaskInfo* node) {
    if (BloomWork(node) != nullptr)
        node->SetMoveFunc(&SlgTaskClose, nullptr);
    return S_OK;
}

}  // namespace talvenia::game::slg
