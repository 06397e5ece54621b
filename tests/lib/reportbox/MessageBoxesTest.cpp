/*
 * Checks the boxes that are really shown, and who answers them. MsgBox and ShowErrorBox format
 * their text, report it and pass it on to the message box backend, where a ReportCapture records
 * the box and gives the queued answers. An error box can instead go to a presenter, or into a
 * queue that another thread serves. Backend, presenter, queue and the unattended flag are shared
 * by the process, so tests put back what they set.
 */
#include "lib/reportbox/MessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/SystemMessageBox.h"

namespace talvenia::lib {

namespace {

TEST(MessageBoxes, MsgBoxShowsWithTitleAndLogsInformation) {
    fixtures::ReportCapture capture;
    capture.QueueAnswer(dialog::IDNO);
    EXPECT_EQ(MsgBox(nullptr, dialog::MB_YESNO, nullptr, "question %d", 3), dialog::IDNO);
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Talvenia");
    EXPECT_EQ(boxes[0].text, "question 3");
    // MB_SETFOREGROUND is added to the flags the caller passed.
    EXPECT_EQ(boxes[0].flags, dialog::MB_YESNO | dialog::MB_SETFOREGROUND);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ReportLevel::Information);
    EXPECT_NE(lines[0].text.find("MsgBox(0) : "), std::string::npos);
}

// Without a limit, code that asks again after each default "yes" would loop forever when no one is
// there. The first three defaults are IDYES; from the fourth on the answer is IDNO, the 7 in the
// report.
TEST(MessageBoxes, AQuestionNoOneAnswersIsGivenUpAfterThreeDefaults) {
    fixtures::ReportCapture capture;
    dialog::SetMessageBoxBackend(nullptr);  // headless: no one is there
    const auto ask = [](const char* text, std::uint32_t flags) {
        return MsgBox(nullptr, flags, nullptr, "%s", text);
    };
    for (int i = 0; i < dialog::kUnattendedAnswerLimit; ++i)
        EXPECT_EQ(ask("retry?", dialog::MB_YESNO), dialog::IDYES) << i;
    EXPECT_EQ(ask("retry?", dialog::MB_YESNO), dialog::IDNO);
    EXPECT_EQ(ask("retry?", dialog::MB_YESNO), dialog::IDNO);
    EXPECT_TRUE(capture.Contains("no one answered this 3 times; taken as 7 : retry?"));
    // Other texts and plain notices keep their default; a scripted answer is a person.
    EXPECT_EQ(ask("other?", dialog::MB_RETRYCANCEL), dialog::IDRETRY);
    // A box with only an OK button has no other answer, so it keeps IDOK past the limit.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ask("notice", dialog::MB_OK), dialog::IDOK);
    EXPECT_FALSE(capture.Contains("taken as 1 : notice"));
    dialog::SetHeadlessAnswers({dialog::IDYES});
    // The scripted answer wins even for a text that was already given up; once it is used, the
    // text is answered IDNO again.
    EXPECT_EQ(ask("retry?", dialog::MB_YESNO), dialog::IDYES);
    EXPECT_EQ(ask("retry?", dialog::MB_YESNO), dialog::IDNO) << "the script is used up";
}

TEST(MessageBoxes, ShowErrorBoxUsesGivenOrDefaultCaption) {
    fixtures::ReportCapture capture;
    ShowErrorBox(SRCLOC, nullptr, dialog::MB_OK, "Own caption", "broken %s", "file");
    // The text is a format even without arguments, so the doubled sign prints as one.
    ShowErrorBox(SRCLOC, nullptr, dialog::MB_OK, nullptr, "100%% sure");
    const auto boxes = capture.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Own caption");
    EXPECT_EQ(boxes[0].text, "broken file");
    EXPECT_EQ(boxes[1].caption, "Talvenia");
    EXPECT_EQ(boxes[1].text, "100% sure");
    EXPECT_TRUE(capture.Contains("broken file"));
}

TEST(MessageBoxes, ShowErrorBoxGoesThroughThePresenter) {
    fixtures::ReportCapture capture;
    std::string seen;
    // The presenter takes the place of the box, so the capture sees none. It writes to a local
    // string, which is read only after the worker has been joined.
    SetErrorBoxPresenter([&](platform::WindowHandle, const ErrorBoxRequest& r) {
        seen = std::string(r.caption) + "|" + r.text;
        return dialog::IDOK;
    });
    std::thread([] {
        ShowErrorBox(SRCLOC, nullptr, dialog::MB_OK, nullptr, "from worker");
    }).join();
    SetErrorBoxPresenter(nullptr);
    EXPECT_EQ(seen, "Talvenia|from worker");
    EXPECT_TRUE(capture.Boxes().empty());
}

// A request of another thread waits in the queue until it is served; with
// nobody to tell it is shown where it was asked; at shutdown it is answered
// unshown with its default button.
TEST(MessageBoxes, QueuedRequestsAreServedShownHereOrAnsweredUnshown) {
    fixtures::ReportCapture capture;
    // The default button is the second, No, while the queued answer is Yes. The result therefore
    // tells whether the box was shown or answered unshown.
    const ErrorBoxRequest request{"Job.cpp", 12, dialog::MB_YESNO | dialog::MB_DEFBUTTON2,
                                  "Caption", "disk full"};
    struct Case {
        const char* what;
        bool unattended;
        bool wakes;  // the serving thread can be told
        int answer;
        std::size_t shown;
        bool logged;  // the unshown answer
    };
    const Case cases[] = {
        {"served", false, true, dialog::IDYES, 1, false},
        {"nobody to tell", false, false, dialog::IDYES, 1, false},
        {"shutting down", true, true, dialog::IDNO, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.Clear();
        capture.QueueAnswer(dialog::IDYES);
        SetErrorBoxesUnattended(c.unattended);
        std::atomic<bool> woken{false};
        int answer = 0;
        // QueueErrorBox returns only with an answer, so it needs a thread of its own. The plain
        // int it fills is read after the join.
        std::thread requester([&] {
            // The comma sets the flag first and then returns whether the serving thread could be
            // told.
            answer = QueueErrorBox(nullptr, request, [&] { return (woken = true), c.wakes; });
        });
        // In the other two cases the requester gets its answer without being served, and there is
        // nothing to serve.
        if (c.wakes && !c.unattended) {
            // Woken means queued; only serving answers it.
            while (!woken)
                std::this_thread::yield();
            EXPECT_TRUE(ServeQueuedErrorBoxes());
        }
        requester.join();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(capture.Boxes().size(), c.shown);
        EXPECT_EQ(capture.Contains("message box answered 7 without showing it (shutting down) : "
                                   "disk full"),
                  c.logged);
        EXPECT_FALSE(ServeQueuedErrorBoxes()) << "nothing left waiting";
    }
    // Entering shutdown answers a request that is already waiting.
    SetErrorBoxesUnattended(false);
    capture.Clear();
    std::atomic<bool> queued{false};
    int answer = 0;
    std::thread requester(
        [&] { answer = QueueErrorBox(nullptr, request, [&] { return (queued = true); }); });
    // Waits until the request is in the queue; otherwise the flag could be set first and this
    // would repeat the shutdown case above.
    while (!queued)
        std::this_thread::yield();
    SetErrorBoxesUnattended(true);
    requester.join();
    EXPECT_EQ(answer, dialog::IDNO);
    EXPECT_TRUE(capture.Boxes().empty());
    // The flag would otherwise leave later tests with boxes answered unshown.
    SetErrorBoxesUnattended(false);
}

}  // namespace

}  // namespace talvenia::lib
