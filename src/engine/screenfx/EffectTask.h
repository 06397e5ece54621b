#pragma once
// What every screen effect shares: a task with a work of its own class,
// made by a factory in one sequence (work, set-up, functions, link), moved
// by the frame's elapsed time and drawn over the virtual screen. A work
// offers Step(node, ms) and Render(), and says whether it honours the
// screen-effect setting.
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine::screenfx {

// A new node in the slot with a fresh work of T; null (reported, node
// released) when either cannot be made.
template <class T>
T* CreateEffectTask(CTaskInfo** slot, CTaskInfo** node) {
    *node = CreateTask(slot, "");
    CTaskWorkAlloc<T> alloc;
    T* work = *node ? dynamic_cast<T*>(AttachWork(*node, &ReleaseWorkCallback, alloc)) : nullptr;
    if (!work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(*node, SRCLOC);
        *node = nullptr;
    }
    return work;
}

// Refuses a failed set-up: reported, the node released, the code returned.
HRESULT AbandonEffectTask(CTaskInfo* node, HRESULT hr);

// Priorities and functions (move, then its follow-up), enabled and linked
// under parent.
HRESULT StartEffectTask(CTaskInfo* node, CTaskInfo* parent, std::uint32_t movePriority,
                        std::uint32_t drawPriority, TaskFunc move, TaskFunc draw,
                        TaskFunc nextMove = nullptr);

// Applies change to the node's work of T; a failed lookup is reported and
// returned.
template <class T, class F>
HRESULT ChangeEffect(CTaskInfo* node, F change) {
    T* work = nullptr;
    const HRESULT hr = GetTaskWork(node, &work);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    change(*work);
    return S_OK;
}

template <class T>
TaskResult EffectMove(CTaskInfo* task) {
    T* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Succeeded(hr))
        hr = work->Step(task, TheFrameTimer().GetFrameDelta());
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

// A failed scene start (a lost device) is reported and the frame goes on;
// a failed draw is reported where it happens.
template <class T>
TaskResult EffectDraw(CTaskInfo* task) {
    T* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    if (work->HonoursSetting() && !g_SystemInf.GetScreenEffects(false))
        return TaskResult::Continue;
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    const HRESULT begin = g_Graphics.BeginScene();
    if (Failed(begin)) {
        ReportHResultError(SRCLOC, begin);
        return TaskResult::Continue;
    }
    (void)work->Render();  // reported where it failed; the frame goes on
    const HRESULT end = g_Graphics.EndScene();
    if (Failed(end))
        ReportHResultError(SRCLOC, end);
    return TaskResult::Continue;
}

// Copies the current screen into ScreenCopyTexture (reported on failure).
HRESULT CopyScreen();
// Viewport, default states and the configured filter, then CopyScreen: the
// start of every effect that draws the screen again.
HRESULT PrepareScreenCopy();

}  // namespace talvenia::engine::screenfx
