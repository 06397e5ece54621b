// The steps that touch the application's globals (apart from the others:
// the globals and the archive library both name HdDataFolder).
#include "app/AppGlobals.h"
#include "app/AppInitSteps.h"
#include "app/MainLoop.h"
#include "engine/movie/MovieTask.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "lib/base/ProductInfo.h"
#include "lib/report/Report.h"
#include "platform/window/Window.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::app {

SFrameMetrics CAppInitSteps::FrameMetrics() {
    const window::FrameMetrics m = window::GetFrameMetrics(AppGlobals().MainWindow);
    return {m.cxFixedFrame, m.cyFixedFrame, m.cyCaption};
}

bool CAppInitSteps::CreateMainWindow() {
    AppGlobals().MainWindow =
        window::CreateMainWindow(product::kTitle, kVirtualScreenWidth, kVirtualScreenHeight);
    if (AppGlobals().MainWindow == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "%s", window::LastErrorText().c_str());
        return false;
    }
    AppGlobals().AppStateFlags |= kAppWindowShown;
    SetMovieOwnerWindow(AppGlobals().MainWindow);
    SetLocalSaveOwnerWindow(AppGlobals().MainWindow);
    // A headless window has nothing to lose the focus to.
    AppGlobals().Active = window::HasInputFocus(AppGlobals().MainWindow) || window::IsHeadless();
    InstallBoxPresenter();
    if (cursorSystem_ != nullptr)
        cursorSystem_->Set(cursors_.Get(g_SystemInf.GetCursorShape()));
    return true;
}

}  // namespace talvenia::app
