/*
 * Keeps a private, terminated copy of a bounded text; both setters end in Assign, which changes
 * the object only after the copy is complete.
 */
#include "engine/scenario/SavedString.h"

#include <cstring>
#include <new>

#include "lib/report/Report.h"

namespace talvenia::engine {

bool CSavedString::Assign(const char* text, std::int32_t length) {
    if (text == nullptr || length < 0 || length > kMaxLength) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<std::size_t>(length) + 1]);
    if (!copy) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The old text is still held at this point, so text may point into it.
    std::memcpy(copy.get(), text, static_cast<std::size_t>(length));
    copy[static_cast<std::size_t>(length)] = '\0';
    text_ = std::move(copy);
    length_ = static_cast<std::uint32_t>(length);
    return true;
}

bool CSavedString::AssignText(const char* text) {
    if (text == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const std::size_t length = std::strlen(text);
    // An over-long text is passed on as 1025, which Assign refuses, so a huge size_t is never
    // narrowed to a valid-looking length.
    return Assign(text, length > static_cast<std::size_t>(kMaxLength)
                            ? kMaxLength + 1
                            : static_cast<std::int32_t>(length));
}

void CSavedString::Release() {
    text_.reset();
    length_ = 0;
}

}  // namespace talvenia::engine
