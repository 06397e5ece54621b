/*
 * Keeps a picture of the old screen for a transition to draw with. SetupTransition first installs
 * two capture callbacks: CaptureDraw copies the screen into a surface, then CaptureMove copies
 * that surface into the work's own image and gives the surface back. The draw pass must come
 * first, as captured is null until then. CTransManager owns one capture surface and one video
 * texture that all transitions share; GetTransitionTexture loads a work's image into that texture
 * on request.
 */
#include "engine/effect/Transition.h"

#include <algorithm>
#include <utility>

#include "engine/effect/TransitionStart.h"
#include "engine/graphics/GsCopy.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/Helpers.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

constexpr std::int32_t kDisplayFormat = -1;

// Neither this nor NothingAfterReset enables the task again, so a transition caught by a device
// reset stays stopped unless something else restarts it.
bool DisableBeforeReset(CTaskInfo* task) {
    (void)task->Disable();  // a disabled task only stops moving and drawing
    return true;
}

bool NothingAfterReset(CTaskInfo*) {
    return true;
}

// The work of a transition callback: null (reported, fatal when the work
// is missing) when it has none or no manager.
CTWork_TransitionBase* CallbackWork(CTaskInfo* task) {
    CTWork_TransitionBase* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr)) {
        TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return nullptr;
    }
    if (!work->manager) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return work;
}

// Reports its failures but returns nothing: a transition goes on even when the copy did not
// succeed. The target must not be null, which CaptureDraw checks.
void CopyScreenInto(gpu::Surface* target) {
    gpu::SurfacePtr source;
    const HRESULT hr = g_Graphics.GetScreenSurface(&source);
    if (Failed(hr) || !source) {
        ReportHResultError(SRCLOC, Failed(hr) ? hr : E_FAIL);
        return;
    }
    const HRESULT copied = gpu::LoadSurfaceFromSurface(target, nullptr, source.get(), nullptr,
                                                       gpu::loadfilter::None, 0);
    if (Failed(copied))
        ReportHResultError(SRCLOC, copied);
}

TaskResult CaptureDraw(CTaskInfo* task) {
    CTWork_TransitionBase* work = CallbackWork(task);
    if (!work)
        return TaskResult::Error;
    TheFrameTimer().SetStarted();
    // A screen-shot pass (mode 2) runs ahead of the normal one; the capture
    // waits for the normal pass of the same frame.
    if (GetDrawMode() > 1)
        return TaskResult::Continue;
    const HRESULT begun = g_Graphics.BeginScene();
    if (Failed(begun)) {
        ReportHResultError(SRCLOC, begun);
        return TaskResult::Continue;
    }
    gpu::Surface* target = nullptr;
    // The shared surface stays taken until the owner's CaptureMove has run, so a second transition
    // that captures in the meantime makes a private surface of the same 800x600 size.
    if (CVSurface* shared = work->manager->Acquire(work)) {
        target = shared->GetD3DSurface();
    } else {
        const HRESULT hr = work->privateSurface.CreateSystemSurface(
            &g_Graphics, kVirtualScreenWidth, kVirtualScreenHeight, kDisplayFormat);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
        else
            target = work->privateSurface.GetD3DSurface();
    }
    if (target)
        CopyScreenInto(target);
    // A plain pointer into the shared or the private surface, without ownership. It stays null
    // when neither could be had.
    work->captured = target;
    const HRESULT ended = g_Graphics.EndScene();
    if (Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return TaskResult::Continue;
}

// Completes the capture. Errors are reported but do not end the task, so it returns Error only
// when the work or its manager is missing.
TaskResult CaptureMove(CTaskInfo* task) {
    CTWork_TransitionBase* work = CallbackWork(task);
    if (!work)
        return TaskResult::Error;
    task->SetMoveFunc(nullptr, nullptr);
    task->SetDrawFunc(nullptr, nullptr);
    const CVTexture* shared = work->manager->GetSharedTexture();
    const std::uint32_t side = shared ? shared->GetSize() : 0;
    // The shared texture's own format: only an image of that format can be
    // attached to it.
    HRESULT hr =
        work->image.CreateSystemTexture(&g_Graphics, side, shared ? shared->GetFormat() : 0);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    gpu::SurfacePtr level;
    gpu::Texture* image = work->image.GetD3DTexture();
    hr = image ? image->GetSurfaceLevel(0, &level) : E_FAIL;
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
    } else {
        // A missing capture is refused here, and the old picture stays blank.
        hr = GsCopySurface(level.get(), 0, 0, work->captured, nullptr);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    // Both surfaces may go only now, after the copy, since captured points into one of them; it is
    // cleared for the same reason.
    work->privateSurface.Term();
    work->manager->Release(work);
    work->captured = nullptr;
    TheFrameTimer().SetStarted();
    return TaskResult::Continue;
}

}  // namespace

// The manager is made on the first call and destroyed at program exit.
CTransManager& TheTransManager() {
    static CTransManager manager;
    return manager;
}

// Does nothing if ReleaseTransitionManager ran before, as graphics_ is null then. Otherwise the
// graphics object must still be alive at this point.
CTransManager::~CTransManager() {
    ReleaseResources();
}

