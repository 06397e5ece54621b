#include "app/DeviceSteps.h"

#include <new>
#include <utility>

#include "app/AppInput.h"
#include "app/MainLoop.h"

#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SystemSe.h"
#include "engine/sound/VoiceDucking.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "lib/archive/FormatUtil.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/window/Window.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

namespace {

// The mode switch and device loss release and rebuild every task's device
// resources and the virtual screen around the reset.
bool BeforeReset(CGraphics*, void*) {
    CTaskController* tasks = GetTaskController();
    if (tasks != nullptr && !tasks->OnDeviceLost()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    (void)g_VFS.Release();  // never fails
    return true;
}

bool AfterReset(CGraphics* graphics, void*) {
    CTaskController* tasks = GetTaskController();
    if (tasks != nullptr && !tasks->OnDeviceReset()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Without the virtual screen nothing would show: the reset fails and is
    // tried again. Create reports its own failure.
    return Succeeded(
        g_VFS.Create(graphics->GetDevicePointer(), kVirtualScreenWidth, kVirtualScreenHeight));
}

}  // namespace

CDeviceSteps::CDeviceSteps(gpu::Runtime* runtime, platform::WindowHandle window,
                           IJobCompletionSink* sink, CAppInput* input)
    : runtime_(runtime),
      window_(window),
      windowId_(window != nullptr ? static_cast<gpu::WindowId>(window) : &noWindow_),
      sink_(sink),
      input_(input),
      graphics_(g_Graphics) {
    if (window_ != nullptr) {
        graphics_.SetWindowPlacer([window](gpu::WindowId, const SWindowPlacement& p) {
            window::Placement to;
            to.fullScreen = p.mode != 0;
            to.x = p.x;
            to.y = p.y;
            to.width = p.width != 0 ? static_cast<int>(p.width) : kVirtualScreenWidth;
            to.height = p.height != 0 ? static_cast<int>(p.height) : kVirtualScreenHeight;
            to.show = p.show;
            to.topmost = p.topmost;
            window::PlaceWindow(window, to);
        });
    }
}

void CDeviceSteps::DeleteTaskController() {
    if (controller_ != nullptr && GetTaskController() == controller_.get())
        SetTaskController(nullptr);
    controller_.reset();
}

CDeviceSteps::~CDeviceSteps() {
    DeleteTaskController();
    if (GetAppWorker() == &worker_)
        SetAppWorker(nullptr);
    worker_.Stop();
    if (timerStarted_)
        window::KillTimer(kWindowTimerId);
    if (input_ != nullptr)
        input_->Release();
    (void)g_VFS.Release();  // never fails
    graphics_.Release();
    graphics_.SetWindowPlacer(nullptr);
    (void)FinishStaticSounds();  // reported inside
    // After graphics, as the shutdown does; nothing left when it ran.
    if (soundStarted_) {
        talvenia::engine::ReleaseStaticSeSet();
        talvenia::engine::ShutdownSoundSystem();
    }
}

HRESULT CDeviceSteps::InitSound() {
    talvenia::engine::ConfigureSoundOutput(window::IsHeadless());
    soundStarted_ = true;
    // Always true: without sound the program runs silently.
    talvenia::engine::InitSoundSystem(window_, true);
    // Decoding the system sounds is most of the sound start, and nothing
    // plays them before the first frame: they load beside the rest of the
    // device and the wait screen's picture.
    staticSounds_.Start([this] { staticSoundsFailed_ = !talvenia::engine::LoadStaticSeSet(); });
    if (const HRESULT hr = talvenia::engine::InitVoiceDucking(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT CDeviceSteps::FinishStaticSounds() {
    staticSounds_.Wait();
    if (std::exchange(staticSoundsFailed_, false))
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

void CDeviceSteps::StartAfterFirstFrame() {
    if (input_ != nullptr)
        (void)input_->OpenLaterPads();  // reported inside; the program runs on without pads
    if (soundStarted_)
        talvenia::engine::StartSilence();
}

void CDeviceSteps::ShowMainWindow(std::int32_t x, std::int32_t y) {
    if (window_ == nullptr)
        return;
    window::Placement p;
    p.fullScreen = !g_SystemInf.IsWindowed();
    p.x = x;
    p.y = y;
    // Brought to the front; only full screen stays on top (its style pair).
    p.topmost = p.fullScreen;
    window::PlaceWindow(window_, p);
}

HRESULT CDeviceSteps::InitInput(bool useGamePad) {
    // Starting the pad system is most of the input's start; the first frame
    // only shows the wait screen, which no pad drives.
    return input_ != nullptr ? input_->Init(useGamePad, true) : S_OK;
}

HRESULT CDeviceSteps::StartWindowTimer() {
    if (window_ == nullptr)
        return S_OK;
    if (!window::SetTimer(kWindowTimerId, kWindowTimerMs))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    timerStarted_ = true;
    return S_OK;
}

void CDeviceSteps::SetWindowStyles(const SWindowStyles& s) {
    graphics_.SetWindowStyles(0, {s.windowStyle, s.windowExStyle});
    graphics_.SetWindowStyles(1, {s.fullStyle, s.fullExStyle});
}

void CDeviceSteps::ApplyWindowMode(std::uint32_t mode, std::uint32_t width, std::uint32_t height) {
    graphics_.ApplyWindowMode(windowId_, mode, width, height, false);
}

HRESULT CDeviceSteps::GetAdapterDisplayMode(SBootDisplayMode* mode) {
    return BootLibrary().GetAdapterDisplayMode(mode, &ReportFromBootLibrary, nullptr);
}

void CDeviceSteps::LogAdapterIdentifier() {
    gpu::AdapterIdentifier id;
    if (Failed(runtime_->GetAdapterIdentifier(adapter_, 0, &id)))
        return;
    const auto v = static_cast<std::uint64_t>(id.driverVersion);
    const std::uint8_t* g = id.deviceIdentifier.data();
    Report(SRCLOC, ReportLevel::Information,
           "AdapterIdentifier :\n  Driver=\"%s\"\n  Description=\"%s\"\n  DeviceName=\"%s\"\n  "
           "DriverVersion=%u.%u.%u.%u\n  VendorId=0x%08x\n  DeviceId=0x%08x\n  "
           "SubSysId=0x%08x\n  Revision=0x%08x\n  "
           "DeviceIdentifier={%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n  "
           "WHQLLevel=0x%08x\n",
           id.driver.data(), id.description.data(), id.deviceName.data(),
           static_cast<unsigned>(v >> 48 & 0xFFFF), static_cast<unsigned>(v >> 32 & 0xFFFF),
           static_cast<unsigned>(v >> 16 & 0xFFFF), static_cast<unsigned>(v & 0xFFFF), id.vendorId,
           id.deviceId, id.subSysId, id.revision,
           g[0] | g[1] << 8 | g[2] << 16 | static_cast<std::uint32_t>(g[3]) << 24, g[4] | g[5] << 8,
           g[6] | g[7] << 8, g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15], id.whqlLevel);
}

void CDeviceSteps::PrepareReset(bool fullScreen, std::int32_t x, std::int32_t y) {
    // Before the device exists Reset only records the display mode and
    // answers HR_NOT_READY.
    (void)graphics_.Reset(fullScreen ? 1 : 0, true);
    graphics_.SetWindowPosition(x, y);
    graphics_.SetResetCallbacks(&BeforeReset, &AfterReset, nullptr);
}

HRESULT CDeviceSteps::CreateGraphics(const SBootConfig& b, const SDeviceRequest& r) {
    adapter_ = b.adapterId;
    gpu::PresentParams p;
    p.backBufferWidth = 0;
    p.backBufferHeight = 0;
    p.backBufferFormat = static_cast<gpu::Format>(r.backBufferFormat);
    p.backBufferCount = 0;
    p.swapEffect = gpu::SwapEffect::Discard;
    p.deviceWindow = windowId_;
    p.windowed = r.windowed;
    p.enableAutoDepthStencil = r.depthStencil;
    p.autoDepthStencilFormat = gpu::fmt::D16;
    p.flags = r.lockableBackBuffer ? gpu::kPresentFlagLockableBackBuffer : 0;
    p.presentationInterval = r.vsync ? gpu::kPresentIntervalOne : gpu::kPresentIntervalImmediate;
    const std::uint32_t behaviour =
        gpu::createflag::Multithreaded |
        (r.hardwareVertexProcessing ? gpu::createflag::MixedVertexProcessing
                                    : gpu::createflag::SoftwareVertexProcessing);
    HRESULT hr =
        graphics_.Create(runtime_, b.adapterId, static_cast<gpu::DeviceType>(b.deviceType),
                         windowId_, behaviour, &p, static_cast<gpu::Format>(r.displayFormat),
                         static_cast<gpu::Format>(b.textureFormat), b.textureFilter, b.width,
                         b.height, kVirtualScreenWidth, kVirtualScreenHeight, b.mipMap != 0);
    if (Succeeded(hr) && window_ != nullptr) {
        // Headless, frames are still kept by the device for captures.
        if (auto sink = window::CreatePresentSink(window_))
            graphics_.GetDevicePointer()->SetPresentSink(std::move(sink));
    }
    return hr;
}

void CDeviceSteps::FitScreen(std::int32_t width, std::int32_t height) {
    FitVirtualScreen(&g_ScreenFit, width, height);
}

HRESULT CDeviceSteps::CreateVirtualScreen() {
    if (!graphics_.IsDeviceThread() || graphics_.GetDevicePointer() == nullptr)
        return S_OK;
    return g_VFS.Create(graphics_.GetDevicePointer(), kVirtualScreenWidth, kVirtualScreenHeight);
}

void CDeviceSteps::LogTextureMemoryAndDialogMode() {
    std::uint32_t bytes = 0;
    // Without a device it reports itself and 0 is logged.
    (void)graphics_.GetAvailableTextureMem(&bytes);
    char size[64];
    FormatByteSize(size, sizeof size, bytes);
    Report(SRCLOC, ReportLevel::Information, "AvailableTextureMem : %sB ( %u byte )", size, bytes);
    // The software device has no dialog-box mode to switch: it always succeeds.
    Report(SRCLOC, ReportLevel::Information, "SetDialogBoxMode : hr=0x%08x\n", 0u);
}

bool CDeviceSteps::CreateWidgetRoot() {
    return talvenia::engine::GsUIF::g_UIControl.BuildRoot();
}

std::uint32_t CDeviceSteps::StartWorker() {
    const std::uint32_t r = worker_.Start(sink_, 0x8002);
    if (r == 0)
        SetAppWorker(&worker_);
    return r;
}

HRESULT CDeviceSteps::CreateTaskController() {
    controller_.reset(new (std::nothrow) CTaskController);
    if (controller_ == nullptr)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    SetTaskController(controller_.get());
    if (!controller_->Init(&widgets_, &taskDevice_))
        return ReportErrorHr(SRCLOC, E_FAIL);
    return S_OK;
}

}  // namespace talvenia::app
