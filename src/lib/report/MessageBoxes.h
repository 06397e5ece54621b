#pragma once
// The message-box family of the reporter. Flags and results are those of
// platform/dialog/MessageBox.h.
#include <cstdarg>
#include <cstdint>
#include <functional>

#include "lib/report/Report.h"
#include "platform/window/WindowHandle.h"

// What a window is asked to show for ShowErrorBox (window message 0x8003).
struct ErrorBoxRequest {
    const char* file;
    std::uint32_t line;
    std::uint32_t flags;
    const char* caption;
    const char* text;
};

// Shows a request for its owner window and returns the pressed button; the
// main window installs one that shows the box on the main thread and makes
// other threads wait for it. Null restores the default (show at once).
using ErrorBoxPresenter = std::function<int(platform::WindowHandle owner, const ErrorBoxRequest&)>;
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// Shows a system box; the text is logged at the information level with the
// location {"MsgBox", 0}. Caption null: the product title. Texts that do not
// fit 2047 bytes are cut (and the cut reported). A question no one is there
// to answer any more (dialog::IsUnattendedQuestionSpent) is logged as a
// warning and answered with its escape button.
int MsgBox(platform::WindowHandle owner, std::uint32_t flags, const char* caption,
           const char* format, ...) TV_PRINTF(4, 5);

// Reports the text as an error, then has the owner window show it. Callable
// from any thread; another thread waits until the box is closed.
void ShowErrorBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
                  const char* caption, const char* format, ...) TV_PRINTF(5, 6);

// Reports the text as an error and shows nothing; always 1 (OK).
int ReportBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
              const char* caption, const char* format, ...) TV_PRINTF(5, 6);
int ReportBoxV(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
               const char* caption, const char* format, va_list args) TV_PRINTF(5, 0);
// ReportBoxV with the main window as owner and the product title as caption.
int ReportFormatted(const CSourceLocation& where, std::uint32_t flags, const char* format, ...)
    TV_PRINTF(3, 4);
