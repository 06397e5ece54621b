/*
 * Runs a dialog body as a state machine and hosts it in one of two wrapper tasks. Each frame the
 * move callback hands the frame delta to Step, which calls one handler, from start through fade
 * in, waiting and fade out to closed; the draw callback puts DrawContents inside a scene. A
 * wrapper creates the body, watches until its task is gone, passes checkState to ConsumeConfirm
 * and then ends itself. One wrapper is linked under a given parent, the other is requested as root
 * task and first shows a captured background.
 */
#include "engine/dialog/DialogBody.h"

#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "engine/ui/UIFControl.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

using namespace dialogparts;

// The order is fixed: the handlers pass plain indices to SetState, such as 2 for StateOpening and
// 6 for StateClosing. StateIdle and StateWaiting name no successor themselves, so states 1 and 5
// are entered by a SetState call from elsewhere.
const CDialogBody::StateFunc CDialogBody::kStates[kStateCount] = {
    &CDialogBody::StateIdle,    &CDialogBody::StateStart,   &CDialogBody::StateOpening,
    &CDialogBody::StateOpened,  &CDialogBody::StateWaiting, &CDialogBody::StateCloseStart,
    &CDialogBody::StateClosing, &CDialogBody::StateClosed,
};

CDialogBody::~CDialogBody() {
    ReleaseItems();
}

void CDialogBody::ReleaseItems() {
    PopLayer();
    DestroyItem(&panel_);
}

// A failed BeginScene is reported but returns S_OK, so the task goes on and tries again next
// frame. A failure of DrawContents is returned, yet only after EndScene has closed the scene.
HRESULT CDialogBody::Draw() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    if (const HRESULT hr = g_Graphics.BeginScene(); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return S_OK;
    }
    const HRESULT hr = DrawContents();
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return hr;
}

// kOpened is set only once the push has succeeded, and a second push is refused, so the body holds
// at most one layer.
HRESULT CDialogBody::PushLayer() {
    if ((status_ & kOpened) != 0 || !GsUIF::g_UIControl.PushLayer())
        return ReportErrorHr(SRCLOC, E_FAIL);
    status_ |= kOpened;
    return S_OK;
}

// Can be called repeatedly: StateClosed and the destructor both do, and the cleared bit keeps the
// second call from popping a layer that belongs to someone else.
void CDialogBody::PopLayer() {
    if ((status_ & kOpened) != 0)
        (void)GsUIF::g_UIControl.PopLayer();  // refused only below layer 0
    status_ &= ~kOpened;
}

