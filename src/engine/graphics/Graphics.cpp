/*
 * Owns the rendering device and stands between it and the rest of the engine. Create makes the
 * device and ties it to the calling thread; Release takes it all down again and also runs at the
 * start of Create and on destruction. Most methods take the owner lock and pass through Enter,
 * which checks the lock, the thread and the device before any work. Textures and surfaces are made
 * and deleted through a shared pair of templates that keep the owning sets and the registry in
 * step. Screen copies choose between a device copy and a converting load.
 */
#include "engine/graphics/Graphics.h"

#include <cmath>

#include "engine/graphics/PixelMasks.h"
#include "lib/report/Report.h"
#include "platform/gpu/Helpers.h"
#include "platform/gpu/Math.h"
#include "platform/gpudraw/SoftwareRasteriser.h"
#include "platform/os/Process.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

CGraphics g_Graphics;

namespace {

constexpr std::uint32_t kWsVisible = 0x10000000;

// A Windows RGB value (0x00BBGGRR) as opaque 0xFFRRGGBB.
std::uint32_t OpaqueFromRgb(std::uint32_t rgb) {
    // Red and blue change places, green stays and alpha is set to full: 0x00112233 becomes 0xFFs
    // counterpart 0xFF332211.
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

// Code 0 means the default texture format given to Create and -1 the back buffer's format; any
// other code is taken as a format value without a check.
gpu::Format ResolveTextureFormat(const CGraphics& graphics, std::int32_t code) {
    if (code == 0)
        return graphics.GetDefaultTextureFormat();
    if (code == -1)
        return graphics.GetBackBufferFormat();
    return static_cast<gpu::Format>(code);
}

// Differs from the texture version in code 0, which here means the back buffer's format as well.
gpu::Format ResolveSurfaceFormat(const CGraphics& graphics, std::int32_t code) {
    if (code == 0 || code == -1)
        return graphics.GetBackBufferFormat();
    return static_cast<gpu::Format>(code);
}

// Goes through the setter so that the stored colour is opaque black, 0xFF000000, and not plain 0.
CGraphics::CGraphics() {
    SetClearColor(0);
    SetResetCallbacks(nullptr, nullptr, nullptr);
}

CGraphics::~CGraphics() {
    Release();
}

// The common entry check. The caller builds the scope first and keeps it alive, so the lock stays
// held for the rest of the caller's work. A failed lock comes first, then a wrong thread
// (HR_REFUSED), then a missing device (HR_NOT_READY). The reports carry the caller's location, not
// this one.
HRESULT CGraphics::Enter(COwnerScope& scope, bool deviceThread, bool needDevice,
                         const CSourceLocation& at) {
    if (Failed(scope.Result()))
        return ReportHr(scope.Result(), at, ReportLevel::Error, "error");
    if (deviceThread && !IsDeviceThread()) {
        Report(at, ReportLevel::Error, "error");
        return HR_REFUSED;
    }
    if (needDevice && device_ == nullptr) {
        Report(at, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    return S_OK;
}

bool CGraphics::IsDeviceThread() {
    // 0xFFFFFFFF means that no thread has been bound yet, so any thread passes. Create stores the
    // real id and Release puts this value back.
    if (deviceThread_ == 0xFFFFFFFF || deviceThread_ == os::GetCurrentThreadId())
        return true;
    Report(SRCLOC, ReportLevel::Error, "error");
    return false;
}

HRESULT CGraphics::Create(gpu::Runtime* runtime, std::uint32_t adapter, gpu::DeviceType type,
                          gpu::WindowId window, std::uint32_t behaviour, gpu::PresentParams* params,
                          gpu::Format fullScreenFormat, gpu::Format defaultTextureFormat,
                          std::uint32_t filterMode, std::uint32_t fullScreenWidth,
                          std::uint32_t fullScreenHeight, std::uint32_t windowedWidth,
                          std::uint32_t windowedHeight, bool mipmap) {
    // Checked before Release, so a call with bad arguments leaves a running device untouched.
    if (runtime == nullptr || window == nullptr || params == nullptr ||
        filterMode >= kFilterModeCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    Release();
    // The sizes must be stored before FillPresentParameters runs, which reads them from the
    // members and not from this call's arguments.
    fullScreenWidth_ = fullScreenWidth;
    fullScreenHeight_ = fullScreenHeight;
    windowedWidth_ = windowedWidth;
    windowedHeight_ = windowedHeight;
    lock_.ActivateHeld();
    // From now on the methods that ask Enter for the device thread refuse callers from other
    // threads.
    deviceThread_ = os::GetCurrentThreadId();
    // The lock is held once from here; every return below frees it.
    struct Unlock {
        COwnerLock& lock;
        ~Unlock() { lock.Release(S_OK); }
    } unlock{lock_};

    fullScreenFormat_ = fullScreenFormat;
    if (!params->windowed)
        params->backBufferFormat = fullScreenFormat;
    HRESULT hr = GetFilterModeStates(filterMode, &magFilter_, &minFilter_, &maxAnisotropy_);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The mode's size and format go into a copy, so the caller's structure doesn't receive them.
    // The window is placed before the device is made, with the same size as the back buffer.
    gpu::PresentParams copy = *params;
    FillPresentParameters(displayMode_, &copy);
    ApplyWindowMode(window, displayMode_, copy.backBufferWidth, copy.backBufferHeight, true);

    gpu::DevicePtr device;
    hr = runtime->CreateDevice(adapter, type, window, behaviour, &copy, &device);
    // A failed creation isn't returned here: device_ stays null, SetDefaultTransforms then does
    // nothing, and the error reaches the caller through the final return.
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
    } else {
        device->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
        device_ = std::move(device);
        runtime_ = runtime;
        window_ = window;
        params->deviceWindow = window;
        present_ = copy;
        creationParams_ = copy;
        adapter_ = adapter;
        defaultTextureFormat_ = defaultTextureFormat;
        // Remembers whether SetSoftwareVertexProcessing may pass its request on; a device made
        // with neither flag never gets the call.
        softwareVpAllowed_ = (behaviour & (gpu::createflag::HardwareVertexProcessing |
                                           gpu::createflag::MixedVertexProcessing)) != 0;
        mipmap_ = mipmap;
        // The adapter has just made the device: it is known to the runtime.
        (void)runtime->GetAdapterIdentifier(adapter, 0, &identifier_);
        caps_ = device_->GetDeviceCaps();

        PlaceOnAdapterMonitor(displayMode_);
        // The full viewport is set before the state block is captured, so the defaults are
        // recorded with it in place. The chain stops at the first failure, and Release then drops
        // the half-prepared device.
        hr = SetFullViewport();
        if (Succeeded(hr))
            hr = device_->CreateStateBlock(gpu::StateBlockType::All, &defaultStateBlock_);
        if (Succeeded(hr))
            hr = defaultStateBlock_->Capture();
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            Release();
            return hr;
        }
    }
    // No background is painted here: the window's presenter is installed
    // after the creation, so nothing would show it, and the first frame
    // clears the whole back buffer before it draws.
    SetDefaultTransforms();
    return hr;
}

// Whatever was made from the device goes before the device itself: state block, surfaces,
// textures, then the registry that refers to them. The lock is deactivated last, while the scope
// still holds it. Works without a device too, as Create and the destructor call it in any state.
void CGraphics::Release() {
    COwnerScope scope(lock_);
    defaultStateBlock_.reset();
    DeleteAllSurfaces();
    DeleteAllTextures();
    ClearRegistry();
    device_.reset();
    deviceThread_ = 0xFFFFFFFF;
    window_ = nullptr;
    lock_.Deactivate();
}

HRESULT CGraphics::BeginScene() {
    COwnerScope scope(lock_);
    // The device isn't demanded from Enter, so that a missing one gives a plain E_FAIL without a
    // report.
    if (const HRESULT hr = Enter(scope, true, false, SRCLOC); Failed(hr))
        return hr;
    if (device_ == nullptr)
        return E_FAIL;
    const HRESULT hr = device_->BeginScene();
    if (Failed(hr) && !IsDeviceLost())
        (void)TestDeviceLost();  // for the lost flag; hr says what failed
    return hr;
}

HRESULT CGraphics::EndScene() {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, false, SRCLOC); Failed(hr))
        return hr;
    if (device_ == nullptr)
        return E_FAIL;
    return device_->EndScene();
}

HRESULT CGraphics::Present(const gpu::Rect* source, const gpu::Rect* dest, gpu::WindowId window,
                           const void*) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, true, SRCLOC); Failed(hr))
        return hr;
    // Null rectangles and a null window are passed straight on; for the device they mean the whole
    // buffer and its own window.
    const HRESULT hr = device_->Present(source, dest, window);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        (void)TestDeviceLost();  // for the lost flag; hr says what failed
        return hr;
    }
    return S_OK;
}

