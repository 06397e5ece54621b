#include "app/SkipHost.h"

#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "engine/scenario/SkipState.h"
#include "fixtures/ScopedReset.h"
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

}  // namespace

}  // namespace talvenia::app
