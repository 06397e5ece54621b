// Device loss, reset and the registry of video-memory resources.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/graphics/Graphics.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

// Takes the device from loss back to use and keeps the resource lists that this depends on.
// RecoverDevice polls through TestDeviceLost and calls Reset once the device can be reset; Reset
// wraps ResetDevice in kResetting. ResetDevice then runs OnLostDevice, the device's own reset and
// OnResetDevice, in that order. Releasing walks the owning sets textures_ and surfaces_, while
// restoring walks registry_, so deletion has to keep both in step. The methods call one another
// with the lock held, which works because it is recursive.
HRESULT CGraphics::TestDeviceLost() {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, false, SRCLOC); Failed(hr))
        return hr;
    if (device_ == nullptr || IsResetting())
        return S_OK;
    const HRESULT hr = device_->TestCooperativeLevel();
    if (Failed(hr))
        flags_ |= kDeviceLost;
    else
        flags_ &= ~kDeviceLost;
    return hr;
}

HRESULT CGraphics::RecoverDevice(bool force) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, false, SRCLOC); Failed(hr))
        return hr;
    if (device_ == nullptr || IsResetting())
        return S_OK;
    // In windowed mode (0) nothing is even tested unless the caller forces it.
    if (!force && displayMode_ == 0)
        return S_OK;
    const HRESULT test = TestDeviceLost();
    // HR_DEVICE_LOST means the device cannot be reset yet. Success is returned, but TestDeviceLost
    // has left kDeviceLost set, so a caller can see the state and try again later.
    if (test == HR_DEVICE_LOST)
        return S_OK;
    // Reached with the flag set only when the test failed with some other code, which is taken as
    // ready for a reset. The current mode and window are kept.
    if (IsDeviceLost()) {
        const HRESULT hr = Reset(displayMode_, true);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        return S_OK;
    }
    return test;
}

HRESULT CGraphics::Reset(std::uint32_t mode, bool keepWindow) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, false, SRCLOC); Failed(hr))
        return hr;
    if (mode >= 2)
        return E_INVALIDARG;
    // A nested call, for instance from a reset callback, ends here as a success and leaves
    // displayMode_ alone.
    if (IsResetting())
        return S_OK;
    // Stored before the device check, so the mode is remembered even when HR_NOT_READY is
    // returned.
    displayMode_ = mode;
    if (device_ == nullptr)
        return HR_NOT_READY;
    // Whatever way the reset ends, it is no longer in progress: a flag left
    // set would make every later loss test answer success.
    flags_ |= kResetting;
    const HRESULT hr = ResetDevice(mode, keepWindow);
    flags_ &= ~kResetting;
    return hr;
}

