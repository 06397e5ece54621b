#pragma once
// The one way a task reports a failure it found, in a fixed order: the
// message with the code at the error level (none when message is null),
// then the code's name line ("error : hr=0x… [NAME]") when asked, then,
// for a fatal failure, the run's exit error through the application hooks.
//
// Fail… leaves the run going (the caller passes the failure up or answers
// with something else); Fatal… makes it the run's end. …Hr hands hr back,
// …Task answers TaskResult::Error.
#include "engine/task/TaskResult.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"

namespace talvenia::engine {

// Whether the code's name line follows the message.
enum class NameLine : bool { No = false, Yes = true };

HRESULT FailHr(const CSourceLocation& where, HRESULT hr, const char* message,
               NameLine nameLine = NameLine::No);
TaskResult FailTask(const CSourceLocation& where, HRESULT hr, const char* message,
                    NameLine nameLine = NameLine::No);
HRESULT FatalHr(const CSourceLocation& where, HRESULT hr, const char* message,
                NameLine nameLine = NameLine::No);
TaskResult FatalTask(const CSourceLocation& where, HRESULT hr, const char* message,
                     NameLine nameLine = NameLine::No);

}  // namespace talvenia::engine
