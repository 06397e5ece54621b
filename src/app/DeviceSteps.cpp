#include "app/DeviceSteps.h"

#include <new>

#include "engine/draw2d/VirtualScreen.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/FormatUtil.h"
#include "lib/report/Report.h"
#include "lib/thread/WorkerCalls.h"

namespace {

// The mode switch and device loss release and rebuild every task's device
// resources and the virtual screen around the reset.
bool BeforeReset(CGraphics*, void*) {
    CTaskController* tasks = GetTaskController();
    if (tasks != nullptr && !tasks->OnDeviceLost()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    g_VFS.Release();
    return true;
}

bool AfterReset(CGraphics* graphics, void*) {
    CTaskController* tasks = GetTaskController();
    if (tasks != nullptr && !tasks->OnDeviceReset()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    g_VFS.Create(graphics->GetDevicePointer(), 800, 600);
    return true;
}

}  // namespace

CDeviceSteps::CDeviceSteps(gpu::Runtime* runtime, gpu::WindowId window, IJobCompletionSink* sink)
    : runtime_(runtime), window_(window), sink_(sink) {}

CDeviceSteps::~CDeviceSteps() {
    if (controller_ != nullptr && GetTaskController() == controller_.get())
        SetTaskController(nullptr);
    controller_.reset();
    if (GetAppWorker() == &worker_)
        SetAppWorker(nullptr);
    worker_.Stop();
    g_VFS.Release();
    graphics_.Release();
}

void CDeviceSteps::SetWindowStyles(const SWindowStyles& s) {
    graphics_.SetWindowStyles(0, {s.windowStyle, s.windowExStyle});
    graphics_.SetWindowStyles(1, {s.fullStyle, s.fullExStyle});
}

void CDeviceSteps::ApplyWindowMode(std::uint32_t mode, std::uint32_t width, std::uint32_t height) {
    graphics_.ApplyWindowMode(window_, mode, width, height, false);
}

HRESULT CDeviceSteps::GetAdapterDisplayMode(SBootDisplayMode* mode) {
    return BootLibrary().GetAdapterDisplayMode(mode, &ReportFromBootLibrary, nullptr);
}

void CDeviceSteps::LogAdapterIdentifier() {
    gpu::AdapterIdentifier id;
    if (runtime_->GetAdapterIdentifier(adapter_, 0, &id) < 0)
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
    graphics_.Reset(fullScreen ? 1 : 0, true);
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
    p.deviceWindow = window_;
    p.windowed = r.windowed;
    p.enableAutoDepthStencil = r.depthStencil;
    p.autoDepthStencilFormat = gpu::fmt::D16;
    p.flags = r.lockableBackBuffer ? gpu::kPresentFlagLockableBackBuffer : 0;
    p.presentationInterval = r.vsync ? gpu::kPresentIntervalOne : gpu::kPresentIntervalImmediate;
    const std::uint32_t behaviour =
        gpu::createflag::Multithreaded |
        (r.hardwareVertexProcessing ? gpu::createflag::MixedVertexProcessing
                                    : gpu::createflag::SoftwareVertexProcessing);
    return graphics_.Create(runtime_, b.adapterId, static_cast<gpu::DeviceType>(b.deviceType),
                            window_, behaviour, &p, static_cast<gpu::Format>(r.displayFormat),
                            static_cast<gpu::Format>(b.textureFormat), b.textureFilter, b.width,
                            b.height, 800, 600, b.mipMap != 0);
}

void CDeviceSteps::FitScreen(std::int32_t width, std::int32_t height) {
    FitVirtualScreen(&g_ScreenFit, width, height);
}

HRESULT CDeviceSteps::CreateVirtualScreen() {
    if (!graphics_.IsDeviceThread() || graphics_.GetDevicePointer() == nullptr)
        return S_OK;
    return g_VFS.Create(graphics_.GetDevicePointer(), 800, 600);
}

void CDeviceSteps::LogTextureMemoryAndDialogMode() {
    std::uint32_t bytes = 0;
    graphics_.GetAvailableTextureMem(&bytes);
    char size[64];
    FormatByteSize(size, sizeof size, bytes);
    Report(SRCLOC, ReportLevel::Information, "AvailableTextureMem : %sB ( %u byte )", size, bytes);
    // The software device has no dialog-box mode to switch: it always succeeds.
    Report(SRCLOC, ReportLevel::Information, "SetDialogBoxMode : hr=0x%08x\n", 0u);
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