HRESULT CGraphics::Clear() {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, true, SRCLOC); Failed(hr))
        return hr;
    const HRESULT hr = device_->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                                      clearColor_, 1.0f, 0);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

// Takes a Windows RGB value and stores it converted, so Clear can hand clearColor_ to the device
// as it is. It doesn't clear anything itself.
void CGraphics::SetClearColor(std::uint32_t rgb) {
    clearColor_ = OpaqueFromRgb(rgb);
}

void CGraphics::ApplyDefaultStateBlock() {
    COwnerScope scope(lock_);
    if (Failed(Enter(scope, true, false, SRCLOC)))
        return;
    // Without a block, before Create or after Release, this does nothing and reports nothing.
    if (defaultStateBlock_ != nullptr) {
        const HRESULT hr = defaultStateBlock_->Apply();
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
}

// The public form for the device thread. It tests the device itself in order to answer with a
// bool, then lets SetFullViewport take the lock a second time, so the lock must allow nesting on
// one thread.
bool CGraphics::ResetViewport() {
    COwnerScope scope(lock_);
    if (Failed(Enter(scope, true, false, SRCLOC)))
        return false;
    if (device_ == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (Failed(SetFullViewport())) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

HRESULT CGraphics::SetFullViewport() {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, false, true, SRCLOC); Failed(hr))
        return hr;
    // Covers the virtual screen, not the window: its size stays the same whatever size the back
    // buffer has.
    const HRESULT hr = device_->SetViewport(
        gpu::Viewport{0, 0, kVirtualScreenWidth, kVirtualScreenHeight, 0.0f, 1.0f});
    if (Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// Sets a left-handed camera 10 units in front of the origin, looking along +z. Create calls it
// even when no device was made, hence the quiet return on null.
void CGraphics::SetDefaultTransforms() {
    COwnerScope scope(lock_);
    if (Failed(Enter(scope, true, false, SRCLOC)) || device_ == nullptr)
        return;
    static const gpu::Vector3 kEye{0.0f, 0.0f, -10.0f};
    static const gpu::Vector3 kAt{0.0f, 0.0f, 0.0f};
    static const gpu::Vector3 kUp{0.0f, 1.0f, 0.0f};
    device_->SetTransform(gpu::ts::View, gpu::MatrixLookAtLH(kEye, kAt, kUp));
    // The bits are the float for pi / 4, a vertical view angle of 45 degrees. At z = 0, 10 units
    // from the eye, the view is 2 * 10 * tan(22.5°), about 8.28 units, high.
    const float fov = std::bit_cast<float>(0x3F490FDBu);
    device_->SetTransform(
        gpu::ts::Projection,
        gpu::MatrixPerspectiveFovLH(
            fov, static_cast<float>(kVirtualScreenWidth) / kVirtualScreenHeight, 1.0f, 1000.0f));
    const gpu::Matrix identity = gpu::MatrixIdentity();
    for (std::uint32_t i = 0; i < 4; ++i)
        device_->SetTransform(gpu::ts::Texture0 + i, identity);
    device_->SetTransform(gpu::ts::World, identity);
}

// Puts the filters that Create derived from its filter mode on one stage. Calling it for a stage
// undoes an earlier SetPointFilter there.
HRESULT CGraphics::ApplyTextureFilter(std::uint32_t stage) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, true, SRCLOC); Failed(hr))
        return hr;
    const std::pair<std::uint32_t, std::uint32_t> states[] = {
        {gpu::ss::MagFilter, magFilter_},
        {gpu::ss::MinFilter, minFilter_},
        {gpu::ss::MaxAnisotropy, maxAnisotropy_}};
    for (auto [state, value] : states)
        device_->SetSamplerState(stage, state, value);
    return S_OK;
}

