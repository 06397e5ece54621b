#pragma once
// Where the dialog layer's failures are reported. The platform sits below
// the program's reporter, so the program installs it here at start-up;
// until then reports go to standard error.
#include <functional>

namespace talvenia::dialog {

enum class DialogReportLevel { Information, Warning, Error };

using DialogReporter =
    std::function<void(const char* file, int line, DialogReportLevel level, const char* text)>;

// Null restores standard error. Returns the previous reporter.
DialogReporter SetDialogReporter(DialogReporter reporter);
void DialogReport(const char* file, int line, DialogReportLevel level, const char* text);

}  // namespace talvenia::dialog

#define TALVENIA_DIALOG_ERROR()                          \
    ::talvenia::dialog::DialogReport(__FILE__, __LINE__, \
                                     ::talvenia::dialog::DialogReportLevel::Error, "error")
