/*
 * Checks that the skip host which the story code asks is backed by the program's own state. Modes
 * set through the host have to show in the application globals, and button questions have to be
 * answered from the global input object. Both tests install the host first and then compare the
 * two sides.
 */
#include "app/SkipHost.h"

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "engine/scenario/SkipState.h"
#include "fixtures/ScopedReset.h"
#include "lib/input/Input.h"
#include "lib/base/Namespaces.h"

namespace talvenia::app {

namespace {

TEST(SkipHostTest, StoryFlagsAreTheApplicationGlobals) {
    const fixtures::ScopedReset reset{ResetAppState};
    InstallSkipStateHost();
    SetSkipFlag(true);
    EXPECT_TRUE(AppGlobals().ForceSkip);
    SkipStateHost().SetSkipMode(true);
    SkipStateHost().SetAutoMode(true);
    EXPECT_TRUE(AppGlobals().SkipMode) << "the frame pacing sees the story's skip mode";
    ClearSkipFlags();
    EXPECT_FALSE(AppGlobals().SkipMode);
    EXPECT_FALSE(AppGlobals().AutoMode);
    EXPECT_TRUE(GetSkipFlag()) << "clearing the modes keeps the forced skip";
}

// The dialogs, the choice window and the story's waits ask the host for the
// player's buttons: it must answer from the program's input object.
TEST(SkipHostTest, ButtonsAreThoseOfTheProgramsInput) {
    const fixtures::ScopedReset reset{ResetAppState};
    InstallSkipStateHost();
    CInputPlus& in = GlobalInput();
    // The input object is global, so bindings are cleared before and after the test.
    in.ClearBindings();
    ASSERT_TRUE(in.Bind(input_cmd::kRightClick, 0, 0x02));  // the right button's key
    in.ClearTriggers();
    // An update with no button down, as the starting point: the command must not count as pressed
    // yet.
    in.Update(true, false, 16);
    in.ClearTriggers();
    EXPECT_FALSE(SkipStateHost().IsPressed(input_cmd::kRightClick));
    // 0x204 is the Windows message for the right button going down. The latched press is read
    // after the next Update.
    in.LatchMouseButton(0x204);  // right button down
    in.Update(true, false, 16);
    EXPECT_TRUE(SkipStateHost().IsPressed(input_cmd::kRightClick));
    EXPECT_TRUE(SkipStateHost().IsHeld(input_cmd::kRightClick));
    EXPECT_FALSE(SkipStateHost().IsPressed(input_cmd::kLeftClick));
    EXPECT_TRUE(IsAdvanceInput()) << "a right click is an advance input";
    in.ClearTriggers();
    // The next frame brings no new latch, so the press has to be over.
    in.Update(true, false, 16);
    EXPECT_FALSE(SkipStateHost().IsPressed(input_cmd::kRightClick)) << "pressed lasts one frame";
    in.ClearTriggers();
    in.ClearBindings();
}

}  // namespace

}  // namespace talvenia::app
