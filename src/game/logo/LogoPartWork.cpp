/*
 * Loads one picture into a texture and shows it through a timed sequence of states. In each frame
 * LogoMove passes the elapsed milliseconds to RunState, which updates the timer and alpha, and
 * LogoDraw renders with the alpha it finds. SetUp comes first: it installs both functions on the
 * node, loads the texture and selects the first state. The kStart states prepare the timer for the
 * counting state that follows them.
 */
#include "game/logo/LogoPartWork.h"

#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/picture/PngPicture.h"
#include "engine/screens/WaitScreen.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::game {

namespace {

LogoSkipInput g_skipInput = nullptr;

bool SkipPressed() {
    return g_skipInput != nullptr && g_skipInput();
}

}  // namespace

void SetLogoSkipInput(LogoSkipInput input) {
    g_skipInput = input;
}

// The body runs before the members are destroyed, so the texture goes before picture_, which SetUp
// attached to it.
CTWrok_Logo::~CTWrok_Logo() {
    texture_.Reset();
}

HRESULT CTWrok_Logo::SetUp(CTaskInfo* node) {
    node_ = node;
    node->SetMoveFunc(&LogoMove, nullptr);
    node->SetDrawFunc(&LogoDraw, nullptr);
    texture_.Reset();
    CArchiveReader file;
    HRESULT hr = OpenArchiveMember(&file, "gd.arc", "logo.png", nullptr);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = LoadPngFromHandle(&picture_, nullptr, file.GetHandle(), 0, true, &NeverCancel, nullptr);
    if (Failed(hr))
        return ReportMemberFailure(SRCLOC, hr, "gd.arc", "logo.png");
    // Size and format come from the decoded picture, so the PNG has to be loaded before the
    // texture is created.
    hr = g_Graphics.CreateTexture(texture_.Receive(g_Graphics), picture_.GetSize(), 1,
                                  static_cast<std::int32_t>(picture_.GetFormat()), false, "");
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // The picture is attached as the source first; the update that follows depends on it.
    hr = texture_->AttachSystemTexture(&picture_);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    hr = texture_->UpdateFromSystemTexture(true);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    alpha_ = 0;
    skippable_ = false;
    // Set last: if a load fails on a new work, the state is still kIdle, in which RunState does
    // nothing.
    state_ = kCloseWaitScreen;
    return S_OK;
}

HRESULT CTWrok_Logo::SetState(std::uint32_t state) {
    // The parameter is unsigned, so a negative number passed in becomes a huge one and is refused
    // here too.
    if (state >= kStateCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    state_ = state;
    return S_OK;
}

HRESULT CTWrok_Logo::RunState(std::uint32_t ms) {
    switch (state_) {
        case kIdle:
            return S_OK;
        case kCloseWaitScreen:
            // Without an open wait screen there is nothing to close.
            (void)CloseWaitScreen(false);
            alpha_ = 0;
            timer_ = 0;
            DisableTaskDraw(node_);
            return SetState(kWaitForWaitScreen);
        case kWaitForWaitScreen:
            // The state repeats until loading is over. The timer is not advanced meanwhile, so a
            // long load takes nothing from the fade-in.
            if (IsLoadingTaskBusy())
                return S_OK;
            // Skipping opens only here, so a press during the wait screen does not end a logo
            // nobody has seen.
            skippable_ = true;
            EnableTask(node_);
            return SetState(kFadeIn);
        case kFadeIn:
            timer_ += ms;
            // Multiplying before dividing keeps the fraction: at 500 ms, 500 * 255 / 1000 = 127.
            // Dividing first would give 0 throughout the first second.
            alpha_ = timer_ * 255 / kFadeMs;
            if (timer_ > kFadeMs - 1) {
                timer_ = kFadeMs;
                return SetState(kStartHold);
            }
            return S_OK;
        case kStartHold:
            timer_ = 0;
            // Sets full opacity exactly, whatever value the last fade-in step computed from its
            // frame time.
            alpha_ = 255;
            return SetState(kHold);
        case kHold:
            timer_ += ms;
            if (timer_ > kHoldMs - 1) {
                // Time past the three seconds is dropped, not carried into the fade-out, which
                // starts again from 0.
                timer_ = kHoldMs;
                return SetState(kStartFadeOut);
            }
            return S_OK;
        case kStartFadeOut:
            timer_ = 0;
            return SetState(kFadeOut);
        case kFadeOut:
            timer_ += ms;
            if (timer_ > kFadeMs - 1) {
                // The clamp must come before the alpha line below. With the timer at 1016, 1016 *
                // 255 / 1000 is 259, and 255 - 259 would wrap to a huge unsigned value; clamped to
                // 1000, alpha ends at 0.
                timer_ = kFadeMs;
                DisableTask(node_);
                (void)SetState(kIdle);  // a valid state: cannot fail
            }
            alpha_ = 255 - timer_ * 255 / kFadeMs;
            return S_OK;
        // SetState refuses anything from kStateCount up and every lower value has a case, so this
        // is reached only if state_ was changed some other way.
        default:
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
    }
}

HRESULT CTWrok_Logo::Render() {
    // The source rectangle is the virtual screen's size, not the picture's own, so a picture of
    // another size is not fitted to the screen.
    const gpu::Rect source{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    return draw2d::DrawSprite(&g_Graphics, nullptr, 0, 0, texture_.Get(), &source, 0.0f, 0.0f, 1.0f,
                              1.0f, 0.0f, 0xFFFFFF, static_cast<std::uint16_t>(alpha_), 0);
}

HRESULT TMakeLogo(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                  std::uint32_t drawPriority) {
    return MakeWorkTask<CTWrok_Logo>(slot, parent, movePriority, drawPriority);
}

TaskResult LogoMove(CTaskInfo* task) {
    CTWrok_Logo* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    // RunState is skipped when the work cannot be fetched; hr then carries either failure to the
    // one handler below.
    if (Succeeded(hr))
        hr = work->RunState(TheFrameTimer().GetFrameDelta());
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    // Tested after RunState, so a skip already counts in the frame that opens the fade-in.
    if (work->IsSkippable() && SkipPressed())
        DisableTask(task);
    return TaskResult::Continue;
}

TaskResult LogoDraw(CTaskInfo* task) {
    CTWrok_Logo* work = nullptr;
    HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return TaskResult::Error;
    }
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    // A scene that cannot begin costs only this frame's picture; the task goes on.
    if (Succeeded(g_Graphics.BeginScene())) {
        hr = work->Render();
        // A begun scene has to be ended even when Render failed, so hr is examined only
        // afterwards. A failed EndScene is reported but does not stop the task.
        if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
            ReportHResultError(SRCLOC, ended);
        if (Failed(hr)) {
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return TaskResult::Error;
        }
    }
    return TaskResult::Continue;
}

}  // namespace talvenia::game