// Overrides the configured filter on this stage only; the stored filter values don't change. The
// setting lasts until the stage's sampler states are set again.
HRESULT CGraphics::SetPointFilter(std::uint32_t stage) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, true, SRCLOC); Failed(hr))
        return hr;
    const std::pair<std::uint32_t, std::uint32_t> states[] = {
        {gpu::ss::MagFilter, gpu::filter::Point},
        {gpu::ss::MinFilter, gpu::filter::Point},
        {gpu::ss::MaxAnisotropy, 1}};
    for (auto [state, value] : states)
        device_->SetSamplerState(stage, state, value);
    return S_OK;
}

HRESULT CGraphics::SetMipmapEnable(std::uint32_t stage, bool enable) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, true, SRCLOC); Failed(hr))
        return hr;
    // Asking for mipmaps isn't enough: they must also have been allowed in Create, otherwise the
    // request ends in the branch that turns them off.
    if (enable && mipmap_) {
        device_->SetSamplerState(stage, gpu::ss::MipFilter, gpu::filter::Linear);
        // Sampler states are 32-bit integers, so the bias travels as the bits of a float:
        // 0xBF000000 is -0.5, which favours the larger, sharper level. It is sent only when the
        // device reports support for it.
        if ((caps_.rasterCaps & gpu::rastercaps::MipmapLodBias) != 0)
            device_->SetSamplerState(stage, gpu::ss::MipMapLodBias, 0xBF000000u);
    } else {
        device_->SetSamplerState(stage, gpu::ss::MipFilter, gpu::filter::None);
    }
    return S_OK;
}

