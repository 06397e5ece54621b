/*
 * Checks that these box-style calls only report: the formatted text reaches the capture and no
 * message box appears, even with yes and no buttons requested.
 */
#include "lib/report/ReportBox.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::lib {

namespace {

TEST(ReportBox, ShowsNothingAndReports) {
    fixtures::ReportCapture capture;
    ReportBox(SRCLOC, nullptr, dialog::MB_YESNO, nullptr, "text %s", "%d");
    ReportFormatted(SRCLOC, dialog::MB_OK, "more");
    EXPECT_TRUE(capture.Boxes().empty());
    EXPECT_TRUE(capture.Contains("text %d"));
    EXPECT_TRUE(capture.Contains("more"));
}

}  // namespace

}  // namespace talvenia::lib
