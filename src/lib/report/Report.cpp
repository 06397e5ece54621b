/*
 * Turns a location, a level and printf arguments into one line and hands it on. Report and
 * ReportHr meet in FormatReportLine, which writes the bare message to the log and then gives the
 * prefixed line to the report sink. ReportAndTrace takes a path of its own to the log, the debug
 * output and the trace sink, while TraceLocation and TraceSystemError reach the debug output
 * alone. Both sinks sit behind one mutex and are copied out before being called.
 */
#include "lib/report/Report.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "lib/report/Log.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/text/Cp932.h"

namespace talvenia::lib {

namespace {

int NullSink(ReportLevel, const char*) {
    return 0;
}

struct Sinks {
    std::mutex lock;
    ReportSink report = NullSink;
    ReportSink trace = NullSink;
};

Sinks& TheSinks() {
    static Sinks sinks;
    return sinks;
}

// The member pointer selects the sink, so one function serves both. A copy is returned so that the
// sink runs with the mutex free; it may then report or install another sink without deadlocking.
ReportSink CopySink(ReportSink Sinks::*slot) {
    std::lock_guard guard(TheSinks().lock);
    return TheSinks().*slot;
}

// printf into a fixed buffer; output beyond the buffer is cut.
void FormatInto(char* buffer, std::size_t size, const char* format, va_list args) {
    if (format == nullptr) {
        buffer[0] = '\0';
        return;
    }
    const int n = std::vsnprintf(buffer, size, format, args);
    // After a formatting error the buffer's content is unspecified, so it is made an empty string.
    if (n < 0)
        buffer[0] = '\0';
}

}  // namespace

void FormatReportLine(HRESULT hr, const CSourceLocation& where, ReportLevel level,
                      const char* format, va_list args) {
    // Declared first, so it is destroyed last and spans the log write as well as the sink call.
    const os::LastErrorKeeper keepLastError;
    char line[kReportLineLimit];
    const char* file = where.file ? where.file : "";
    int prefix;
    // kNoHResult marks a report without a code; it selects the prefix that has no hr field.
    if (hr == kNoHResult)
        prefix = std::snprintf(line, sizeof line, "%s(%u) : [0x%x] : ", file, where.line,
                               os::GetCurrentThreadId());
    else
        prefix = std::snprintf(line, sizeof line, "%s(%u) : [0x%x] : hr=0x%08X : ", file,
                               where.line, os::GetCurrentThreadId(), static_cast<unsigned>(hr));
    if (prefix < 0)
        prefix = 0;
    // snprintf returns the length it wanted, not what it wrote. With a very long file name prefix
    // might be 3000; it becomes 2047, which keeps line + prefix inside the buffer with one byte
    // left for the terminator.
    if (static_cast<std::size_t>(prefix) >= sizeof line)
        prefix = sizeof line - 1;

    // Formatted apart from the line because the log stores the message without the prefix. The
    // extra byte holds the terminator after 1024 characters.
    char message[kReportMessageLimit + 1];
    FormatInto(message, sizeof message, format, args);

    if (level != ReportLevel::Cancel)
        LogWriteText(file, where.line, level, message);

    // A full message of 1024 characters plus "\n" and the terminator fits behind a prefix of up to
    // 1022 characters.
    std::snprintf(line + prefix, sizeof line - static_cast<std::size_t>(prefix), "%s\n", message);
    CopySink (&Sinks::report)(level, line);
}

void Report(const CSourceLocation& where, ReportLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatReportLine(kNoHResult, where, level, format, args);
    va_end(args);
}

HRESULT ReportHr(HRESULT hr, const CSourceLocation& where, ReportLevel level, const char* format,
                 ...) {
    va_list args;
    va_start(args, format);
    FormatReportLine(hr, where, level, format, args);
    va_end(args);
    return hr;
}

void Report(HRESULT hr, const CSourceLocation& where, ReportLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatReportLine(hr, where, level, format, args);
    va_end(args);
}

int ReportAndTrace(const CSourceLocation& where, const char* format, ...) {
    const os::LastErrorKeeper keepLastError;
    char line[kReportLineLimit];
    const char* file = where.file ? where.file : "";
    int prefix = std::snprintf(line, sizeof line, "%s(%u) : ", file, where.line);
    if (prefix < 0)
        prefix = 0;
    if (static_cast<std::size_t>(prefix) >= sizeof line)
        prefix = sizeof line - 1;
    // The message is formatted in place behind the prefix, so this one buffer yields both the
    // prefixed line for the debug output and the bare message for the log and the sink. Its limit
    // is the room the prefix leaves, not kReportMessageLimit.
    char* message = line + prefix;
    va_list args;
    va_start(args, format);
    FormatInto(message, sizeof line - static_cast<std::size_t>(prefix), format, args);
    va_end(args);

    LogWriteText(file, where.line, ReportLevel::Error, message);
    std::string out(line);
    out += '\n';
    DebugOutput(out.c_str());
    return CopySink(&Sinks::trace)(ReportLevel::Error, message);
}

// Copies the text character by character, adding a second "%" after each single-byte one: "50%"
// becomes "50%%". A double-byte character is copied whole. The scan ends at the first NUL, and the
// result is true in every case.
bool EscapePercent(std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    const char* p = text.c_str();
    while (*p) {
        const char* next = text::NextChar(p);
        out.append(p, static_cast<std::size_t>(next - p));
        if (next - p == 1 && *p == '%')
            out += '%';
        p = next;
    }
    text = std::move(out);
    return true;
}

void SetReportSink(ReportSink sink) {
    std::lock_guard guard(TheSinks().lock);
    // Null becomes NullSink, so what CopySink returns can be called without a test.
    TheSinks().report = sink ? std::move(sink) : ReportSink(NullSink);
}

void SetReportSink2(ReportSink sink) {
    std::lock_guard guard(TheSinks().lock);
    TheSinks().trace = sink ? std::move(sink) : ReportSink(NullSink);
}

void ReportHResultError(const CSourceLocation& where, HRESULT hr) {
    Report(where, ReportLevel::Error, "error : hr=0x%08x [%s]", static_cast<unsigned>(hr),
           HResultName(hr));
}

void DebugOutput(const char* text) {
    // The environment is read once, at the first call; setting or clearing the variable later has
    // no effect on a running program.
    static const bool enabled = !os::GetEnvironment("TALVENIA_TRACE").empty();
    if (enabled && text)
        os::WriteStandardError(text::Cp932ToUtf8(text));
}

// Adds no line end, unlike FormatReportLine; a caller that wants one puts it in the format.
void TraceLocation(const CSourceLocation& where, const char* format, ...) {
    char line[kReportLineLimit];
    int prefix =
        std::snprintf(line, sizeof line, "%s(%u) : [0x%x] : ", where.file ? where.file : "",
                      where.line, os::GetCurrentThreadId());
    if (prefix < 0)
        prefix = 0;
    if (static_cast<std::size_t>(prefix) >= sizeof line)
        prefix = sizeof line - 1;
    va_list args;
    va_start(args, format);
    FormatInto(line + prefix, sizeof line - static_cast<std::size_t>(prefix), format, args);
    va_end(args);
    DebugOutput(line);
}

void TraceSystemError(std::uint32_t code) {
    // The two extra bytes are for "\n" and the terminator.
    char line[kReportMessageLimit + 2];
    std::snprintf(line, sizeof line, "%s\n", HResultName(HResultFromWin32(code)));
    DebugOutput(line);
}

}  // namespace talvenia::lib
