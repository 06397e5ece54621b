#pragma once
// The error reporter. Every failure is reported once where it happens, with
// its source location, and then passed up as an HRESULT.
//
// A report line is "file(line) : [0xTID] : message" or, with an HRESULT,
// "file(line) : [0xTID] : hr=0x%08X : message". Messages are formatted by
// printf rules, cut to 1024 characters. Every report except Cancel is also
// written to the binary log (Log.h); the whole line goes to the report sink.
// No reporting function fails towards its caller, and none changes the
// calling thread's last system error.
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"

namespace talvenia::lib {

enum class ReportLevel : std::uint32_t {
    Error = 0,
    Information = 1,
    Warning = 2,
    Cancel = 0x10000,  // reaches the sink, never the log file
};

#define TV_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

// Receives (level, line with its final "\n"); the result is ignored.
using ReportSink = std::function<int(ReportLevel, const char*)>;

constexpr std::size_t kReportMessageLimit = 1024;
constexpr std::size_t kReportLineLimit = 2048;

void Report(const CSourceLocation& where, ReportLevel level, const char* format, ...)
    TV_PRINTF(3, 4);
// A report with the code: ReportHr hands it back, for "return ReportHr(...)";
// Report(hr, ...) is for a site that goes on, or answers with something else.
HRESULT ReportHr(HRESULT hr, const CSourceLocation& where, ReportLevel level, const char* format,
                 ...) TV_PRINTF(4, 5);
void Report(HRESULT hr, const CSourceLocation& where, ReportLevel level, const char* format, ...)
    TV_PRINTF(4, 5);
void FormatReportLine(HRESULT hr, const CSourceLocation& where, ReportLevel level,
                      const char* format, va_list args) TV_PRINTF(4, 0);

// Reports and hands back value unchanged, for sites that report and return
// a pointer or handle in one expression.
template <class T, class... Args>
T ReportAndReturn(T value, const CSourceLocation& where, ReportLevel level, const char* format,
                  Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    Report(where, level, format, args...);
#pragma GCC diagnostic pop
    return value;
}

// A report with the short prefix "file(line) : ", written to the log at the
// error level, the debug output and the trace sink; returns the sink's result.
int ReportAndTrace(const CSourceLocation& where, const char* format, ...) TV_PRINTF(2, 3);

// Doubles every "%" of a code page 932 text (trail bytes are never taken for
// "%"), so the text can serve as a format without arguments.
bool EscapePercent(std::string& text);

// Null installs the default sink, which does nothing and returns 0.
void SetReportSink(ReportSink sink);
void SetReportSink2(ReportSink sink);

// "error : hr=0x%08x [NAME]" at the error level, after a failed call.
void ReportHResultError(const CSourceLocation& where, HRESULT hr);
// "error" at the error level, then hands hr back: for refusing where found.
inline HRESULT ReportErrorHr(const CSourceLocation& where, HRESULT hr) {
    Report(where, ReportLevel::Error, "error");
    return hr;
}
// ReportHResultError, then hands hr back: for passing a callee's failure up.
inline HRESULT ReportFailedCall(const CSourceLocation& where, HRESULT hr) {
    ReportHResultError(where, hr);
    return hr;
}
// The symbolic name of a code, "Unknown" when it has none.
const char* HResultName(HRESULT hr);

// The developer debug channel (standard error when TALVENIA_TRACE is set).
void DebugOutput(const char* text);
// Debug output only: "file(line) : [0xTID] : message".
void TraceLocation(const CSourceLocation& where, const char* format, ...) TV_PRINTF(2, 3);
// Debug output only: the text of a system error.
void TraceSystemError(std::uint32_t code);

}  // namespace talvenia::lib
