/*
 * Runs a fade as a task with two callbacks: FadeMove adds the frame time through Step, which
 * derives the opacity, and FadeDraw fills the screen with the result. CreateFadeTask builds the
 * node, attaches the work, lets Setup prepare it and links it to the parent last. Opacity is
 * computed afresh from the total elapsed time at each step, so rounding errors do not add up.
 */
#include "engine/effect/Fade.h"

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine {

namespace {

constexpr std::uint32_t kMaxTime = 30000;
constexpr std::uint32_t kModeCount = 7;
constexpr std::uint32_t kBlendNormal = 0;

bool HasNoFill(std::uint32_t mode) {
    return mode == 4 || mode == 5;
}

TaskResult FadeMove(CTaskInfo* task) {
    CTWrok_Fade* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    (void)work->Step(TheFrameTimer().GetFrameDelta());  // Step cannot fail
    return TaskResult::Continue;
}

TaskResult FadeDraw(CTaskInfo* task) {
    CTWrok_Fade* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // A failed fill is reported where found; the fade goes on.
    (void)work->Draw();
    return TaskResult::Continue;
}

}  // namespace

HRESULT CTWrok_Fade::Setup(CTaskInfo* task, std::uint32_t time, std::uint32_t colour,
                           std::uint32_t fadeIn, std::uint32_t mode, std::uint32_t movePriority,
                           std::uint32_t drawPriority) {
    if (!task)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Step divides by time_, so it must never be zero after this point.
    time_ = time == 0 ? 1 : (time > kMaxTime ? kMaxTime : time);
    task_ = task;
    task->SetMovePriority(movePriority);
    task->SetDrawPriority(drawPriority);
    task->SetMoveFunc(&FadeMove, nullptr);
    task->SetDrawFunc(&FadeDraw, nullptr);
    const HRESULT enabled = task->Enable();
    if (Failed(enabled))
        return ReportFailedCall(SRCLOC, enabled);
    // Only the low byte counts: 0x100 means a fade out, like 0.
    const bool in = (fadeIn & 0xFF) != 0;
    startOpacity_ = in ? 255 : 0;
    change_ = in ? -255 : 255;
    opacity_ = static_cast<std::uint8_t>(startOpacity_);
    colour_ = colour;
    mode_ = mode;
    elapsed_ = 0;
    paused_ = 0;
    // Needs paused_ cleared above, since a paused Step returns at once; it leaves the opacity at
    // its start value.
    return Step(0);
}

HRESULT CTWrok_Fade::Step(std::uint32_t ms) {
    if (paused_)
        return S_OK;
    // The sum is 64 bits wide so that a huge ms cannot wrap around before it is limited to time_.
    std::uint64_t t = std::uint64_t{elapsed_} + ms;
    if (t >= time_)
        t = time_;
    // The fraction is fixed point with 4096 as one. Half way through a fade in it is 2048, and
    // -255 * 2048 >> 12 gives -128, so the opacity is 127. At the end it is exactly 4096, which
    // makes the final opacity exactly 0 or 255.
    const std::uint64_t fraction = (t * 4096) / time_;
    const std::int64_t delta = (std::int64_t{change_} * static_cast<std::int64_t>(fraction)) >> 12;
    opacity_ = static_cast<std::uint8_t>(startOpacity_ + delta);
    elapsed_ = static_cast<std::uint32_t>(t);
    return S_OK;
}

HRESULT CTWrok_Fade::Draw() const {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    HRESULT hr = g_Graphics.BeginScene();
    if (Failed(hr))
        return hr;
    hr = draw2d::FillRectangle(&g_Graphics, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, colour_, opacity_,
                               HasNoFill(mode_) ? kBlendNormal : mode_);
    // Runs even when the fill failed, to close the scene opened above. The fill's error then takes
    // precedence in the return value.
    const HRESULT ended = g_Graphics.EndScene();
    if (Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return Failed(hr) ? hr : ended;
}

HRESULT CreateFadeTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                       std::uint32_t colour, std::uint32_t fadeIn, std::uint32_t mode,
                       std::uint32_t movePriority, std::uint32_t drawPriority) {
    // Checked before CreateTask, so a bad mode leaves the slot untouched.
    if (mode >= kModeCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (HasNoFill(mode))
        Report(SRCLOC, ReportLevel::Warning, "fade mode %u draws as mode 0", mode);
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWrok_Fade> alloc;
    auto* work =
        node ? dynamic_cast<CTWrok_Fade*>(AttachWork(node, &ReleaseWorkCallback, alloc)) : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    const HRESULT hr = work->Setup(node, time, colour, fadeIn, mode, movePriority, drawPriority);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    // Linked only after Setup succeeded, so a node that failed is not added to the parent.
    LinkTask(parent, node);
    return S_OK;
}

bool IsFadeTaskRunning(CTaskInfo* task) {
    if (!task)
        return false;
    CTWrok_Fade* work = nullptr;
    if (Failed(GetTaskWork(task, &work)))
        return false;
    // A paused fade still counts as running, because its elapsed time stands still below its full
    // time.
    return work->GetElapsed() < work->GetTime();
}

HRESULT SetFadePaused(CTaskInfo* task, std::uint32_t paused) {
    if (!task)
        return S_FALSE;
    CTWrok_Fade* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr))
        return hr;
    work->SetPaused((paused & 0xFF) != 0);
    return S_OK;
}

}  // namespace talvenia::engine
