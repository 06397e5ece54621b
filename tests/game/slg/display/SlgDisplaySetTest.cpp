// The display set as the running map reaches it: the script's marker and
// announcement on the real displays, and the panels of a commanded unit in
// their slots, ended together by the erase of the information panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SlgDisplayFixture.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/display/ReservePlace.h"
#include "game/slg/display/StatePanel.h"
#include "game/slg/main/SlgMainControls.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/model/SlgCharacter.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgPlace.h"
#include "game/slg/model/SlgUnit.h"
#include "game/slg/model/SlgUnitCtrl.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

class SlgDisplaySetTest : public displaytest::SlgDisplayMapTest {
protected:
    bool InScriptWait() {
        return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait;
    }
    void ToScriptWait() {
        StartOnMap("102 1000000 0\n");
        ASSERT_TRUE(Until([&] { return InScriptWait(); }, 400));
    }
    CSLGPlace* Place(const char* name) { return SLGPlaceCtrl().FindPlace(name); }
};

TEST_F(SlgDisplaySetTest, TheScriptsMarkerAndAnnouncementShowUntilTheyHaveGone) {
    ToScriptWait();
    ISlgMainControls& controls = SlgMainControls();
    ASSERT_EQ(controls.TargetPoint(Map(), Place("east")), S_OK);
    EXPECT_TRUE(controls.IsTargetMarkerShown(Map()));
    // Faded in, held and faded out: 3.7 s.
    ASSERT_TRUE(Until([&] { return !controls.IsTargetMarkerShown(Map()); }, 400));

    ASSERT_EQ(controls.DrawInfoMessage(Map(), "hello", 100), S_OK);
    EXPECT_TRUE(controls.IsInfoMessageShown(Map()));
    EXPECT_NE(GetChildTask(slot::kInfoDraw), nullptr);
    ASSERT_TRUE(Until([&] { return InScriptWait(); }, 100));
    EXPECT_FALSE(controls.IsInfoMessageShown(Map()));
    EXPECT_EQ(GetChildTask(slot::kInfoDraw), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgDisplaySetTest, APlayerUnitsPanelsGoInTheirSlotsAndTheEraseEndsAllButTheStatePanel) {
    ToScriptWait();
    CSLGUnit* party = PartyOn("north");
    party->places[kNext] = Place("south");
    ISlgDisplays& displays = SlgDisplays();
    ASSERT_EQ(displays.ShowStatePanel(Map(), true), S_OK);
    ASSERT_EQ(displays.ShowReserveMarks(Map(), party), S_OK);
    ASSERT_EQ(displays.ShowNextPlaces(Map(), party), S_OK);
    ASSERT_EQ(DrawUnitInfoWnd(Map(), party), S_OK);
    Step(16);
    EXPECT_NE(dynamic_cast<CWork_StatePanel*>(GetChildTask(slot::kStatePanel)->GetWork()), nullptr);
    EXPECT_NE(GetChildTask(slot::kReservePlaces), nullptr);
    EXPECT_NE(GetChildTask(slot::kNextPlaces), nullptr);
    EXPECT_NE(GetChildTask(13), nullptr) << "the unit's highlight";
    EXPECT_EQ(SlgPointedUnit(), party);
    // The places next to north on the ring, null after them.
    std::vector<std::string> next;
    for (int i = 0; i < kNextPlaceSlots && SLGNextPlaces()[i] != nullptr; ++i)
        next.emplace_back(SLGNextPlaces()[i]->GetName());
    EXPECT_EQ(next.size(), 2u);
    EXPECT_NE(std::find(next.begin(), next.end(), "northeast"), next.end());
    EXPECT_NE(std::find(next.begin(), next.end(), "northwest"), next.end());

    ASSERT_EQ(SLGElaceInfoPanels(Map(), true), S_OK);
    ASSERT_TRUE(Until(
        [&] {
            return GetChildTask(slot::kReservePlaces) == nullptr &&
                   GetChildTask(slot::kNextPlaces) == nullptr && GetChildTask(13) == nullptr;
        },
        10));
    EXPECT_EQ(SlgPointedUnit(), nullptr);
    EXPECT_EQ(SLGNextPlaces()[0], nullptr);
    EXPECT_NE(GetChildTask(slot::kStatePanel), nullptr) << "the panel is the action's";
    ASSERT_EQ(displays.ShowStatePanel(Map(), false), S_OK);
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kStatePanel) == nullptr; }, 100))
        << "it slides out and goes";
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::game::slg
