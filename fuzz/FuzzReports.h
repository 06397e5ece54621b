#pragma once
// Reports and message boxes of the fuzzers: boxes take their default button
// without a word (as a player pressing Return would), and report lines are
// dropped unless TALVENIA_TRACE is set, which prints them as the program
// does: for finding out why an input takes the path it takes.
#include <cstdlib>

#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::lib {

inline const bool kFuzzReportsInstalled = [] {
    dialog::SetMessageBoxBackend(
        [](const dialog::MessageBoxRequest& r) { return dialog::DefaultButton(r.flags); });
    if (std::getenv("TALVENIA_TRACE") != nullptr)
        SetReportSink([](ReportLevel, const char* line) {
            DebugOutput(line);
            return 0;
        });
    return true;
}();

}  // namespace talvenia::lib
