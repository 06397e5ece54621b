/*
 * Holds the pointer through which the engine reaches the application hooks, with a built-in object
 * that only writes reports in place until the application sets its own.
 */
#include "engine/task/TaskServices.h"

#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

class ReportingHooks final : public ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation& where, HRESULT hr) override {
        Report(hr, where, ReportLevel::Error, "fatal");
    }
    void SetExitError(const CSourceLocation& where, std::uint32_t errorClass) override {
        Report(where, ReportLevel::Error, "exit error : class=%u", errorClass);
    }
    void SkipNextFrameDelta() override {}
};

ReportingHooks g_defaultHooks;
ITaskAppHooks* g_hooks = &g_defaultHooks;

}  // namespace

void SetTaskAppHooks(ITaskAppHooks* hooks) {
    // Kept, not owned: the hooks object must live until another one is set.
    g_hooks = hooks ? hooks : &g_defaultHooks;
}

ITaskAppHooks& TaskAppHooks() {
    return *g_hooks;
}

}  // namespace talvenia::engine
