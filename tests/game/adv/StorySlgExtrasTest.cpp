// The story's rows of the game: a game clear through the story's
// clear step starts the strategy map over, keeps the player's side and
// counts the clears up to 1000.
#include "game/adv/StorySlgExtras.h"

#include <gtest/gtest.h>

#include "engine/save/LocalSave.h"
#include "game/adv/AdvWork.h"
#include "game/adv/GenericCommands.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"

namespace talvenia::AdvPart {
namespace {

using namespace game::slg;

// Marks the global strategy state with an IP value, mana, a turn count, an enemy unit and a
// stacked event, runs the clear step twice, and checks which marks are gone and which remain. The
// clear counter starts at 999, so the first run brings it to 1000 and the second has to leave it
// there.
TEST(StorySlgExtrasTest, AGameClearResetsTheMapAndCountsToAThousand) {
    SetAdvSceneExtras(nullptr);  // the story's own
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    mcrSLGGetPlayerUnit(1)->SetIP(300);
    SLGCtrl().mana = 77;
    SLGCtrl().turnCount = 9;
    CSLGUnit* enemy = nullptr;
    // Without an enemy unit and an event in place beforehand, the zero counts after the clear
    // would prove nothing.
    ASSERT_EQ(SLGUnitCtrl().MakeUnit("e", true, nullptr, nullptr, 0, 0, 4, nullptr, nullptr,
                                     nullptr, 0, &enemy),
              S_OK);
    SSLGEventFactor turn{eventbit::kNumber, 2, ""};
    ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kMoveList | 1, 0x10001, &turn, 0,
                                                     nullptr, "mv", "scn"),
              S_OK);
    CTWork_Adventure adv;
    engine::g_LocalSaveHeader.m_dwClearCount = 999;
    ASSERT_EQ(RegisterGameClear(adv), S_OK);
    EXPECT_EQ(engine::g_LocalSaveHeader.m_dwClearCount, 1000u);
    EXPECT_EQ(adv.m_bRestartMain, 1);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_EQ(SLGEventStack().KeyCount(), 0u);
    EXPECT_EQ(SLGCtrl().turnCount, 0);
    EXPECT_EQ(SLGUnitCtrl().CountPlayerUnits(), 6) << "the player's side stays";
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 300);
    EXPECT_EQ(SLGCtrl().mana, 77);
    // The first clear has already used up the last step of the counter; this one must still
    // succeed although nothing is added.
    ASSERT_EQ(RegisterGameClear(adv), S_OK);
    EXPECT_EQ(engine::g_LocalSaveHeader.m_dwClearCount, 1000u) << "it stops there";
    // The save header is global, so the count goes back to 0 for whatever test runs next.
    engine::g_LocalSaveHeader.m_dwClearCount = 0;
    (void)mcrSLGInitialize();
}

}  // namespace
}  // namespace talvenia::AdvPart
