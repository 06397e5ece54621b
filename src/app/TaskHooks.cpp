/*
 * Gives the task system one static hook object that passes fatal errors to the exit error and the
 * skip request to the frame timer.
 */
#include "app/TaskHooks.h"

#include "app/ExitError.h"
#include "lib/timer/FrameTimer.h"
#include "engine/task/TaskServices.h"

namespace talvenia::app {

namespace {

class CAppTaskHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation& where, HRESULT hr) override {
        // The app:: prefix reaches the free function; without it this member would call itself.
        app::ReportFatalHr(where, hr);
    }
    void SetExitError(const CSourceLocation& where, std::uint32_t errorClass) override {
        app::SetExitError(where, errorClass, 0, 0);
    }
    void SkipNextFrameDelta() override { TheFrameTimer().SetStarted(); }
};

CAppTaskHooks g_hooks;

}  // namespace

void InstallTaskAppHooks() {
    SetTaskAppHooks(&g_hooks);
}

}  // namespace talvenia::app
