/*
 * Puts nonzero or non-null values into the scenario module's global state, calls
 * ResetScenarioState and checks that stores, flags, hosts and wait time are back at their empty
 * values.
 */
#include "engine/scenario/ScenarioState.h"

#include <gtest/gtest.h>

#include "ScenarioTestSupport.h"
#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScriptStd.h"
#include "fixtures/ScopedReset.h"

namespace talvenia::engine {

namespace {

TEST(ScenarioStateTest, ResetEmptiesTheStoresFlagsAndHosts) {
    const fixtures::ScopedReset reset{ResetScenarioState};
    scenariotest::FakeSceneParams scene;
    ASSERT_EQ(GlobalScenarioVariables().Create(kGlobalVariableCapacity), S_OK);
    ASSERT_EQ(LocalScenarioVariables().Create(kLocalVariableCapacity), S_OK);
    ASSERT_EQ(LocalScenarioVariables().Add("rv", 1), S_OK);
    ASSERT_EQ(ReadTextFlags().SetRead("scene", 3), S_OK);
    ASSERT_EQ(SpareReadTextFlags().SetRead("scene", 4), S_OK);
    SetScenarioSceneParams(&scene);
    SetSkipFlag(true);
    SkipStateHost().SetAutoMode(true);
    ScriptWaitState().remaining = 500;

    ResetScenarioState();
    // No name was added to the global store, so its count would be 0 even without the reset; the
    // capacity is what shows that the store was emptied.
    EXPECT_EQ(GlobalScenarioVariables().Capacity(), 0u);
    EXPECT_EQ(LocalScenarioVariables().Count(), 0u);
    EXPECT_EQ(ReadTextFlags().NameCount(), 0u);
    EXPECT_EQ(SpareReadTextFlags().NameCount(), 0u);
    EXPECT_EQ(GetScenarioSceneParams(), nullptr);
    EXPECT_FALSE(GetSkipFlag());
    EXPECT_FALSE(SkipStateHost().GetAutoMode());
    EXPECT_EQ(ScriptWaitState().remaining, 0u);
}

}  // namespace

}  // namespace talvenia::engine
