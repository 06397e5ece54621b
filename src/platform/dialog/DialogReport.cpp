#include "platform/dialog/DialogReport.h"

#include <cstdio>
#include <utility>

namespace talvenia::dialog {
namespace {

DialogReporter& Reporter() {
    static DialogReporter reporter;
    return reporter;
}

}  // namespace

DialogReporter SetDialogReporter(DialogReporter reporter) {
    DialogReporter previous = std::move(Reporter());
    Reporter() = std::move(reporter);
    return previous;
}

void DialogReport(const char* file, int line, DialogReportLevel level, const char* text) {
    if (Reporter()) {
        Reporter()(file, line, level, text);
        return;
    }
    static constexpr const char* kLevels[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[dialog %s] %s(%d): %s\n", kLevels[static_cast<int>(level)], file, line,
                 text);
}

}  // namespace talvenia::dialog
