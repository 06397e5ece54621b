/*
 * Covers the operations that act on the whole world at once: emptying it, resetting it after a
 * game clear, loading mission data and choosing the current unit. They work on the same global
 * controller, unit, place and event objects, so the fixture runs mcrSLGInitialize before and after
 * each case. The clear count lies in the save header instead, and the case that changes it puts it
 * back itself.
 */
#include "game/world/model/SlgModel.h"

#include <gtest/gtest.h>

#include "engine/save/LocalSave.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

struct ModelTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(mcrSLGInitialize(), S_OK); }
    void TearDown() override {
        (void)mcrSLGInitialize();
        ReleaseGameTables();
    }
};

TEST_F(ModelTest, InitializeEmptiesEveryListAndZeroesMana) {
    // Every store is filled first, so that the zeros after the second initialize come from that
    // call.
    SLGCtrl().mana = 50;
    SLGCtrl().manaPending = 5;
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    fixtures::SlgMapBuilder map;
    map.AddPoint({"a"});
    ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
    SSLGEventFactor primary{1, 0, {}};
    ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kITList | 2, 0x10001, &primary, 0,
                                                     nullptr, "a", "b"),
              S_OK);

    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    EXPECT_EQ(SLGCtrl().mana, 0);
    EXPECT_EQ(SLGCtrl().manaPending, 0);
    EXPECT_EQ(SLGUnitCtrl().CountPlayerUnits(), 0);
    EXPECT_EQ(mcrSLGGetPlayerUnit(1), nullptr);
    EXPECT_EQ(SLGPlaceCtrl().CountLists(), 0);
    EXPECT_EQ(SLGEventStack().KeyCount(), 0u);
    // With no party left the call still succeeds, so callers need not test for an empty list.
    EXPECT_EQ(ResetPlayerUnitIp(), S_OK);
}

TEST_F(ModelTest, GameClearKeepsThePlayerSideAndCountsToAThousand) {
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    fixtures::SlgMapBuilder map;
    map.AddPoint({"a"});
    ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
    CSLGUnit* party = mcrSLGGetPlayerUnit(1);
    // The party points into the place list, which the reset releases; the pointer has to be null
    // afterwards or it would dangle.
    party->places[kOrigin] = SLGPlaceCtrl().GetPlaces();
    party->SetIP(300);
    SLGCtrl().mana = 77;
    CSLGUnit* enemy = nullptr;
    ASSERT_EQ(SLGUnitCtrl().MakeUnit("e", true, nullptr, nullptr, 0, 0, 4, nullptr, nullptr,
                                     nullptr, 0, &enemy),
              S_OK);

    engine::g_LocalSaveHeader.m_dwClearCount = 999;
    ASSERT_EQ(ResetSLGForClear(), S_OK);
    EXPECT_EQ(engine::g_LocalSaveHeader.m_dwClearCount, 1000u);
    // The count stops at 1000: 999 becomes 1000, and a further clear leaves it there.
    ASSERT_EQ(ResetSLGForClear(), S_OK);
    EXPECT_EQ(engine::g_LocalSaveHeader.m_dwClearCount, 1000u);
    EXPECT_EQ(SLGUnitCtrl().CountPlayerUnits(), 6);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_EQ(party->places[kOrigin], nullptr);
    // The reset leaves IP alone. Clearing it is a separate step, ResetPlayerUnitIp.
    EXPECT_EQ(party->GetIP(), 300);
    EXPECT_EQ(SLGCtrl().mana, 77);
    EXPECT_EQ(SLGPlaceCtrl().CountLists(), 0);
    ASSERT_EQ(ResetPlayerUnitIp(), S_OK);
    EXPECT_EQ(party->GetIP(), 0);
    engine::g_LocalSaveHeader.m_dwClearCount = 0;
}

TEST_F(ModelTest, SkillTablesAndPartiesRefuseWhatTheyCannotLoad) {
    fixtures::ReportCapture reports;
    EXPECT_EQ(LoadDifficultySkillArrays(3), E_INVALIDARG);
    EXPECT_EQ(reports.Lines().size(), 1u);

    // Fewer than three entries: no unit to fall back to, nothing made.
    CSLGCharacter* made[3] = {};
    // The mask starts at 7 to show that a failed call still writes it, to 0, and does not leave
    // the caller's bits standing.
    std::uint32_t mask = 7;
    EXPECT_EQ(SLGUnitCtrl().MakeEnemyParty(made, &mask, 1), E_FAIL);
    EXPECT_EQ(made[0], nullptr);
    EXPECT_EQ(mask, 0u);

    // The mission number is stored even though loading fails, and it is padded to three digits in
    // the file name: 12 gives "mp012.bin".
    EXPECT_TRUE(Failed(SLGCtrl().SetMissionID(12)));
    EXPECT_EQ(SLGCtrl().missionID, 12);
    EXPECT_TRUE(reports.Contains("mp012.bin"));
    EXPECT_TRUE(reports.Contains(
        text::Cp932("CSLGCtrl::SetMissionID - LoadMissonEMPartyInfo() の実行に失敗しました。")));
}

TEST_F(ModelTest, TheCurrentUnitIsMarkedAndItsHPComesBack) {
    CSLGUnitCtrl& units = SLGUnitCtrl();
    auto* c = new CSLGCharacter;
    c->SetNumber(4);
    c->SetMaxHpBase(80);
    c->SetHp(60);
    units.AddCharacterToSide(false, c, "hero");
    CSLGUnit* unit = nullptr;
    ASSERT_EQ(units.MakeUnit("u", false, nullptr, nullptr, 0, 0, kPlayerOwner, c, nullptr, nullptr,
                             0, &unit),
              S_OK);
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.SetTemporaryUnit(unit);
    EXPECT_NE(unit->stateFlags & unitbit::kMarked, 0u);
    // Choosing the unit takes a copy of its members' HP; an entry without a character has the
    // number -1.
    EXPECT_EQ(ctrl.temporaryUnitHP[0].hp, 60);
    EXPECT_EQ(ctrl.temporaryUnitHP[1].characterNumber, -1);
    c->SetHp(10);
    // The HP returns to the 60 held when the unit was chosen, not to the maximum of 80.
    ctrl.RestoreTemporaryUnitHP();
    EXPECT_EQ(c->GetHp(), 60);
    // The unit answers to number 7 although the six parties were not made in this case.
    EXPECT_EQ(mcrSLGGetPlayerUnit(7), unit);
    ctrl.SetTemporaryUnit(nullptr);
    EXPECT_EQ(unit->stateFlags & unitbit::kMarked, 0u);
    EXPECT_EQ(ctrl.temporaryUnit, nullptr);
}

}  // namespace
}  // namespace talvenia::game::slg
