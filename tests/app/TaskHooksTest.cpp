/*
 * Makes error reports and a frame-skip request through the installed task hooks and looks for them
 * in the exit error record, the captured report lines and the frame timer.
 */
#include "app/TaskHooks.h"

#include <gtest/gtest.h>

#include "app/ExitError.h"
#include "engine/task/TaskServices.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "app/AppGlobals.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::app {

namespace {

TEST(TaskHooksTest, TaskFailuresReachTheExitErrorAndTheClock) {
    const fixtures::ScopedReset reset{ResetAppState};
    fixtures::ReportCapture capture;
    InstallTaskAppHooks();
    TaskAppHooks().SetExitError(SRCLOC, 15);
    TaskAppHooks().ReportFatalHr(SRCLOC, E_FAIL);
    const ExitErrorRecord r = GetExitError();
    // The E_FAIL report made second still reaches the log, but leaves class 15 in the record.
    EXPECT_EQ(r.errorClass, 15u) << "the first cause stays";
    EXPECT_EQ(r.kind, 0u);
    EXPECT_TRUE(capture.Contains("ExitErrorReprot entry : error=1, type=3, code=0x80004005"));

    // Starts from a fresh timer, so the pending skip comes from the hook.
    TheFrameTimer() = CFrameTimer();
    TaskAppHooks().SkipNextFrameDelta();
    EXPECT_TRUE(TheFrameTimer().IsSkipPending());
}

}  // namespace

}  // namespace talvenia::app
