/*
 * Formats box texts into fixed buffers, reports them, and then shows them or not. MsgBox calls the
 * system dialog directly, while ShowErrorBox goes through a replaceable presenter that is shared
 * by all threads behind a lock. ReportBox and ReportFormatted end in ReportBoxV, which reports and
 * answers OK without a window.
 */
#include "lib/report/MessageBoxes.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "lib/base/ProductInfo.h"
#include "platform/dialog/MessageBox.h"

namespace {

constexpr HRESULT kInsufficientBuffer = MakeHResult(0x8007007A);

int ShowDirectly(platform::WindowHandle owner, const ErrorBoxRequest& r) {
    return dialog::ShowMessageBox(owner, r.text, r.caption, r.flags);
}

struct Presenter {
    std::mutex lock;
    ErrorBoxPresenter show = ShowDirectly;
};

Presenter& ThePresenter() {
    static Presenter p;
    return p;
}

}  // namespace

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
    std::lock_guard guard(ThePresenter().lock);
    // An empty std::function throws when called, so null is turned into the default here and show
    // can be called without a test.
    ThePresenter().show = presenter ? std::move(presenter) : ErrorBoxPresenter(ShowDirectly);
}

int MsgBox(platform::WindowHandle owner, std::uint32_t flags, const char* caption,
           const char* format, ...) {
    if (caption == nullptr)
        caption = product::kTitle;
    char text[kReportLineLimit];
    text[0] = '\0';
    va_list args;
    va_start(args, format);
    const int n = format ? std::vsnprintf(text, sizeof text, format, args) : 0;
    va_end(args);
    if (n < 0)
        text[0] = '\0';
    // vsnprintf returns the length the whole text needed: 2047 just fits the 2048-byte buffer,
    // 2048 or more means it was cut.
    if (n >= static_cast<int>(sizeof text))
        ReportHResultError(SRCLOC, kInsufficientBuffer);
    // This choice affects the report alone; ShowMessageBox is called in both cases and supplies
    // the answer.
    if (dialog::IsUnattendedQuestionSpent(text, flags))
        Report(CSourceLocation{"MsgBox", 0}, ReportLevel::Warning,
               "no one answered this %d times; taken as %d : %s", dialog::kUnattendedAnswerLimit,
               dialog::EscapeButton(flags), text);
    else
        Report(CSourceLocation{"MsgBox", 0}, ReportLevel::Information, "%s", text);
    return dialog::ShowMessageBox(owner, text, caption, flags | dialog::MB_SETFOREGROUND);
}

void ShowErrorBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
                  const char* caption, const char* format, ...) {
    if (caption == nullptr)
        caption = product::kTitle;
    char text[kReportMessageLimit + 1];
    text[0] = '\0';
    va_list args;
    va_start(args, format);
    if (format && std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    va_end(args);
    Report(where, ReportLevel::Error, "%s", text);
    // The request points into this call's stack (text) and at the caller's strings, so a presenter
    // must be done with it before it returns.
    const ErrorBoxRequest request{where.file, where.line, flags, caption, text};
    ErrorBoxPresenter show;
    {
        // The presenter is copied so that the lock is free while the box is open. Otherwise one
        // open box would block SetErrorBoxPresenter and the error boxes of other threads.
        std::lock_guard guard(ThePresenter().lock);
        show = ThePresenter().show;
    }
    show(owner, request);
}

// Owner, flags and caption are unnamed because they are ignored. The call uses up args; the caller
// still has to do va_end.
int ReportBoxV(const CSourceLocation& where, platform::WindowHandle, std::uint32_t, const char*,
               const char* format, va_list args) {
    char text[kReportMessageLimit + 1];
    text[0] = '\0';
    if (format && std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    // The finished text goes through "%s" so that a percent sign in it is not formatted a second
    // time.
    Report(where, ReportLevel::Error, "%s", text);
    return dialog::IDOK;
}

int ReportBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
              const char* caption, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int r = ReportBoxV(where, owner, flags, caption, format, args);
    va_end(args);
    return r;
}

int ReportFormatted(const CSourceLocation& where, std::uint32_t flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int r = ReportBoxV(where, nullptr, flags, product::kTitle, format, args);
    va_end(args);
    return r;
}
