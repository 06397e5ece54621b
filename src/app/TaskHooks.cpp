#include "app/TaskHooks.h"

#include "app/ExitError.h"
#include "lib/timer/FrameTimer.h"
#include "engine/task/TaskServices.h"

namespace {

class CAppTaskHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation& where, HRESULT hr) override {
        ::ReportFatalHr(where, hr);
    }
    void SetExitError(const CSourceLocation& where, std::uint32_t errorClass) override {
        ::SetExitError(where, errorClass, 0, 0);
    }
    void SkipNextFrameDelta() override { TheFrameTimer().SetStarted(); }
};

CAppTaskHooks g_hooks;

}  // namespace

void InstallTaskAppHooks() {
    SetTaskAppHooks(&g_hooks);
}