// Returns S_FALSE when it made new resources and S_OK when the existing ones are large enough, so
// callers should test with Failed and not compare with S_OK.
HRESULT CTransManager::Init(CGraphics* graphics) {
    if (!graphics)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::uint32_t w = NextPowerOfTwo(kVirtualScreenWidth);
    const std::uint32_t h = NextPowerOfTwo(kVirtualScreenHeight);
    if (w == 0xFFFFFFFF || h == 0xFFFFFFFF)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // 800 and 600 both round up to 1024, which gives a 1024x1024 texture.
    const std::uint32_t side = std::max(w, h);
    if (texture_ && texture_->GetSize() >= side)
        return S_OK;
    ReleaseResources();
    CVideoTextureHandle texture;  // goes again if the surface cannot be made
    HRESULT hr =
        graphics->CreateTexture(texture.Receive(*graphics), side, 1, kDisplayFormat, false, "");
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CVSurface* surface = nullptr;
    hr = graphics->CreateSurface(&surface, kVirtualScreenWidth, kVirtualScreenHeight, 0, true, true,
                                 "");
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Members are set only once both resources exist, so a failure above leaves the manager empty
    // and not half built.
    texture_ = std::move(texture);
    surface_ = surface;
    graphics_ = graphics;
    owner_ = nullptr;
    return S_FALSE;
}

// A non-null graphics_ marks that there are resources to free, which makes a second call harmless.
// It is cleared last because DeleteSurface still needs it.
void CTransManager::ReleaseResources() {
    if (!graphics_)
        return;
    texture_.Reset();
    if (surface_)
        graphics_->DeleteSurface(surface_);
    surface_ = nullptr;
    graphics_ = nullptr;
}

// Null means that another work holds the surface or that Init has not made one; the caller then
// falls back to its private surface. The current owner may ask again and gets the same surface.
CVSurface* CTransManager::Acquire(CTWork_TransitionBase* work) {
    if (owner_ && owner_ != work)
        return nullptr;
    owner_ = work;
    return surface_;
}

// A call from a work that is not the owner changes nothing, so works that used a private surface
// can call it too.
void CTransManager::Release(CTWork_TransitionBase* work) {
    if (owner_ == work)
        owner_ = nullptr;
}

// All transitions share the returned texture, so its content holds only until the next call with a
// different image; draw with it before then. Failures to attach or update are reported, and the
// texture is returned all the same.
CVTexture* CTransManager::GetTexture(CSTexture* image) {
    if (!image || !texture_)
        return ReportAndReturn<CVTexture*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    // Attaches only when another image was paired last, so a single running transition does not
    // attach again each frame.
    if (texture_->GetPaired() != image) {
        const HRESULT hr = texture_->AttachSystemTexture(image);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    const HRESULT hr = texture_->UpdateFromSystemTexture(false);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return texture_.Get();
}

HRESULT InitTransitionManager() {
    const HRESULT hr = TheTransManager().Init(&g_Graphics);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

void ReleaseTransitionManager() {
    TheTransManager().ReleaseResources();
}

// Frees the shared surface if the task dies between CaptureDraw and CaptureMove; otherwise later
// transitions would find it taken. The manager is null if SetupTransition never ran.
CTWork_TransitionBase::~CTWork_TransitionBase() {
    if (manager)
        manager->Release(this);
}

// The work must already be attached to the task. The caller's own move and draw functions are
// handed over as second arguments, next to the capture callbacks.
HRESULT SetupTransition(CTaskInfo* task, const char* name, TaskFunc move, TaskFunc draw) {
    CTWork_TransitionBase* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    work->name = name ? name : "";
    work->manager = &TheTransManager();
    work->captured = nullptr;
    task->SetMovePriority(kTransitionMovePriority);
    task->SetMoveFunc(&CaptureMove, move);
    task->SetDrawFunc(&CaptureDraw, draw);
    task->SetLostDeviceFunc(&DisableBeforeReset);
    task->SetResetDeviceFunc(&NothingAfterReset);
    return S_OK;
}

HRESULT EndPreviousTransition(CTaskInfo* task) {
    if (!task)
        return S_OK;
    CTWork_TransitionBase* work = nullptr;
    const HRESULT hr = GetTaskWork(task, &work);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // A transition that still moves is not cut short: the caller gets HR_BUSY and the old task
    // stays as it is.
    if (task->IsMoveEnabled())
        return ReportErrorHr(SRCLOC, HR_BUSY);
    task->Release();
    return S_OK;
}

CVTexture* GetTransitionTexture(CTWork_TransitionBase* work) {
    if (!work || !work->manager)
        return ReportAndReturn<CVTexture*>(nullptr, SRCLOC, ReportLevel::Error, "error");
    return work->manager->GetTexture(&work->image);
}

// Ends the previous transition before it creates or reuses the slot, so a busy one stops the start
// with nothing changed. The out pointer must not be null and is written only on success.
HRESULT StartTransitionTask(CTaskInfo** slot, const char* name, ITaskWorkAlloc& alloc,
                            TaskFunc move, TaskFunc draw, std::uint32_t drawPriority,
                            CTWork_TransitionBase** out) {
    if (!slot)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    HRESULT hr = EndPreviousTransition(*slot);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    CTaskInfo* node = CreateTask(slot, "");
    auto* work =
        node ? dynamic_cast<CTWork_TransitionBase*>(AttachWork(node, &ReleaseWorkCallback, alloc))
             : nullptr;
    if (!node || !work) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    hr = SetupTransition(node, name, move, draw);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        ReleaseTask(node, SRCLOC);
        return hr;
    }
    // A failed Enable is only reported; the function still hands out the work and returns S_OK.
    hr = node->Enable();
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    node->SetDrawPriority(drawPriority);
    *out = work;
    return S_OK;
}

// least must not exceed 30000, as std::clamp requires ordered bounds. With least 1, a time of 0
// becomes 1 and 45000 becomes 30000.
std::uint32_t ClampTransitionTime(std::uint32_t time, std::uint32_t least) {
    return std::clamp<std::uint32_t>(time, least, 30000);
}

}  // namespace talvenia::engine
