/*
 * Formats and reports box texts, and lets one thread hand an error box to another and wait for the
 * answer. QueueErrorBox puts a pointer to an entry on its own stack into a shared queue;
 * ServeQueuedErrorBoxes shows it, or SetErrorBoxesUnattended answers it unshown. Whoever removes
 * an entry from the queue takes charge of it: the requester shows it itself, any other thread must
 * answer it, or the requester waits forever. Apart from the queue, ShowErrorBox uses a replaceable
 * presenter.
 */
#include "lib/reportbox/MessageBoxes.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "lib/base/ProductInfo.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::lib {

namespace {

int ShowDirectly(platform::WindowHandle owner, const ErrorBoxRequest& r) {
    return dialog::ShowMessageBox(owner, r.text, r.caption, r.flags);
}

struct Presenter {
    std::mutex lock;
    ErrorBoxPresenter show = ShowDirectly;
};

Presenter& ThePresenter() {
    static Presenter p;
    return p;
}

// A request waiting in the queue; it lives on the requesting thread's stack
// until answered.
struct QueuedBox {
    platform::WindowHandle owner;
    const ErrorBoxRequest* request;
    int answer = 0;
    bool answered = false;
};

// The lock guards waiting and unattended, and also answer and answered in the queued entries. any
// mirrors whether waiting has entries and is written under the lock, together with each change to
// the queue.
struct BoxQueue {
    std::mutex lock;
    std::condition_variable answered;
    std::deque<QueuedBox*> waiting;
    bool unattended = false;
    // Read without the lock by the waits that poll the queue.
    std::atomic<bool> any{false};
};

BoxQueue& TheQueue() {
    static BoxQueue q;
    return q;
}

// Gives the box's default button as the answer. Callers must not hold the queue's lock, since the
// report runs the log and a sink, which may take time or come back to this queue.
int AnswerUnshown(const ErrorBoxRequest& r) {
    const int answer = dialog::DefaultButton(r.flags);
    Report(CSourceLocation{r.file, r.line}, ReportLevel::Information,
           "message box answered %d without showing it (shutting down) : %s", answer,
           r.text ? r.text : "");
    return answer;
}

// Under the queue's lock.
void Answer(BoxQueue& q, QueuedBox* box, int answer) {
    box->answer = answer;
    // Once this is set and the lock released, the requester may return and its entry is gone, so
    // the box must not be touched afterwards.
    box->answered = true;
    // All requesters wait on the same condition variable and each tests its own entry; notify_one
    // could wake the wrong one and leave the right one asleep.
    q.answered.notify_all();
}

// Call with the lock held. Entries leave in the order they came; null means the queue is empty.
QueuedBox* TakeFirst(BoxQueue& q) {
    if (q.waiting.empty())
        return nullptr;
    QueuedBox* box = q.waiting.front();
    q.waiting.pop_front();
    q.any = !q.waiting.empty();
    return box;
}

}  // namespace

int QueueErrorBox(platform::WindowHandle owner, const ErrorBoxRequest& request,
                  const std::function<bool()>& wake) {
    BoxQueue& q = TheQueue();
    QueuedBox box{owner, &request};
    bool queued = false;
    {
        std::lock_guard guard(q.lock);
        // Tested under the same lock as the push, so no entry can slip in after
        // SetErrorBoxesUnattended has emptied the queue.
        if (!q.unattended) {
            q.waiting.push_back(&box);
            q.any = true;
            queued = true;
        }
    }
    if (!queued)
        return AnswerUnshown(request);
    // wake runs without the lock. If it is missing or returns false, nobody may come to serve the
    // queue, so the request is withdrawn and shown on this thread, provided its address is still
    // in the queue.
    if (!wake || !wake()) {
        std::unique_lock hold(q.lock);
        const auto at = std::find(q.waiting.begin(), q.waiting.end(), &box);
        if (at != q.waiting.end()) {
            q.waiting.erase(at);
            q.any = !q.waiting.empty();
            // Released before the box opens, so that other threads can use the queue while it is
            // up.
            hold.unlock();
            return ShowDirectly(owner, request);
        }
        // Taken by a serving thread meanwhile: its answer is coming.
    }
    std::unique_lock hold(q.lock);
    // The predicate covers an answer given before the wait began, as well as wake-ups meant for
    // other entries.
    q.answered.wait(hold, [&box] { return box.answered; });
    return box.answer;
}

