/*
 * Shows a still picture as a task of its own: StartInterruptBg checks the picture and sets up the
 * task, and InterruptBgDraw then draws it each frame in its own scene. The task holds a plain
 * pointer, so the creator keeps the picture alive until the task has gone.
 */
#include "engine/dialog/InterruptBg.h"

#include "engine/dialog/DialogParts.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

HRESULT StartInterruptBg(CTaskInfo** slot, CTaskInfo* parent, CTexture* picture) {
    // Tested once here, before a node exists, so a refused picture leaves nothing to release; the
    // draw function relies on it.
    if (picture == nullptr || picture->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = nullptr;
    auto* work =
        dialogparts::CreateTaskWithWork<CTWork_InterruptBg>(slot, ReleaseWorkCallback, &node);
    if (work == nullptr)
        return E_FAIL;
    work->picture = picture;
    node->SetMovePriority(10);
    node->SetDrawPriority(0);
    // The picture never changes, so the task has nothing to do in the move pass.
    node->SetMoveFunc(NullMove, nullptr);
    node->SetDrawFunc(InterruptBgDraw, nullptr);
    (void)node->Enable();  // the parent's answer to the state message does not matter here
    EnableTask(node);
    LinkTask(parent, node);
    return S_OK;
}

TaskResult InterruptBgDraw(CTaskInfo* task) {
    CTWork_InterruptBg* work = nullptr;
    if (Failed(GetTaskWork(task, &work))) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    if (Failed(g_Graphics.BeginScene()))
        return TaskResult::Continue;
    // The source is as large as the virtual screen, 800 x 600 by default, so only that top-left
    // part of a 1024-wide capture is drawn, unscaled.
    const gpu::Rect source{0, 0, work->width, work->height};
    const HRESULT hr = draw2d::DrawSprite(&g_Graphics, nullptr, work->x, work->y, work->picture,
                                          &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 255, 0);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return TaskResult::Continue;
}

}  // namespace talvenia::engine
