/*
 * Turns a failure into report lines and a return value: the four entry points share Tell for the
 * lines and differ in whether the application hooks also hear of the failure and in the type the
 * caller gets back.
 */
#include "engine/task/TaskFailure.h"

#include "engine/task/TaskServices.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

void Tell(const CSourceLocation& where, HRESULT hr, const char* message, NameLine nameLine) {
    if (message != nullptr)
        Report(hr, where, ReportLevel::Error, "%s", message);
    if (nameLine == NameLine::Yes)
        ReportHResultError(where, hr);
}

}  // namespace

HRESULT FailHr(const CSourceLocation& where, HRESULT hr, const char* message, NameLine nameLine) {
    Tell(where, hr, message, nameLine);
    return hr;
}

TaskResult FailTask(const CSourceLocation& where, HRESULT hr, const char* message,
                    NameLine nameLine) {
    Tell(where, hr, message, nameLine);
    return TaskResult::Error;
}

HRESULT FatalHr(const CSourceLocation& where, HRESULT hr, const char* message, NameLine nameLine) {
    Tell(where, hr, message, nameLine);
    // Comes after the report lines. The hook gets only the place and hr, so the message text stays
    // in the report.
    TaskAppHooks().ReportFatalHr(where, hr);
    return hr;
}

TaskResult FatalTask(const CSourceLocation& where, HRESULT hr, const char* message,
                     NameLine nameLine) {
    (void)FatalHr(where, hr, message, nameLine);
    return TaskResult::Error;
}

}  // namespace talvenia::engine