bool ServeQueuedErrorBoxes() {
    BoxQueue& q = TheQueue();
    // Lets a polling thread leave without touching the lock. A request queued just after this test
    // is left for the next poll.
    if (!q.any)
        return false;
    bool served = false;
    std::unique_lock hold(q.lock);
    // The queue is looked at again after each box, so requests that arrive while one is shown are
    // served in the same call.
    while (QueuedBox* box = TakeFirst(q)) {
        served = true;
        const bool unattended = q.unattended;
        // The lock is free while the box is open. The entry stays valid meanwhile because its
        // requester is blocked until Answer.
        hold.unlock();
        const int answer =
            unattended ? AnswerUnshown(*box->request) : ShowDirectly(box->owner, *box->request);
        hold.lock();
        Answer(q, box, answer);
    }
    return served;
}

void SetErrorBoxesUnattended(bool unattended) {
    BoxQueue& q = TheQueue();
    std::vector<QueuedBox*> waiting;
    {
        std::lock_guard guard(q.lock);
        q.unattended = unattended;
        if (!unattended)
            return;
        // Emptied in the same hold of the lock that sets the flag, and into a local list, so the
        // reports below run without the lock. A box already on screen is no longer in the queue
        // and keeps the answer its user gives.
        while (QueuedBox* box = TakeFirst(q))
            waiting.push_back(box);
    }
    for (QueuedBox* box : waiting) {
        const int answer = AnswerUnshown(*box->request);
        std::lock_guard guard(q.lock);
        Answer(q, box, answer);
    }
}

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
    std::lock_guard guard(ThePresenter().lock);
    ThePresenter().show = presenter ? std::move(presenter) : ErrorBoxPresenter(ShowDirectly);
}

int MsgBox(platform::WindowHandle owner, std::uint32_t flags, const char* caption,
           const char* format, ...) {
    if (caption == nullptr)
        caption = product::kTitle;
    char text[kReportLineLimit];
    text[0] = '\0';
    va_list args;
    va_start(args, format);
    const int n = format ? std::vsnprintf(text, sizeof text, format, args) : 0;
    va_end(args);
    if (n < 0)
        text[0] = '\0';
    // A text of 3000 characters gives n = 3000; its first 2047 are shown and the cut is reported.
    if (n >= static_cast<int>(sizeof text))
        ReportHResultError(SRCLOC, HR_INSUFFICIENT_BUFFER);
    if (dialog::IsUnattendedQuestionSpent(text, flags))
        Report(CSourceLocation{"MsgBox", 0}, ReportLevel::Warning,
               "no one answered this %d times; taken as %d : %s", dialog::kUnattendedAnswerLimit,
               dialog::EscapeButton(flags), text);
    else
        Report(CSourceLocation{"MsgBox", 0}, ReportLevel::Information, "%s", text);
    return dialog::ShowMessageBox(owner, text, caption, flags | dialog::MB_SETFOREGROUND);
}

void ShowErrorBox(const CSourceLocation& where, platform::WindowHandle owner, std::uint32_t flags,
                  const char* caption, const char* format, ...) {
    if (caption == nullptr)
        caption = product::kTitle;
    char text[kReportMessageLimit + 1];
    text[0] = '\0';
    va_list args;
    va_start(args, format);
    if (format && std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    va_end(args);
    Report(where, ReportLevel::Error, "%s", text);
    // Holds pointers into this stack frame, so it is valid only until show returns.
    const ErrorBoxRequest request{where.file, where.line, flags, caption, text};
    ErrorBoxPresenter show;
    {
        // Copied so that the lock is not held while the box is open.
        std::lock_guard guard(ThePresenter().lock);
        show = ThePresenter().show;
    }
    show(owner, request);
}

}  // namespace talvenia::lib
