/*
 * Formats a box's text and reports it as an error in place of showing it. ReportBox and
 * ReportFormatted collect their variable arguments and pass them to ReportBoxV, which ignores
 * owner, flags and caption.
 */
#include "lib/report/ReportBox.h"

#include <cstdio>

#include "lib/base/ProductInfo.h"

namespace talvenia::lib {

void ReportBoxV(const CSourceLocation& where, platform::WindowHandle, std::uint32_t, const char*,
                const char* format, va_list args) {
    char text[kReportMessageLimit + 1];
    text[0] = '\0';
    // A null format or a formatting error leaves an empty text, which is still reported with its
    // location.
    if (format && std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    Report(where, ReportLevel::Error, "%s", text);
}

void ReportBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
               const char* caption, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportBoxV(where, owner, flags, caption, format, args);
    va_end(args);
}

void ReportFormatted(const CSourceLocation& where, std::uint32_t flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportBoxV(where, nullptr, flags, product::kTitle, format, args);
    va_end(args);
}

}  // namespace talvenia::lib
