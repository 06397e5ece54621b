#pragma once
// What the presentation's tasks share: the steering functions' body, the
// making of a child task with its work, and the draw step of a 2D part.
#include <utility>

#include "engine/graphics/Graphics.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "lib/base/HResult.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

// The node's work as T, then step(work); a failure of either is reported at
// the caller's location.
template <class T, class Step>
HRESULT SteerWork(engine::CTaskInfo* node, const CSourceLocation& where, Step&& step) {
    T* w = nullptr;
    HRESULT hr = engine::GetTaskWork(node, &w);
    if (Succeeded(hr))
        hr = std::forward<Step>(step)(*w);
    if (Failed(hr))
        lib::ReportHResultError(where, hr);
    return hr;
}

// A task named name with a work of T in slot, set up by init(work, node)
// and linked under parent; a failed set-up releases the node again.
template <class T, class Init>
HRESULT MakeWorkTask(engine::CTaskInfo** slot, engine::CTaskInfo* parent, const char* name,
                     Init&& init) {
    engine::CTaskInfo* node = engine::CreateTask(slot, name);
    engine::CTaskWorkAlloc<T> alloc;
    auto* work =
        node != nullptr
            ? dynamic_cast<T*>(engine::AttachWork(node, &engine::ReleaseWorkCallback, alloc))
            : nullptr;
    if (node == nullptr || work == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        engine::ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    if (const HRESULT hr = std::forward<Init>(init)(*work, node); Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        engine::ReleaseTask(node, SRCLOC);
        return hr;
    }
    engine::LinkTask(parent, node);
    return S_OK;
}

// The draw callback of a part drawn in 2D: T::Draw between the default
// states and the scene; a lost device draws nothing this frame.
template <class T>
engine::TaskResult DrawInScene(engine::CTaskInfo* node) {
    return engine::RunTaskWork<T>(node, SRCLOC, [](T& w) {
        g_Graphics.ApplyDefaultStateBlock();
        g_Graphics.ResetViewport();
        if (Failed(g_Graphics.BeginScene()))
            return S_OK;
        const HRESULT hr = w.Draw();
        const HRESULT end = g_Graphics.EndScene();
        return Failed(hr) ? hr : end;
    });
}

}  // namespace talvenia::game::battle
