#include "app/SkipHost.h"

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "engine/scenario/SkipState.h"
#include "lib/base/Namespaces.h"

namespace talvenia::app {

namespace {

TEST(SkipHostTest, StoryFlagsAreTheApplicationGlobals) {
    ResetAppGlobals();
    InstallSkipStateHost();
    SetSkipFlag(true);
    EXPECT_TRUE(ForceSkip);
    SkipStateHost().SetSkipMode(true);
    SkipStateHost().SetAutoMode(true);
    EXPECT_TRUE(SkipMode) << "the frame pacing sees the story's skip mode";
    ClearSkipFlags();
    EXPECT_FALSE(SkipMode);
    EXPECT_FALSE(AutoMode);
    EXPECT_TRUE(GetSkipFlag()) << "clearing the modes keeps the forced skip";
    SetSkipStateHost(nullptr);
    ResetAppGlobals();
}

}  // namespace

}  // namespace talvenia::app