HRESULT CGraphics::SetSoftwareVertexProcessing(bool enable) {
    COwnerScope scope(lock_);
    // Where switching isn't possible the request counts as done, so callers needn't know how the
    // device was made.
    if (!softwareVpAllowed_ || device_ == nullptr)
        return S_OK;
    return device_->SetSoftwareVertexProcessing(enable);
}

// Reads the parameters kept from the last successful Create. Any interval other than the immediate
// one counts as synchronised.
bool CGraphics::IsVSyncEnabled() const {
    return present_.presentationInterval != gpu::kPresentIntervalImmediate;
}

// Index 0 holds the windowed style and 1 the full-screen one. The style is only stored; the window
// changes at the next placement.
bool CGraphics::SetWindowStyles(std::uint32_t mode, const SWindowStyle& style) {
    COwnerScope scope(lock_);
    if (mode >= 2) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    styles_[mode] = style;
    return true;
}

void CGraphics::SetWindowPosition(std::int32_t x, std::int32_t y) {
    COwnerScope scope(lock_);
    if (Failed(Enter(scope, true, false, SRCLOC)))
        return;
    windowX_ = x;
    windowY_ = y;
    // The position is remembered in both modes, but the window is moved at once only when it isn't
    // full screen. Otherwise it applies when a windowed placement is next made.
    if (window_ != nullptr && displayMode_ != 1)
        ApplyWindowMode(window_, displayMode_, present_.backBufferWidth, present_.backBufferHeight,
                        true);
}

