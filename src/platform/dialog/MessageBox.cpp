/*
 * Passes message boxes to a replaceable backend and keeps a program with no one at the screen from
 * asking the same question forever. ShowMessageBox first checks whether the question has used up
 * its unattended answers, then calls the backend. HeadlessBackend takes scripted answers in order,
 * then default buttons, and counts the latter by text. Installing a backend clears those counts.
 */
#include "platform/dialog/MessageBox.h"

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/dialog/SystemMessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::dialog {
namespace {

// Guards g_headless and the backend. Where both locks are held, this one is taken before
// g_answersLock; keep that order, or two threads can deadlock.
std::mutex g_lock;
bool g_headless = true;  // the installed backend is HeadlessBackend
std::mutex g_answersLock;
std::deque<int> g_answers;
// Questions answered by default with no one present, by text.
std::map<std::string, int> g_unattended;

bool IsQuestion(std::uint32_t flags) {
    const std::uint32_t type = flags & MB_TYPEMASK;
    return type >= MB_OKCANCEL && type <= MB_RETRYCANCEL;
}

int HeadlessBackend(const MessageBoxRequest& r) {
    int answer = DefaultButton(r.flags);
    {
        std::lock_guard guard(g_answersLock);
        // A scripted answer is used as it stands, whether or not the box has that button, and does
        // not count as unattended.
        if (!g_answers.empty()) {
            answer = g_answers.front();
            g_answers.pop_front();
        } else if (IsQuestion(r.flags)) {
            ++g_unattended[r.text];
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
    // Boxes with fewer than three buttons repeat the last one. MB_YESNO | MB_DEFBUTTON2 is 0x104:
    // type 4, default 1, so IDNO.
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

int EscapeButton(std::uint32_t flags) {
    static constexpr int kEscape[] = {IDOK, IDCANCEL, IDABORT, IDCANCEL, IDNO, IDCANCEL};
    const std::uint32_t type = flags & MB_TYPEMASK;
    return type < std::size(kEscape) ? kEscape[type] : IDOK;
}

bool IsUnattendedQuestionSpent(const char* text, std::uint32_t flags) {
    {
        std::lock_guard guard(g_lock);
        if (!g_headless)
            return false;
    }
    std::lock_guard guard(g_answersLock);
    if (!IsQuestion(flags) || !g_answers.empty())
        return false;
    // The text alone is the key, so boxes that differ in caption or buttons share a count. After
    // three defaults the fourth call finds 3 and is spent.
    const auto it = g_unattended.find(text ? text : "");
    return it != g_unattended.end() && it->second >= kUnattendedAnswerLimit;
}

int ShowMessageBox(platform::WindowHandle owner, const char* text, const char* caption,
                   std::uint32_t flags) {
    MessageBoxRequest r{owner, text ? text : "", caption ? caption : "", flags};
    if (IsUnattendedQuestionSpent(text, flags)) {
        const int answer = EscapeButton(flags);
        std::fprintf(stderr, "[message box] %s: %s -> %d (no one answered %d times)\n",
                     text::Cp932ToUtf8(r.caption).c_str(), text::Cp932ToUtf8(r.text).c_str(),
                     answer, kUnattendedAnswerLimit);
        return answer;
    }
    // Copied under the lock and called outside it, so a backend may itself show a box or install
    // another backend.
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
    // Read before the move below, which leaves the parameter's state unspecified.
    g_headless = !backend;
    Backend() = backend ? std::move(backend) : MessageBoxBackend(HeadlessBackend);
    {
        std::lock_guard answersGuard(g_answersLock);
        g_unattended.clear();
    }
    return previous;
}

}  // namespace talvenia::dialog
