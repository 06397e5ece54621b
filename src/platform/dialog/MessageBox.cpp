#include "platform/dialog/MessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/dialog/SystemMessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

std::mutex g_lock;
std::mutex g_answersLock;
std::deque<int> g_answers;

int HeadlessBackend(const MessageBoxRequest& r) {
    int answer = DefaultButton(r.flags);
    {
        std::lock_guard guard(g_answersLock);
        if (!g_answers.empty()) {
            answer = g_answers.front();
            g_answers.pop_front();
        }
    }
    std::fprintf(stderr, "[message box] %s: %s -> %d\n", text::Cp932ToUtf8(r.caption).c_str(),
                 text::Cp932ToUtf8(r.text).c_str(), answer);
    return answer;
}

MessageBoxBackend& Backend() {
    static MessageBoxBackend backend = HeadlessBackend;
    return backend;
}

}  // namespace

int DefaultButton(std::uint32_t flags) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const std::uint32_t type = flags & MB_TYPEMASK;
    const std::uint32_t def = (flags & MB_DEFMASK) >> 8;
    if (type >= std::size(kButtons))
        return IDOK;
    return kButtons[type][def < 3 ? def : 0];
}

int ShowMessageBox(platform::WindowHandle owner, const char* text, const char* caption,
                   std::uint32_t flags) {
    MessageBoxRequest r{owner, text ? text : "", caption ? caption : "", flags};
    MessageBoxBackend backend;
    {
        std::lock_guard guard(g_lock);
        backend = Backend();
    }
    return backend(r);
}

void SetHeadlessAnswers(std::vector<int> answers) {
    std::lock_guard guard(g_answersLock);
    g_answers.assign(answers.begin(), answers.end());
}

MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard guard(g_lock);
    MessageBoxBackend previous = std::move(Backend());
    Backend() = backend ? std::move(backend) : MessageBoxBackend(HeadlessBackend);
    return previous;
}

}  // namespace talvenia::dialog
