// The program's entry.
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/DefaultShell.h"
#include "app/Environment.h"
#include "app/ExitError.h"
#include "app/SkipHost.h"
#include "app/StartUp.h"
#include "app/TaskHooks.h"
#include "engine/save/SafeFile.h"
#include "lib/report/Log.h"
#include "lib/report/Report.h"
#include "platform/dialog/DialogReport.h"
#include "platform/dialog/SystemMessageBox.h"
#include "platform/os/Process.h"
#include "platform/os/Signals.h"
#include "platform/os/Win32Error.h"
#include "platform/window/Window.h"

namespace talvenia::app {

namespace {

// TALVENIA_SAVE_FAULT: "full" fails every file write of the save writers as
// a full disk would; a step number N kills the program at the N-th system
// step of those writers in the run (SafeFile.h). False for anything else.
bool InstallSaveFault(const std::string& option) {
    if (option.empty())
        return true;
    if (option == "full") {
        SetSafeWriteFailure(os::ERROR_DISK_FULL);
        return true;
    }
    char* end = nullptr;
    const long step = std::strtol(option.c_str(), &end, 10);
    if (end == option.c_str() || *end != '\0' || step < 0 || step > INT_MAX)
        return false;
    SetSafeWriteStopStep(static_cast<int>(step));
    SetSafeWriteStopAction([] { os::KillCurrentProcess(); });
    return true;
}

}  // namespace

}  // namespace talvenia::app

// main stays global; it names the program's parts through these.
using namespace talvenia;
using namespace talvenia::app;

int main(int argc, char** argv) {
    os::ConfigureHeap();
    if (!window::Initialise()) {
        os::WriteStandardError(
            "talvenia: the window system could not be started: " + window::LastErrorText() + "\n");
        return 1;
    }
    // After the window system, whose own handlers would turn them into the
    // close request and its question.
    os::InstallTerminationSignals();
    dialog::UseSystemMessageBoxes();
    // The dialog layer's failures join the program's reports.
    dialog::SetDialogReporter(
        [](const char* file, int line, dialog::DialogReportLevel level, const char* text) {
            const ReportLevel to = level == dialog::DialogReportLevel::Error ? ReportLevel::Error
                                   : level == dialog::DialogReportLevel::Warning
                                       ? ReportLevel::Warning
                                       : ReportLevel::Information;
            Report(CSourceLocation{file, static_cast<std::uint32_t>(line)}, to, "%s", text);
        });
    // With TALVENIA_TRACE, every report line also goes to standard error.
    if (!os::GetEnvironment("TALVENIA_TRACE").empty())
        SetReportSink([](ReportLevel, const char* line) {
            DebugOutput(line);
            return 0;
        });
    InstallTaskAppHooks();
    InstallSkipStateHost();
    // Test hooks of headless runs: scripted box answers, save faults, and the
    // run options (fixed frame clock, replayed input, frame captures, an end
    // after N frames).
    dialog::SetHeadlessAnswers(
        dialog::ParseAnswerList(os::GetEnvironment("TALVENIA_BOX_ANSWERS").c_str()));
    SRunOptions options;
    if (!ReadRunOptions(&options) || !InstallSaveFault(os::GetEnvironment("TALVENIA_SAVE_FAULT"))) {
        os::WriteStandardError("talvenia: the run options could not be read\n");
        window::Terminate();
        return 1;
    }
    CDefaultShell shell(std::move(options));

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = WinMain(args, shell);
    LogTerm();
    window::Terminate();
    // A run that ended on an exit error says which class it was.
    const int status = ExitErrorStatus();
    return status != 0 ? status : code;
}