// The new state's handler first runs at the next Step, since a Step calls one handler only.
HRESULT CDialogBody::SetState(std::uint32_t index) {
    if (index >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    state_ = index;
    return S_OK;
}

HRESULT CDialogBody::Step(std::uint32_t dt) {
    if (state_ >= kStateCount)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    return (this->*kStates[state_])(dt);
}

HRESULT CDialogBody::StateIdle(std::uint32_t) {
    return S_OK;
}

HRESULT CDialogBody::StateStart(std::uint32_t) {
    EnableTask(node_);
    fade_ = {};
    // The panel stays disabled during the fade in; StateOpened enables it again.
    panel_->SetEnable(false);
    return SetState(2);
}

HRESULT CDialogBody::StateOpening(std::uint32_t dt) {
    return StepFade(&fade_, dt, false) ? SetState(3) : S_OK;
}

HRESULT CDialogBody::StateOpened(std::uint32_t) {
    // Sets the end values outright, so the waiting dialog does not depend on where the last fade
    // step stopped.
    fade_.alpha = 255;
    fade_.scale = 1.0f;
    panel_->SetEnable(true);
    OnOpened();
    return SetState(4);
}

HRESULT CDialogBody::StateWaiting(std::uint32_t) {
    return OnWaiting();
}

HRESULT CDialogBody::StateCloseStart(std::uint32_t) {
    // Only the time restarts; alpha 255 and scale 1 stay as they are until the first closing step.
    fade_.time = 0;
    return SetState(6);
}

HRESULT CDialogBody::StateClosing(std::uint32_t dt) {
    return StepFade(&fade_, dt, true) ? SetState(7) : S_OK;
}

HRESULT CDialogBody::StateClosed(std::uint32_t) {
    PopLayer();
    EndTask(node_);
    node_ = nullptr;
    return SetState(0);
}

TaskResult DialogBodyMove(CTaskInfo* task) {
    CDialogBody* work = nullptr;
    if (Failed(GetTaskWork(task, &work)))
        return TaskResult::Error;
    if (const HRESULT hr = work->Step(TheFrameTimer().GetFrameDelta()); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return TaskResult::Error;
    }
    return TaskResult::Continue;
}

TaskResult DialogBodyDraw(CTaskInfo* task) {
    CDialogBody* work = nullptr;
    if (Failed(GetTaskWork(task, &work)))
        return TaskResult::Error;
    return Succeeded(work->Draw()) ? TaskResult::Continue : TaskResult::Error;
}

CDialogEsWrapper::~CDialogEsWrapper() {
    EndTask(body);
}

TaskResult DialogEsMove(CTaskInfo* task) {
    CDialogEsWrapper* w = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    if (!w->started) {
        w->started = true;
        // Cleared before the body exists, so a body that ends without setting it counts as false
        // in ConsumeConfirm.
        w->checkState = 0;
        if (const HRESULT hr = w->CreateBody(task); Failed(hr))
            return FatalTask(SRCLOC, hr, nullptr);
        return TaskResult::Continue;
    }
    if (!IsTaskAlive(w->body)) {
        (void)ConsumeConfirm(w->confirmKind, w->checkState != 0);  // kind checked at creation
        EndTask(task);
    }
    return TaskResult::Continue;
}

void StartDialogEs(CTaskInfo* node, CTaskInfo* parent, std::uint32_t movePriority,
                   std::uint32_t drawPriority) {
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    node->SetMoveFunc(DialogEsMove, nullptr);
    (void)node->Enable();  // the parent's answer does not matter
    LinkTask(parent, node);
}

CDialogInterWrapper::~CDialogInterWrapper() {
    EndTask(body);
    EndTask(background);
    capture.End();
}

TaskResult DialogInterMove(CTaskInfo* task) {
    CDialogInterWrapper* w = nullptr;
    if (const HRESULT hr = GetTaskWork(task, &w); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr);
    // One step per call: a break moves on to the next, while kWaitBody returns early and so
    // repeats as long as the body lives. kSettle leaves one call empty between creation and the
    // first check. The task ends in the call after OnBodyGone.
    switch (w->step) {
        case kShowCapture:
            if (const HRESULT hr = w->capture.ShowBackground(&w->background, task); Failed(hr))
                return FatalTask(SRCLOC, hr, nullptr);
            break;
        case kCreateBody:
            w->checkState = 0;
            if (const HRESULT hr = w->CreateBody(task); Failed(hr))
                return FatalTask(SRCLOC, hr, nullptr);
            break;
        case kSettle:
            break;
        case kWaitBody:
            if (IsTaskAlive(w->body))
                return TaskResult::Continue;
            (void)ConsumeConfirm(w->confirmKind, w->checkState != 0);  // kind checked at creation
            EndTask(w->body);
            w->OnBodyGone();
            break;
        default:
            EndTask(task);
            return TaskResult::Continue;
    }
    ++w->step;
    return TaskResult::Continue;
}

HRESULT StartDialogInter(CTaskInfo* node, CDialogInterWrapper* w) {
    node->SetMoveFunc(DialogInterMove, nullptr);
    (void)node->Enable();  // not linked: no parent to answer
    // On failure the node is released here, so the caller must not use it after an error. The root
    // request comes last, once the capture for the first step has begun.
    if (const HRESULT hr = w->capture.Begin(); Failed(hr)) {
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    (void)RequestRootTask(node);  // nothing was pending: the callers check
    return S_OK;
}

}  // namespace talvenia::engine
