#include "lib/report/ReportBox.h"

#include <gtest/gtest.h>

#include "fixtures/ReportCapture.h"
#include "platform/dialog/MessageBox.h"

namespace talvenia::lib {

namespace {

TEST(ReportBox, ShowsNothingAndAnswersOk) {
    fixtures::ReportCapture capture;
    EXPECT_EQ(ReportBox(SRCLOC, nullptr, dialog::MB_YESNO, nullptr, "text %s", "%d"), dialog::IDOK);
    EXPECT_EQ(ReportFormatted(SRCLOC, dialog::MB_OK, "more"), dialog::IDOK);
    EXPECT_TRUE(capture.Boxes().empty());
    EXPECT_TRUE(capture.Contains("text %d"));
    EXPECT_TRUE(capture.Contains("more"));
}

}  // namespace

}  // namespace talvenia::lib