// Builds a placement and hands it to the placer, the callback that really moves the window;
// without one nothing happens. Only the windowed mode fills in position and size, while full
// screen leaves them at their defaults. The callback runs with the lock held.
void CGraphics::ApplyWindowMode(gpu::WindowId window, std::uint32_t mode, std::uint32_t width,
                                std::uint32_t height, bool show) {
    COwnerScope scope(lock_);
    const std::uint32_t m = mode == 0 ? 0 : 1;
    SWindowPlacement p;
    p.mode = m;
    if (m == 0) {
        p.x = windowX_;
        p.y = windowY_;
        p.width = width;
        p.height = height;
    }
    p.style = styles_[m].style | (show ? kWsVisible : 0);
    p.exStyle = styles_[m].exStyle;
    p.show = show;
    // Derived from the extended style, so the flag and the style bit can't disagree.
    p.topmost = (styles_[m].exStyle & kWsExTopmost) != 0;
    if (placer_)
        placer_(window, p);
}

// Overwrites the mode-dependent fields and leaves the others, such as the presentation interval,
// as the caller set them. A null pointer or a mode of 2 or more changes nothing.
void CGraphics::FillPresentParameters(std::uint32_t mode, gpu::PresentParams* params) {
    if (params == nullptr || mode >= 2) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return;
    }
    if (mode == 0) {
        params->backBufferWidth = windowedWidth_;
        params->backBufferHeight = windowedHeight_;
        params->windowed = true;
        // Unknown lets a windowed device take the desktop's current format; full screen has to
        // name its format.
        params->backBufferFormat = gpu::fmt::Unknown;
    } else {
        params->backBufferWidth = fullScreenWidth_;
        params->backBufferHeight = fullScreenHeight_;
        params->windowed = false;
        params->backBufferFormat = fullScreenFormat_;
    }
    params->backBufferCount = 1;
    // 0 is required for a windowed device and means the default rate in full screen.
    params->fullScreenRefreshRate = 0;
}

