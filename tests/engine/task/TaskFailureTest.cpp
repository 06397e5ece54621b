/*
 * Checks the functions that report a failure and produce the value to return for it. The Hr forms
 * hand back the code they were given and the Task forms give TaskResult::Error, so a caller can
 * report and return in one statement. The Fatal forms also pass the code to the fatal hook, even
 * when they have no line to report.
 */
#include "engine/task/TaskFailure.h"

#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using tasktest::RecordingHooks;

struct FailCase {
    const char* name;
    // fatal and task together pick one of four functions. A null message leaves out the message
    // line, and nameLine decides separately on the line with the code's name.
    bool fatal;
    bool task;
    const char* message;
    NameLine nameLine;
    std::vector<std::string> lines;  // in order, each a part of its line
};

// Every form of the family: what it says, in which order, and whether the
// run's exit error is recorded.
TEST(TaskFailureTest, EachFormTellsItsLinesInOrderAndOnlyFatalOnesRecordTheExitError) {
    const FailCase cases[] = {
        {"fail with message",
         false,
         false,
         "load failed",
         NameLine::No,
         {"hr=0x80004005 : load failed"}},
        {"fail with name line",
         false,
         true,
         "load failed",
         NameLine::Yes,
         {"hr=0x80004005 : load failed", "error : hr=0x80004005 [E_FAIL]"}},
        {"fail name only", false, true, nullptr, NameLine::Yes, {"error : hr=0x80004005 [E_FAIL]"}},
        {"fatal with message",
         true,
         true,
         "draw failed",
         NameLine::No,
         {"hr=0x80004005 : draw failed"}},
        {"fatal with name line",
         true,
         false,
         "draw failed",
         NameLine::Yes,
         {"hr=0x80004005 : draw failed", "error : hr=0x80004005 [E_FAIL]"}},
        {"fatal silent", true, false, nullptr, NameLine::No, {}},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ReportCapture capture;
        // Made anew for each case, so hooks.fatal holds this case's codes alone and an empty list
        // proves that a Fail form recorded nothing.
        RecordingHooks hooks;
        if (c.task) {
            const TaskResult r = c.fatal ? FatalTask(SRCLOC, E_FAIL, c.message, c.nameLine)
                                         : FailTask(SRCLOC, E_FAIL, c.message, c.nameLine);
            EXPECT_EQ(r, TaskResult::Error);
        } else {
            const HRESULT hr = c.fatal ? FatalHr(SRCLOC, E_FAIL, c.message, c.nameLine)
                                       : FailHr(SRCLOC, E_FAIL, c.message, c.nameLine);
            EXPECT_EQ(hr, E_FAIL);
        }
        const auto lines = capture.Lines();
        // A mismatch has to stop the test here, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].level, ReportLevel::Error);
            EXPECT_NE(lines[i].text.find(c.lines[i]), std::string::npos) << lines[i].text;
        }
        EXPECT_EQ(hooks.fatal, c.fatal ? std::vector<HRESULT>{E_FAIL} : std::vector<HRESULT>{});
    }
}

// The message is data, never a format: a "%" in it shows as it stands.
TEST(TaskFailureTest, APercentInTheMessageIsShownAsItStands) {
    fixtures::ReportCapture capture;
    RecordingHooks hooks;
    (void)FailHr(SRCLOC, E_FAIL, "100%s done");
    // Used as a format, "%s" would ask for an argument that was not passed, and the text would not
    // come through unchanged.
    EXPECT_TRUE(capture.Contains("100%s done"));
}

}  // namespace

}  // namespace talvenia::engine