HRESULT CGraphics::ResetDevice(std::uint32_t mode, bool keepWindow) {
    FillPresentParameters(mode, &present_);
    // Full screen places the window before the device reset; windowed mode does so after it,
    // further down. keepWindow skips both.
    if (mode == 1 && !keepWindow)
        ApplyWindowMode(window_, 1, present_.backBufferWidth, present_.backBufferHeight, true);
    if (!OnLostDevice()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    constexpr int kAttempts = 10;
    HRESULT hr = S_OK;
    // Only HR_DEVICE_LOST is retried, after a 1 ms sleep before each try. Nine such answers loop
    // again; a tenth falls through to the failure branch and is returned.
    for (int attempt = 1;; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (device_ == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        hr = device_->Reset(present_);
        if (hr == HR_DEVICE_LOST && attempt < kAttempts)
            continue;
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        break;
    }
    PlaceOnAdapterMonitor(mode);
    // Only an unset format (0) is filled in; once known, it survives later resets.
    if (fullScreenFormat_ == 0)
        fullScreenFormat_ = present_.backBufferFormat;
    PaintWindowBackground();
    if (runtime_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    hr = runtime_->GetAdapterIdentifier(adapter_, 0, &identifier_);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    caps_ = device_->GetDeviceCaps();
    if (mode == 0 && !keepWindow)
        ApplyWindowMode(window_, 0, present_.backBufferWidth, present_.backBufferHeight, true);
    if (!OnResetDevice()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    PaintWindowBackground();
    // Reached only when every step succeeded. Unlike kResetting, kResetCompleted outlives the
    // call, so that others can notice the reset until ClearResetNotice drops it.
    flags_ &= ~kDeviceLost;
    flags_ |= kResetCompleted;
    return S_OK;
}

bool CGraphics::OnLostDevice() {
    COwnerScope scope(lock_);
    // Unbinds every texture stage first, so the device no longer uses textures whose memory is
    // about to be released.
    if (device_ != nullptr)
        for (std::uint32_t i = 0; i < caps_.maxSimultaneousTextures; ++i)
            (void)device_->SetTexture(i, nullptr);  // unbinding cannot fail
    for (CVTexture* t : textures_)
        if (!t->ReleaseVideoMemory()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    for (CVSurface* s : surfaces_)
        if (!s->ReleaseVideoMemory()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    defaultStateBlock_.reset();
    // Runs after the object's own resources are released; false stops ResetDevice before it
    // touches the device.
    if (!beforeReset_(this, callbackUser_)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

bool CGraphics::OnResetDevice() {
    COwnerScope scope(lock_);
    if (defaultStateBlock_ != nullptr)
        Report(SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("ステートブロックが解放されていません。"));
    // Must precede the capture below, so that the default state block records the full viewport.
    if (Failed(SetFullViewport())) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    HRESULT hr = device_->CreateStateBlock(gpu::StateBlockType::All, &defaultStateBlock_);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    hr = defaultStateBlock_->Capture();
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    for (IVideoResource* r : registry_)
        if (!r->RestoreVideoMemory()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    if (!afterReset_(this, callbackUser_)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

bool CGraphics::SetResetCallbacks(GraphicsResetCallback before, GraphicsResetCallback after,
                                  void* user) {
    COwnerScope scope(lock_);
    // Null becomes the default callback, which returns true, so the reset code can call both
    // pointers without a test.
    beforeReset_ = before != nullptr ? before : DefaultResetCallback;
    afterReset_ = after != nullptr ? after : DefaultResetCallback;
    callbackUser_ = user;
    return true;
}

void CGraphics::SetPendingReleaseFlag(bool flag) {
    COwnerScope scope(lock_);
    if (Failed(Enter(scope, true, false, SRCLOC)))
        return;
    if (flag)
        flags_ |= kTemporaryReleasePending;
    else
        flags_ &= ~kTemporaryReleasePending;
}

HRESULT CGraphics::ProcessTemporaryReleases() {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, false, SRCLOC); Failed(hr))
        return hr;
    for (CVTexture* t : textures_) {
        if (!t->IsReleaseRequested())
            continue;
        const HRESULT hr = t->TemporaryRelease();
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    // Cleared only after the whole walk; a failed release returns earlier and leaves the request
    // pending.
    flags_ &= ~kTemporaryReleasePending;
    return S_OK;
}

bool CGraphics::RemoveFromRegistry(IVideoResource* resource) {
    COwnerScope scope(lock_);
    const auto it = std::find(registry_.begin(), registry_.end(), resource);
    if (it == registry_.end())
        return false;
    registry_.erase(it);
    return true;
}

void CGraphics::ClearRegistry() {
    COwnerScope scope(lock_);
    // Forgets the pointers without deleting the objects; OnResetDevice will no longer restore
    // them.
    registry_.clear();
}

void CGraphics::DeleteAllTextures() {
    COwnerScope scope(lock_);
    for (CVTexture* t : textures_) {
        // Unregistered before deletion, or registry_ would keep a dangling pointer for
        // OnResetDevice to call.
        RemoveFromRegistry(t);
        delete t;
    }
    textures_.clear();
}

void CGraphics::DeleteAllSurfaces() {
    COwnerScope scope(lock_);
    for (CVSurface* s : surfaces_) {
        RemoveFromRegistry(s);
        delete s;
    }
    surfaces_.clear();
}

}  // namespace talvenia::engine
