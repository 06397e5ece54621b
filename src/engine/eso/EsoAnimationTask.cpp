/*
 * Plays one eso effect as an engine task. TMakeEsoAnimation makes the node and its work, loads the
 * effect, and links the node with the move and draw functions. The move function then advances the
 * player and deals with its end, while the draw function wraps the player's drawing in a scene of
 * its own. Both fetch the work from the node and stop with an error if that fails; a scene that
 * cannot begin only costs the frame.
 */
#include "engine/eso/EsoAnimationTask.h"

#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

TaskResult EsoAnimationMove(CTaskInfo* task) {
    CTWork_EsoAnimation* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Succeeded(hr))
        hr = work->Step(task);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

TaskResult EsoAnimationDraw(CTaskInfo* task) {
    CTWork_EsoAnimation* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // Viewport and states are put back first, so the effect does not inherit what earlier drawing
    // left set.
    g_Graphics.ResetViewport();
    g_Graphics.ApplyDefaultStateBlock();
    const HRESULT begin = g_Graphics.BeginScene();
    if (Failed(begin))
        return TaskResult::Continue;  // a lost device: nothing is drawn this frame
    (void)work->Render();             // drawing reports its own failures
    const HRESULT end = g_Graphics.EndScene();
    if (Failed(end))
        ReportHResultError(SRCLOC, end);
    return TaskResult::Continue;
}

}  // namespace

CTWork_EsoAnimation::CTWork_EsoAnimation() {
    player_.Setup();
}

CTWork_EsoAnimation::~CTWork_EsoAnimation() {
    StopEsoPlay(&player_);
}

bool CTWork_EsoAnimation::Start(CTaskInfo* node, const SEsoAnimationParam& param) {
    node_ = node;
    loop_ = param.loop;
    disableAtEnd_ = param.disableAtEnd;
    char file[300];
    char archive[300];
    // An effect named "x" plays x.eso with the archive ef\x.arc; snprintf cuts a name too long for
    // the buffers instead of overrunning them.
    std::snprintf(file, sizeof file, "%s.eso", param.file.c_str());
    std::snprintf(archive, sizeof archive, "%s%s.arc", "ef\\", param.file.c_str());
    player_.SetFolders(archive, "ef\\");
    const char* composition =
        param.composition.empty() ? text::Cp932("出力") : param.composition.c_str();
    return Succeeded(player_.Play(file, composition));
}

HRESULT CTWork_EsoAnimation::Step(CTaskInfo* node) {
    if (!player_.Step())
        return S_OK;
    // Looping wins when both options are set. With neither, the node stays enabled after the end.
    if (loop_)
        player_.Restart();
    else if (disableAtEnd_ && node)
        (void)node->Disable();  // the effect ends either way; reported inside
    return S_OK;
}

HRESULT CTWork_EsoAnimation::Render() {
    player_.Draw(g_Graphics.GetDevicePointer());
    return S_OK;
}

HRESULT TMakeEsoAnimation(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                          std::uint32_t drawPriority, const SEsoAnimationParam* param) {
    // An empty name is refused here, before a node exists that would have to be undone.
    if (!param || param->file.empty()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTWork_EsoAnimation>(slot, &node);
    if (!work)
        return E_FAIL;
    // The result is kept instead of returned at once, because a failed load is answered by
    // disabling the node, which has to be linked first.
    const bool loaded = work->Start(node, *param);
    const HRESULT hr = screenfx::StartEffectTask(node, parent, movePriority, drawPriority,
                                                 &EsoAnimationMove, &EsoAnimationDraw);
    if (Failed(hr))
        return hr;
    // An effect that failed to load would never end, and whoever waits
    // for its end would wait for ever: it ends at once.
    if (!loaded)
        (void)node->Disable();  // the node is linked: disabling is answered, not refused
    return S_OK;
}

}  // namespace talvenia::engine
