#pragma once
// The creation of a screen task of the family and its draw function: a node
// in the caller's slot with a work of T given the manager, T's move through
// Move(node) and T's Draw between scene begin and end.
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"

namespace talvenia::game {

class CExclScreenManager;

template <class T>
engine::TaskResult ExclScreenMove(engine::CTaskInfo* task) {
    return engine::RunTaskWork<T>(task, SRCLOC, [task](T& w) { return w.Move(task); });
}

template <class T>
engine::TaskResult ExclScreenDraw(engine::CTaskInfo* task) {
    auto* w = task ? dynamic_cast<T*>(task->GetWork()) : nullptr;
    if (w && Succeeded(engine::g_Graphics.BeginScene())) {
        engine::g_Graphics.ResetViewport();
        engine::g_Graphics.ApplyDefaultStateBlock();
        w->Draw();
        (void)engine::g_Graphics.EndScene();  // a lost scene shows next frame
    }
    return engine::TaskResult::Continue;
}

// A node in slot under parent with a new work of T, its functions and
// priorities set, enabled and linked; null ("error" reported) when the node
// or the work cannot be made.
template <class T>
T* MakeTaskNodeWith(engine::CTaskInfo** slot, engine::CTaskInfo* parent, engine::TaskFunc move,
                    engine::TaskFunc draw, engine::TaskFunc release, std::uint32_t movePriority,
                    std::uint32_t drawPriority) {
    engine::CTaskInfo* node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<T> alloc;
    auto* w = node ? dynamic_cast<T*>(engine::AttachWork(node, release, alloc)) : nullptr;
    if (!node || !w) {
        engine::ReleaseTask(node, SRCLOC);
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    node->SetMoveFunc(move, nullptr);
    node->SetDrawFunc(draw, nullptr);
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    (void)node->Enable();
    engine::LinkTask(parent, node);
    return w;
}

// The same, moved and drawn through T.
template <class T>
T* MakeScreenTaskNode(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                      std::uint32_t movePriority, std::uint32_t drawPriority) {
    return MakeTaskNodeWith<T>(slot, parent, &ExclScreenMove<T>, &ExclScreenDraw<T>,
                               &engine::ReleaseWorkCallback, movePriority, drawPriority);
}

// The same, the work started with args; E_FAIL ("error") when the node or
// the work cannot be made.
template <class T, class... Args>
HRESULT MakeStartedScreenTask(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                              std::uint32_t movePriority, std::uint32_t drawPriority,
                              Args... args) {
    T* w = MakeScreenTaskNode<T>(slot, parent, movePriority, drawPriority);
    if (!w)
        return E_FAIL;
    w->Start(args...);
    return S_OK;
}

// E_FAIL ("error") when the node or the work cannot be made.
template <class T>
HRESULT MakeExclScreenTask(engine::CTaskInfo** slot, CExclScreenManager* manager,
                           engine::CTaskInfo* parent, std::uint32_t movePriority,
                           std::uint32_t drawPriority) {
    T* w = MakeScreenTaskNode<T>(slot, parent, movePriority, drawPriority);
    if (!w)
        return E_FAIL;
    w->SetManager(manager);
    return S_OK;
}

}  // namespace talvenia::game