// Clears the colour target only and shows it at once, outside the normal frame. The background
// colour is a Windows RGB value and is converted here, unlike clearColor_, which is stored
// converted.
void CGraphics::PaintWindowBackground() {
    COwnerScope scope(lock_);
    if (device_ == nullptr)
        return;
    HRESULT hr =
        device_->Clear(0, nullptr, gpu::clearflag::Target, OpaqueFromRgb(background_), 0.0f, 0);
    if (Succeeded(hr))
        hr = device_->Present(nullptr, nullptr, nullptr);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

HRESULT CGraphics::DrawDebugText(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                                 const char*) {
    return S_OK;
}

void CGraphics::PlaceOnAdapterMonitor(std::uint32_t mode) {
    // Full screen on another adapter than the first: the window layer owns
    // monitor geometry, so the graphics object only asks for a full-screen
    // placement on that adapter's screen.
    if (mode != 1 || device_ == nullptr || adapter_ == 0 || !placer_)
        return;
    SWindowPlacement p;
    p.mode = 1;
    p.show = true;
    p.topmost = true;
    p.style = styles_[1].style | kWsVisible;
    p.exStyle = styles_[1].exStyle;
    // Falls back to the window given to Create when the stored parameters name none.
    placer_(present_.deviceWindow != nullptr ? present_.deviceWindow : window_, p);
}

// Picks the source of the screen copies in a fixed order: an installed screen source, then render
// target 0, then the back buffer. When a source is installed its result is final, even a failure.
// The caller must hold the lock, as none is taken here.
HRESULT CGraphics::GetScreenSurface(gpu::SurfacePtr* out) {
    if (screenSource_)
        return screenSource_(out);
    if (device_ == nullptr)
        return HR_NOT_READY;
    // The target being drawn (the virtual screen during a frame): an effect
    // that redraws the screen must see this frame, not the last one shown.
    if (Succeeded(device_->GetRenderTarget(0, out)) && *out)
        return S_OK;
    return device_->GetBackBuffer(0, out);
}

// Copies by the converting load, with null rectangles for the whole of both surfaces and no
// filter. It therefore also serves destinations in another format or in system memory, which the
// device copy path turns away.
HRESULT CGraphics::LoadScreenIntoSurface(gpu::Surface* destination) {
    if (destination == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, true, true, SRCLOC); Failed(hr))
        return hr;
    gpu::SurfacePtr screen;
    HRESULT hr = GetScreenSurface(&screen);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    hr = gpu::LoadSurfaceFromSurface(destination, nullptr, screen.get(), nullptr,
                                     gpu::loadfilter::None, 0);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT CGraphics::CopyScreenToSurface(gpu::Surface* destination) {
    if (destination == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, false, true, SRCLOC); Failed(hr))
        return hr;
    // The device copy is tried only on a HAL device that reports this capability; all others go to
    // the converting load at the end.
    if (caps_.deviceType == gpu::DeviceType::Hal &&
        (caps_.devCaps2 & gpu::devcaps::CanStretchRectFromTextures) != 0) {
        gpu::SurfaceDesc desc;
        HRESULT hr = destination->GetDesc(&desc);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        // The device copies only into its own memory; a system surface (the
        // save screen's capture) is filled by the converting load instead.
        if (desc.pool != gpu::Pool::Default) {
            hr = LoadScreenIntoSurface(destination);
            if (Failed(hr))
                ReportHResultError(SRCLOC, hr);
            return hr;
        }
        // The device copy path accepts only the back buffer's format. A different one is refused
        // with HR_INVALID_DATA instead of being converted.
        if (desc.format != GetBackBufferFormat()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return HR_INVALID_DATA;
        }
        gpu::SurfacePtr screen;
        hr = GetScreenSurface(&screen);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        // The same rectangle serves as source and destination, so pixels are copied one to one and
        // the destination must be at least as large as the virtual screen.
        const gpu::Rect r{0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
        hr = device_->StretchRect(screen.get(), &r, destination, &r, gpu::filter::None);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
        return hr;
    }
    const HRESULT hr = LoadScreenIntoSurface(destination);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

// Writes the texture's top level only; smaller levels keep their contents. The device isn't
// checked here, as CopyScreenToSurface does that itself under the same lock.
HRESULT CGraphics::CopyScreenToTexture(CTexture* texture) {
    if (texture == nullptr || texture->GetD3DTexture() == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    COwnerScope scope(lock_);
    if (const HRESULT hr = Enter(scope, false, false, SRCLOC); Failed(hr))
        return hr;
    gpu::SurfacePtr level;
    HRESULT hr = texture->GetD3DTexture()->GetSurfaceLevel(0, &level);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    hr = CopyScreenToSurface(level.get());
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT CGraphics::GetAvailableTextureMem(std::uint32_t* out) const {
    // A null out gives HR_NOT_READY too, the same code as a missing device.
    if (device_ == nullptr || out == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_NOT_READY;
    }
    *out = device_->GetAvailableTextureMem();
    return S_OK;
}

// The checks shared by the creation calls. Any thread may create, since the device thread isn't
// asked for. The device is tested here and not in Enter so that its absence gives E_FAIL, and only
// after a null out pointer has been turned away.
HRESULT CGraphics::CanCreate(COwnerScope& scope, bool haveOut, const CSourceLocation& at) {
    if (const HRESULT hr = Enter(scope, false, false, at); Failed(hr))
        return hr;
    if (!haveOut) {
        Report(at, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (device_ == nullptr) {
        Report(at, ReportLevel::Error, "error");
        return E_FAIL;
    }
    return S_OK;
}

// The common path of the creation calls: check, allocate, enter the object in both lists, then let
// the given function fill it. On failure the object is deleted again and *out stays untouched, so
// callers mustn't read it then.
template <class T, class MakeFn, class DescribeFn>
HRESULT CGraphics::CreateOwned(std::set<T*>& owned, T** out, const CSourceLocation& at,
                               MakeFn create, DescribeFn describe) {
    COwnerScope scope(lock_);
    if (const HRESULT hr = CanCreate(scope, out != nullptr, at); Failed(hr))
        return hr;
    auto* object = new T;
    // Listed before it is filled, so the failure path can use DeleteOwned, which only accepts
    // objects found in the set.
    owned.insert(object);
    registry_.push_back(object);
    const HRESULT hr = create(object);
    if (Failed(hr)) {
        ReportHResultError(at, hr);
        // The description reads the device's free memory. That works because CanCreate has found a
        // device and the lock is still held.
        if (hr == HR_OUT_OF_VIDEO_MEMORY)
            describe();
        DeleteOwned(owned, object, at);
        return hr;
    }
    *out = object;
    return S_OK;
}

template <class T>
bool CGraphics::DeleteOwned(std::set<T*>& owned, T* object, const CSourceLocation& at) {
    COwnerScope scope(lock_);
    // The pointer is only compared until it is found in the set. An object already deleted or made
    // elsewhere is thus reported and refused without being dereferenced.
    const auto it = owned.find(object);
    if (it == owned.end()) {
        Report(at, ReportLevel::Error, "error");
        return false;
    }
    // The registry entry goes first, so the list never holds a pointer to a deleted object.
    // Erasing by iterator afterwards is fine, as it doesn't look at the object.
    RemoveFromRegistry(object);
    delete object;
    owned.erase(it);
    return true;
}

HRESULT CGraphics::CreateTexture(CVTexture** out, std::uint32_t size, std::uint32_t levels,
                                 std::int32_t formatCode, bool renderTarget, const char* name) {
    return CreateOwned(
        textures_, out, SRCLOC,
        [&](CVTexture* texture) {
            return texture->Create(this, size, levels, formatCode, renderTarget, name);
        },
        [&] {
            Report(SRCLOC, ReportLevel::Error,
                   "Param : left=%ubyte, size=%u, levels=%u, format=%u, render=%s, name=\"%s\"",
                   device_->GetAvailableTextureMem(), size, levels,
                   static_cast<std::uint32_t>(formatCode), renderTarget ? "yes" : "no",
                   name != nullptr ? name : "");
        });
}

// Managed textures share the set with the others, so DeleteTexture and Release treat both kinds
// alike.
HRESULT CGraphics::CreateManagedTexture(CVTexture** out, std::uint32_t size,
                                        std::int32_t formatCode, const char* name) {
    return CreateOwned(
        textures_, out, SRCLOC,
        [&](CVTexture* texture) { return texture->CreateManaged(this, size, formatCode, name); },
        [] {});  // takes no video memory, so never runs out of it
}

bool CGraphics::DeleteTexture(CVTexture* texture) {
    // Null is answered with false and no report, whereas DeleteSurface passes it on to the lookup,
    // which reports it as an unknown object.
    return texture != nullptr && DeleteOwned(textures_, texture, SRCLOC);
}

HRESULT CGraphics::CreateSurface(CVSurface** out, std::uint32_t width, std::uint32_t height,
                                 std::int32_t formatCode, bool renderTarget, bool lockable,
                                 const char* name) {
    return CreateOwned(
        surfaces_, out, SRCLOC,
        [&](CVSurface* surface) {
            // The name isn't handed to the surface; it serves only the report for exhausted video
            // memory.
            return surface->Create(this, width, height, formatCode, renderTarget, lockable);
        },
        [&] {
            Report(SRCLOC, ReportLevel::Error,
                   "Param : left=%ubyte, width=%u, height=%u, format=%u, render=%s, "
                   "lockable=%s, name=\"%s\"",
                   device_->GetAvailableTextureMem(), width, height,
                   static_cast<std::uint32_t>(formatCode), renderTarget ? "yes" : "no",
                   lockable ? "yes" : "no", name != nullptr ? name : "");
        });
}

bool CGraphics::DeleteSurface(CVSurface* surface) {
    return DeleteOwned(surfaces_, surface, SRCLOC);
}

}  // namespace talvenia::engine
