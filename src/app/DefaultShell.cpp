#include "app/DefaultShell.h"

#include "app/AppGlobals.h"
#include "app/MainLoop.h"
#include "lib/base/ProductInfo.h"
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
    if (UsableDepth(DesktopDisplayMode.bitsPerPixel))
        AppStateFlags |= kAppColourDepthUsable;
    MainWindow = window::CreateMainWindow(product::kTitle, kScreenWidth, kScreenHeight);
    if (MainWindow == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    windowOpen_ = true;
    AppStateFlags |= kAppWindowShown;
    Active = window::HasInputFocus(MainWindow);
    InstallBoxPresenter();
    return S_OK;
}

HRESULT CDefaultShell::BootAndCreateDevice(bool) {
    if (!window::SetTimer(kWindowTimerId, kWindowTimerMs))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
    return S_OK;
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
    return window::HasInputFocus(MainWindow);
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
