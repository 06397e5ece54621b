#include "platform/dialog/SystemMessageBox.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/dialog/MessageBox.h"
#include "platform/window/Window.h"

namespace {

TEST(SystemMessageBoxTest, HeadlessAnswersByScriptThenDefault) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(window::Initialise());
    EXPECT_FALSE(dialog::UseSystemMessageBoxes()) << "no real display: stays headless";

    dialog::SetHeadlessAnswers(dialog::ParseAnswerList("6, 7;x2"));
    using dialog::ShowMessageBox;
    EXPECT_EQ(ShowMessageBox(nullptr, "a", "t", dialog::MB_YESNO), dialog::IDYES);
    EXPECT_EQ(ShowMessageBox(nullptr, "b", "t", dialog::MB_YESNO), dialog::IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, "c", "t", dialog::MB_OKCANCEL), dialog::IDCANCEL);
    EXPECT_EQ(ShowMessageBox(nullptr, "d", "t", dialog::MB_YESNO | dialog::MB_DEFBUTTON2),
              dialog::IDNO)
        << "then the default button";
    window::Terminate();
}

}  // namespace
