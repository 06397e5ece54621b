/*
 * Holds the steps shared by the effect factories and by the effects that redraw the screen. A
 * factory sets up its work first and then calls StartEffectTask, which gives up through
 * AbandonEffectTask on failure.
 */
#include "engine/screenfx/EffectTask.h"

#include "engine/graphics/ScreenCopy.h"

namespace talvenia::engine::screenfx {

HRESULT AbandonEffectTask(CTaskInfo* node, HRESULT hr) {
    ReportHResultError(SRCLOC, hr);
    ReleaseTask(node, SRCLOC);
    return hr;
}

HRESULT StartEffectTask(CTaskInfo* node, CTaskInfo* parent, std::uint32_t movePriority,
                        std::uint32_t drawPriority, TaskFunc move, TaskFunc draw,
                        TaskFunc nextMove) {
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    node->SetMoveFunc(move, nextMove);
    node->SetDrawFunc(draw, nullptr);
    // Enabling comes before linking, so a node that fails here is released without having been put
    // under parent.
    const HRESULT hr = node->Enable();
    if (Failed(hr))
        return AbandonEffectTask(node, hr);
    LinkTask(parent, node);
    return S_OK;
}

HRESULT CopyScreen() {
    if (!ScreenCopyTexture)
        return ReportErrorHr(SRCLOC, HR_NOT_READY);
    const HRESULT hr = g_Graphics.CopyScreenToTexture(ScreenCopyTexture);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT PrepareScreenCopy() {
    // Viewport and states are set first, so that the copy does not depend on what was drawn
    // before.
    g_Graphics.ResetViewport();
    g_Graphics.ApplyDefaultStateBlock();
    const HRESULT hr = g_Graphics.ApplyTextureFilter(0);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return CopyScreen();
}

}  // namespace talvenia::engine::screenfx
