#pragma once
// The boxes that only report: the text is reported as an error, nothing is
// shown, and there is no answer to give. They take a box's
// arguments so callers read like the boxes they stand for (MessageBoxes.h
// has the boxes that are shown).
#include <cstdarg>
#include <cstdint>

#include "lib/report/Report.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::lib {

// Reports the text as an error and shows nothing.
void ReportBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
               const char* caption, const char* format, ...) TV_PRINTF(5, 6);
void ReportBoxV(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
                const char* caption, const char* format, va_list args) TV_PRINTF(5, 0);
// ReportBoxV with the main window as owner and the product title as caption.
void ReportFormatted(const CSourceLocation& where, std::uint32_t flags, const char* format, ...)
    TV_PRINTF(3, 4);

}  // namespace talvenia::lib
