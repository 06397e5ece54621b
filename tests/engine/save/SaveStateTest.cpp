/*
 * Puts unusual values into several save-related globals, runs ResetSaveState once, and checks that
 * each one is back at its default or empty.
 */
#include "engine/save/SaveState.h"

#include <gtest/gtest.h>

#include "engine/save/GlobalSave.h"
#include "engine/save/KeyAssign.h"
#include "engine/save/SaveFolder.h"
#include "engine/save/SystemInf.h"
#include "fixtures/ScopedReset.h"

namespace talvenia::engine {

namespace {

TEST(SaveStateTest, ResetGivesTheDefaultsAndForgetsTheRun) {
    const fixtures::ScopedReset reset{ResetSaveState};
    CSystemInf defaults{};
    SetDefaults(&defaults);
    SetSaveFolderPath("/saves/");
    SetProbedDisplayMode({1024, 768, 60, 22});
    BeginConfigurationMode();
    SetMultiUser(true);
    // Taking the opposite of the default means the later comparison fails if the reset skips this
    // field, whichever way the default goes.
    g_SystemInf.SetWindowed(!defaults.IsWindowed());
    g_KeyAssignInfo.Clear();
    g_GlobalSave.m_dwVoiceHeard[0] = 7;

    ResetSaveState();
    EXPECT_EQ(SaveFolderPath(), "");
    EXPECT_EQ(ProbedDisplayMode().width, 0u);
    EXPECT_FALSE(IsConfigurationMode());
    EXPECT_FALSE(IsMultiUser());
    EXPECT_EQ(g_SystemInf.IsWindowed(), defaults.IsWindowed());
    CKeyAssignInfo keys;
    ASSERT_TRUE(SetDefaultKeyAssign(&keys));
    EXPECT_EQ(g_KeyAssignInfo.Count(), keys.Count());
    EXPECT_EQ(g_GlobalSave.m_dwVoiceHeard[0], 0u);
}

}  // namespace

}  // namespace talvenia::engine
