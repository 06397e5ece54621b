#pragma once
// The message boxes of the reporter. Flags and results are those of
// platform/dialog/MessageBox.h. The boxes that only report are in
// lib/report/ReportBox.h.
#include <cstdint>
#include <functional>

#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::lib {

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

// Box requests of other threads wait here until the thread that shows the
// boxes serves them: the main loop when its wake-up arrives, and every wait of
// the main thread on the worker while it waits, so a job that asks for a box
// is never left waiting on a thread that waits for the job.
//
// Queues the request, calls wake to tell the serving thread and waits for the
// answer. When wake is null or fails, nobody can be told: the box is shown on
// the calling thread instead.
int QueueErrorBox(platform::WindowHandle owner, const ErrorBoxRequest& request,
                  const std::function<bool()>& wake);
// Shows the queued requests on the calling thread, oldest first, and answers
// them; false when none was waiting.
bool ServeQueuedErrorBoxes();
// At shutdown: the requests waiting and every later one are answered with
// their default button without being shown, and logged.
void SetErrorBoxesUnattended(bool unattended);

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

}  // namespace talvenia::lib
