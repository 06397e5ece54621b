#include "app/DefaultShell.h"

#include "app/AppGlobals.h"
#include "app/MainLoop.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "lib/base/ProductInfo.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/report/Report.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

bool UsableDepth(int bits) {
    // Unknown (0) is taken as usable: headless drivers may not say.
    return bits == 0 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

HRESULT CDefaultShell::ProbeDesktop() {
    if (!window::GetDesktopMode(&DesktopDisplayMode))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    return S_OK;
}

HRESULT CDefaultShell::InitApplication() {
    // A missing or damaged settings file starts from the defaults.
    if (!LoadSystemInf())
        ResetSystemInf();
    if (UsableDepth(DesktopDisplayMode.bitsPerPixel))
        AppStateFlags |= kAppColourDepthUsable;
    MainWindow = window::CreateMainWindow(product::kTitle, kScreenWidth, kScreenHeight);
    if (MainWindow == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    windowOpen_ = true;
    AppStateFlags |= kAppWindowShown;
    // A headless window has nothing to lose the focus to.
    Active = window::HasInputFocus(MainWindow) || window::IsHeadless();
    InstallBoxPresenter();
    return S_OK;
}

HRESULT CDefaultShell::BootAndCreateDevice(bool) {
    worker_.Start(&sink_, kMsgJobCompleted);
    SetAppWorker(&worker_);
    if (!window::SetTimer(kWindowTimerId, kWindowTimerMs))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    return S_OK;
}

bool CDefaultShell::LoadSystemInf() {
    return Succeeded(::LoadSystemInf());
}

void CDefaultShell::ResetSystemInf() {
    ::ResetSystemInf();
}

HRESULT CDefaultShell::SaveSystemInf() {
    return ::SaveSystemInf();
}

std::uint32_t CDefaultShell::SettingsFrameTime() {
    return g_SystemInf.GetFrameTime();
}

bool CDefaultShell::PauseWhenInactive() {
    return g_SystemInf.GetPauseWhenInactive();
}

void CDefaultShell::StopWorker() {
    worker_.Stop();
    SetAppWorker(nullptr);
}

void CDefaultShell::StoreDisplayState(platform::WindowHandle window) {
    int x = 0, y = 0;
    if (g_SystemInf.IsWindowed() && window::GetWindowPosition(window, &x, &y))
        g_SystemInf.SetWindowPosition(x, y);
}

void CDefaultShell::CCompletionSink::PostJobCompletion(std::uint32_t message, std::uint32_t,
                                                       std::uint32_t jobId) {
    window::PostMessage(message, jobId);
}

bool CDefaultShell::BringToFront() {
    if (!windowOpen_)
        return false;
    return window::PostMessage(kMsgBringToFront);
}

std::uint32_t CDefaultShell::Now() {
    return os::GetTickCount();
}

void CDefaultShell::Sleep(std::uint32_t ms) {
    os::Sleep(ms);
}

bool CDefaultShell::HasDevice() {
    return MainWindow != nullptr;
}

bool CDefaultShell::ReadCursorPosition(int* x, int* y) {
    return window::GetMousePosition(MainWindow, x, y);
}

bool CDefaultShell::IsForeground() {
    return window::HasInputFocus(MainWindow) || window::IsHeadless();
}

void CDefaultShell::KeepDisplayAwake(bool awake) {
    window::SetScreenSaverInhibited(awake);
}

bool CDefaultShell::RunTaskFrame() {
    ++frames_;
    if (exitAfterFrames_ != 0 && frames_ == exitAfterFrames_)
        window::PostMessage(kMsgDestroy);
    return true;
}

void CDefaultShell::SetWindowTitle(const char* title) {
    window::SetTitle(MainWindow, title);
}

void CDefaultShell::KillWindowTimer() {
    window::KillTimer(kWindowTimerId);
}

void CDefaultShell::AllowDisplaySleep() {
    windowOpen_ = false;
    window::SetScreenSaverInhibited(false);
}

void CDefaultShell::PostQuit(int code) {
    Report(SRCLOC, ReportLevel::Information, "frames run : %u", frames_);
    window::PostQuit(code);
}
