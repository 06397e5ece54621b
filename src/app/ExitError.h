#pragma once
// The exit error: the first fatal error of the run, {class, kind, code},
// shown once in one message box when the program is about to end. Later
// errors are only logged.
//
// Classes 1..15 pick the text of the box; kinds 0..3 the code's prefix
// ("", "gr", "xr", "hr": 3 means the code is an HRESULT).
#include <cstdint>
#include <string>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::app {

struct ExitErrorRecord {
    std::uint32_t errorClass = 0;  // 0: none
    std::uint32_t kind = 0;
    std::uint32_t code = 0;
};

// Logs "ExitErrorReprot entry : ..." and records the error unless one is
// recorded already; true when one was (nothing changes then).
bool SetExitError(const CSourceLocation& where, std::uint32_t errorClass, std::uint32_t kind,
                  std::uint32_t code);
// SetExitError for a failure whose own box has told the player already:
// the class still gives the exit status, ShowExitError shows no second box.
bool SetToldExitError(const CSourceLocation& where, std::uint32_t errorClass, std::uint32_t kind,
                      std::uint32_t code);
bool HasExitError();
ExitErrorRecord GetExitError();
// Forgets the record and the run's status (tests; ShowExitError clears the
// record itself).
void ClearExitError();
// The program's exit status for the run so far: the class of the first exit
// error recorded (1..15; any other class gives 1), kept after the error has
// been shown; 0 when none was recorded.
int ExitErrorStatus();

// The class an HRESULT stands for; writing picks the write-side class of
// access and sharing failures. 0 for success codes.
std::uint32_t ExitErrorClassOfHr(HRESULT hr, bool writing);

// Reports hr with its name and records it (class of a read, kind 3). A
// success code records nothing. Returns true when an error was recorded
// before.
bool ReportFatalHr(const CSourceLocation& where, HRESULT hr);
// The same, with damaged data (class 3) read as damaged save data (class 4).
bool ReportFatalSaveHr(const CSourceLocation& where, HRESULT hr);

// The box text of a record: "<class text> [ <prefix><code> ]" and the
// closing line.
std::string FormatExitErrorText(const ExitErrorRecord& record);
// Shows the recorded error once (error icon, owner window) and clears it.
void ShowExitError(platform::WindowHandle owner);

}  // namespace talvenia::app
