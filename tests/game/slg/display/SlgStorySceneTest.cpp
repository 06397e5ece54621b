// The map under a story scene: the pictures the scene does not need are
// released, nothing of the map draws from them meanwhile, and the story's
// event wait brings them back with the map's panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlgDisplayFixture.h"
#include "fixtures/GoldenImage.h"
#include "engine/graphics/Texture.h"
#include "engine/scenario/ScriptStd.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/display/PlaceInfo.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {
namespace {

constexpr std::uint32_t kStorySuspended = 0x40;
constexpr const char* kRefusedDraw = "は一時開放中です。";

// Every slot whose task draws from the released pictures: the rings, the
// place's highlight and window, the state panel, the gauge and the compass.
constexpr std::int32_t kPanelSlots[] = {
    slot::kNextPlaces, 8, 9, slot::kReservePlaces, slot::kStatePanel, slot::kIPGauge,
    slot::kCompass};

class SlgStorySceneTest : public displaytest::SlgDisplayMapTest {
protected:
    // Per common entry: 'k' kept, 'r' released, '-' missing.
    static std::string CommonEntries() {
        std::string s;
        for (std::uint32_t i = 0; i < kCommonTextureCount; ++i) {
            const engine::CVTexture* t = GetCommonTexture(i);
            s += t == nullptr ? '-' : t->IsTemporarilyReleased() ? 'r' : 'k';
        }
        return s;
    }
    // The same for the place window's 17 textures.
    static std::string PlaceInfoTextures() {
        std::string s;
        for (std::int32_t i = 0; i < 17; ++i) {
            const engine::CVTexture* t = GetSlgPlaceInfoTexture(i);
            s += t == nullptr ? '-' : t->IsTemporarilyReleased() ? 'r' : 'k';
        }
        return s;
    }
    // The slots of the panels that would draw in this frame.
    static std::vector<std::int32_t> DrawingPanels() {
        std::vector<std::int32_t> drawing;
        for (const std::int32_t s : kPanelSlots)
            if (CTaskInfo* t = GetChildTask(s); t != nullptr && t->IsDrawEnabled())
                drawing.push_back(s);
        return drawing;
    }
    static CSLGPlace* FrontPlace() {
        for (int i = 0; i < SLGPlaceCtrl().GetPlaceCount(); ++i)
            if (CSLGPlace& p = SLGPlaceCtrl().GetPlaces()[i]; p.inFront != 0 && p.point != nullptr)
                return &p;
        return nullptr;
    }
    // The place's highlight and window over the look-around, which ends
    // them again once the mouse is off every place.
    void Hover(const CSLGPlace* place) {
        SlgCursor().valid = true;
        SetCursorPosVirtual(static_cast<float>(place->screenPos[0]),
                            static_cast<float>(place->screenPos[1]));
        ASSERT_EQ(CheckPlaceOnMouse(Map(), *MapWork(), false), S_OK);
        ASSERT_NE(GetChildTask(9), nullptr) << "the place window";
    }
    void Quiet() {
        ASSERT_TRUE(
            Until([] { return GetChildTask(8) == nullptr && GetChildTask(9) == nullptr; }, 100));
        for (int i = 0; i < 26; ++i)
            Step(100);
    }
};

// A scene raised while the map waits for its event: the gauge, the state
// panel, the compass and the place window go at once, entries 4 to 12 and
// the place window's textures are released for the scene, and once the
// story waits on the map again all of it comes back and the map looks as
// it did.
TEST_F(SlgStorySceneTest, TheSceneTakesAllButTheMarksAndTheEventWaitGivesTheMapBack) {
    ToTurn();
    (void)PartyOn("north");
    ASSERT_EQ(SlgDisplays().RebuildGaugeList(0), S_OK) << "its mark on the gauge";
    const CSLGPlace* place = FrontPlace();
    ASSERT_NE(place, nullptr);
    Hover(place);
    Quiet();
    ASSERT_EQ(PlaceInfoTextures(), std::string(17, 'k')) << "the window's set is loaded";
    ASSERT_NE(GetChildTask(slot::kIPGauge), nullptr);
    ASSERT_NE(GetChildTask(slot::kCompass), nullptr);
    const fixtures::Picture before = Capture();

    ASSERT_EQ(SlgDisplays().ShowStatePanel(Map(), true, false), S_OK);
    for (int i = 0; i < 20; ++i)
        Step(16);
    ASSERT_NE(GetChildTask(slot::kStatePanel), nullptr);
    Map()->SetMoveFunc(&TMvSlgMain_EventWait, nullptr);
    MapWork()->m_bEventRunning = 1;
    Hover(place);
    capture_.Clear();
    ASSERT_EQ(SlgMainControls().Suspend(Map()), S_OK);
    EXPECT_EQ(DrawingPanels(), std::vector<std::int32_t>{}) << "none draws in this frame";
    EXPECT_EQ(CommonEntries(), "kkkkrrrrrrrrr");
    EXPECT_EQ(PlaceInfoTextures(), std::string(17, 'r'));
    EXPECT_NE(SLGCtrl().controlFlags & kStorySuspended, 0u);
    for (int i = 0; i < 30; ++i) {
        Step(16);
        ASSERT_EQ(DrawingPanels(), std::vector<std::int32_t>{}) << "frame " << i;
    }
    EXPECT_FALSE(Logged(kRefusedDraw));
    EXPECT_EQ(SlgMainControls().Suspend(Map()), S_OK) << "made room already";

    ASSERT_EQ(TCtrlChild_SlgMain_EventWait(Map()), S_OK);
    EXPECT_EQ(CommonEntries(), std::string(kCommonTextureCount, 'k'));
    EXPECT_EQ(PlaceInfoTextures(), std::string(17, 'k'));
    EXPECT_EQ(SLGCtrl().controlFlags & kStorySuspended, 0u);
    ASSERT_TRUE(Until([&] { return Map()->GetMoveFunc() == &TMvSlgMain_TurnAdvance; }, 50));
    EXPECT_NE(GetChildTask(slot::kIPGauge), nullptr) << "the panels are back";
    EXPECT_NE(GetChildTask(slot::kCompass), nullptr);
    Map()->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);
    Hover(place);
    Step(16);
    Quiet();
    EXPECT_FALSE(Logged(kRefusedDraw));
    const fixtures::Picture after = Capture();
    EXPECT_TRUE(after.pixels == before.pixels) << "the map looks as it did";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The story's own way: the scene command over the map and the event wait
// after it, with the compass the map showed from its start.
TEST_F(SlgStorySceneTest, TheStorysSceneCommandAndItsEventWaitReleaseAndRestore) {
    StartOnMap("235\n102 1000000 0\n236\n231 5\n238\n234\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Adv()->m_bSubAdventure == 1 && IsRunning(); }, 600));
    EXPECT_EQ(CommonEntries(), "kkkkrrrrrrrrr");
    EXPECT_EQ(GetChildTask(slot::kCompass), nullptr);
    for (int i = 0; i < 10; ++i)
        Step(16);
    EXPECT_EQ(DrawingPanels(), std::vector<std::int32_t>{});
    engine::ScriptWaitState().remaining = 0;
    ASSERT_TRUE(Until([&] { return SLGCtrl().mapBgm == 5; }, 60)) << "236, then on";
    ASSERT_TRUE(Until([&] { return (SLGCtrl().controlFlags & kStorySuspended) == 0; }, 60));
    EXPECT_EQ(CommonEntries(), std::string(kCommonTextureCount, 'k'));
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kCompass) != nullptr; }, 60))
        << "the compass comes back when the map goes on";
    EXPECT_FALSE(Logged(kRefusedDraw));
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
