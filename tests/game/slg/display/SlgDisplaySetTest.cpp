// The display set as the running map reaches it: the script's marker and
// announcement on the real displays, and the panels of a commanded unit in
// their slots, ended together by the erase of the information panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SlgDisplayFixture.h"
#include "game/slg/commands/SlgMainControls.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "fixtures/OggFiles.h"
#include "game/slg/display/Azimuth.h"
#include "game/slg/display/PlaceInfo.h"
#include "game/slg/display/ReservePlace.h"
#include "game/slg/display/StatePanel.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgCamera.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/title/TitleScreens.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

class SlgDisplaySetTest : public displaytest::SlgDisplayMapTest {
protected:
    bool InScriptWait() {
        // The map's current state is its move function, so comparing that pointer tells whether
        // the script is waiting. The map may not exist yet in the first frames, hence the null
        // test.
        return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait;
    }
    void ToScriptWait() {
        // Unlike ToTurn, the script holds only its last line, so the map stays in the script's
        // wait and never reaches the player's turn.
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
    // While the message shows, the map is out of the script's wait. Its return there is the sign
    // that the message is over, so both the flag and the slot must be clear at once.
    ASSERT_TRUE(Until([&] { return InScriptWait(); }, 100));
    EXPECT_FALSE(controls.IsInfoMessageShown(Map()));
    EXPECT_EQ(GetChildTask(slot::kInfoDraw), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgDisplaySetTest, APlayerUnitsPanelsGoInTheirSlotsAndTheEraseEndsAllButTheStatePanel) {
    ToScriptWait();
    CSLGUnit* party = PartyOn("north");
    // The marks and rings depend on the unit's places: without a next place ReservePlaceMarks
    // would give neither mark.
    party->places[kNext] = Place("south");
    ISlgDisplays& displays = SlgDisplays();
    ASSERT_EQ(displays.ShowStatePanel(Map(), true, false), S_OK);
    ASSERT_EQ(displays.ShowReserveMarks(Map(), party), S_OK);
    ASSERT_EQ(displays.ShowNextPlaces(Map(), party), S_OK);
    ASSERT_EQ(DrawUnitInfoWnd(Map(), party), S_OK);
    Step(16);
    EXPECT_NE(dynamic_cast<CWork_StatePanel*>(GetChildTask(slot::kStatePanel)->GetWork()), nullptr);
    EXPECT_NE(GetChildTask(slot::kReservePlaces), nullptr);
    EXPECT_NE(GetChildTask(slot::kNextPlaces), nullptr);
    EXPECT_NE(GetChildTask(13), nullptr) << "the unit's highlight";
    EXPECT_EQ(SlgPointedUnit(), party);
    // The unit's destinations on the rings, null after them: the places
    // linked to north first, then the bases the search reaches.
    SSlgDestinations want;
    // The same search is run here on its own, so the rings are compared with its result and order
    // rather than with a fixed list.
    ASSERT_EQ(SearchNextPlace(Place("north"), &want), S_OK);
    // More than two, so that at least one destination follows the two linked places; it also makes
    // reading entries 0 and 1 below valid.
    ASSERT_GT(want.count, 2);
    for (int i = 0; i < want.count; ++i)
        EXPECT_EQ(SLGNextPlaces()[i], want.places[i]) << i;
    // The list carries no count: the null after the last place is what ends it.
    EXPECT_EQ(SLGNextPlaces()[want.count], nullptr);
    std::vector<std::string> linked{SLGNextPlaces()[0]->GetName(), SLGNextPlaces()[1]->GetName()};
    // Sorted because only the pair matters here, not which of the two linked places comes first.
    std::sort(linked.begin(), linked.end());
    EXPECT_EQ(linked, (std::vector<std::string>{"northeast", "northwest"}));

    ASSERT_EQ(SLGElaceInfoPanels(Map(), true, false), S_OK);
    // Ending a task only asks for it; the slots empty some frames later, so they are waited for.
    ASSERT_TRUE(Until(
        [&] {
            return GetChildTask(slot::kReservePlaces) == nullptr &&
                   GetChildTask(slot::kNextPlaces) == nullptr && GetChildTask(13) == nullptr;
        },
        10));
    // The erase must also forget the shared state behind the panels, the pointed unit and the list
    // of ring places, or later drawing would still find them.
    EXPECT_EQ(SlgPointedUnit(), nullptr);
    EXPECT_EQ(SLGNextPlaces()[0], nullptr);
    EXPECT_NE(GetChildTask(slot::kStatePanel), nullptr) << "the panel is the action's";
    // The state panel is ended by its own call, and it gets a longer limit than the others because
    // it slides out first.
    ASSERT_EQ(displays.ShowStatePanel(Map(), false, false), S_OK);
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kStatePanel) == nullptr; }, 100))
        << "it slides out and goes";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The developer keys typed: the map turns its developer mode on and answers
// with its sound 6.
TEST_F(SlgDisplaySetTest, TheDeveloperKeysAreAnsweredWithTheirSound) {
    std::vector<fixtures::VoskMember> sounds;
    // Sound 6 lasts five seconds (22050 * 5 samples at 22050 Hz) and the others a tenth of one, so
    // it is still playing when its voices are counted.
    for (int i = 0; i < kSlgSoundCount; ++i)
        sounds.push_back({SlgSoundName(i), fixtures::EncodeOggVorbis(fixtures::SinePcm(
                                               1, 22050, i == 6 ? 22050 * 5 : 2205))});
    fixtures::WriteFileBytes(dir_.File("SSE.arc"), fixtures::BuildVoskArchive(sounds).bytes);
    // The sound system has to be running and system sounds switched on before the map starts,
    // since the map loads its voices from the archive while being set up.
    engine::ConfigureSoundOutput(true);
    ASSERT_TRUE(engine::InitSoundSystem(nullptr));
    g_SystemInf.SetPlaySystem(true);
    // The mode is global; starting from off proves that the report turned it on.
    SetSlgDeveloperMode(false);
    ToScriptWait();
    lib::COVlist& answer = MapWork()->m_se[6];
    ASSERT_EQ(answer.Count(), 3);
    CTaskInfo* watcher = GetChildTask(slot::kCheat);
    ASSERT_NE(watcher, nullptr);
    // The report is handed to the map as if the watcher had sent it, so no key presses are needed.
    // It names the watcher as its sender.
    engine::TaskReport typed{watcher, code::kCheatTyped, 0};
    (void)SlgMainNotify(Map(), static_cast<std::uint32_t>(engine::TaskMessage::ChildReport),
                        &typed);
    EXPECT_TRUE(IsSlgDeveloperMode());
    // Each sound has three voices, so counting those playing shows how often it was started:
    // exactly one means a single answer.
    int sounding = 0;
    for (int i = 0; i < answer.Count(); ++i)
        sounding += answer.Voice(i)->IsPlaying() ? 1 : 0;
    EXPECT_EQ(sounding, 1);
    SetSlgDeveloperMode(false);
    // The voices belong to the map's work, so the tasks must be gone before the sound system shuts
    // down.
    tasks_->controller.Clear();
    engine::ShutdownSoundSystem();
}

// The place under the mouse: both place tasks follow a new place and its
// sound plays once for it; off every place both end.
TEST_F(SlgDisplaySetTest, ANewPlaceUnderTheMouseMovesBothTasksAndSoundsOnce) {
    // The point sound long enough to be still sounding when it is counted.
    std::vector<fixtures::VoskMember> sounds;
    // Only the point sound lasts five seconds; every start of it is then still audible at the end
    // of the test.
    for (int i = 0; i < kSlgSoundCount; ++i)
        sounds.push_back({SlgSoundName(i), fixtures::EncodeOggVorbis(fixtures::SinePcm(
                                               1, 22050, i == kSlgSoundPoint ? 22050 * 5 : 2205))});
    fixtures::WriteFileBytes(dir_.File("SSE.arc"), fixtures::BuildVoskArchive(sounds).bytes);
    engine::ConfigureSoundOutput(true);
    ASSERT_TRUE(engine::InitSoundSystem(nullptr));
    g_SystemInf.SetPlaySystem(true);
    ToScriptWait();
    lib::COVlist& point = MapWork()->m_se[kSlgSoundPoint];
    // The test expects three starts in all, and three voices are just enough for each to keep its
    // own. With fewer, a later start would have to take over a playing voice and the count would
    // fall short.
    ASSERT_EQ(point.Count(), 3);
    const auto sounding = [&] {
        int n = 0;
        for (int i = 0; i < point.Count(); ++i)
            n += point.Voice(i)->IsPlaying() ? 1 : 0;
        return n;
    };
    std::vector<CSLGPlace*> front;
    // Only places in front of the camera that have a scene point are used as targets. Two are
    // needed, to move from one to the other.
    for (int i = 0; i < SLGPlaceCtrl().GetPlaceCount(); ++i)
        if (CSLGPlace& p = SLGPlaceCtrl().GetPlaces()[i]; p.inFront != 0 && p.point != nullptr)
            front.push_back(&p);
    ASSERT_GE(front.size(), 2u);
    // References to the slots themselves, not copies, so both read null as soon as their task has
    // gone and show a new task without asking again.
    CTaskInfo*& highlight = SlgChildSlots()[8];
    CTaskInfo*& window = SlgChildSlots()[9];
    // The look-around's pointing with the mouse at a virtual-screen point.
    const auto pointAt = [&](float x, float y) {
        // The check is called directly because the map is in the script's wait, not in the
        // look-around. The cursor is marked valid on every call, so the position set next is taken
        // into account.
        SlgCursor().valid = true;
        SetCursorPosVirtual(x, y);
        return CheckPlaceOnMouse(Map(), *MapWork(), false);
    };
    const auto hover = [&](const CSLGPlace* p) {
        return pointAt(static_cast<float>(p->screenPos[0]), static_cast<float>(p->screenPos[1]));
    };
    const auto shows = [&](const CSLGPlace* p) {
        // The null tests come first: the casts below may only run while both slots are filled.
        return highlight != nullptr && window != nullptr &&
               dynamic_cast<CWork_PlaceDrawInfo*>(highlight->GetWork())->m_place == p &&
               dynamic_cast<CWork_PlaceInfoWnd*>(window->GetWork())->m_place == p;
    };
    ASSERT_EQ(hover(front[0]), S_OK);
    EXPECT_TRUE(shows(front[0]));
    EXPECT_EQ(SlgPointedPlace(), front[0]) << "what the clicks take";
    EXPECT_EQ(sounding(), 1);
    ASSERT_EQ(hover(front[0]), S_OK);
    // A frame passes between the repeated hovers, so the silence holds across frames and not
    // merely within one.
    Step(16);
    ASSERT_EQ(hover(front[0]), S_OK);
    EXPECT_EQ(sounding(), 1) << "the same place again is silent";
    // Kept to tell a task that was moved on from one that was ended and made again, which would
    // also show the right place.
    CTaskInfo* const highlightBefore = highlight;
    ASSERT_EQ(hover(front[1]), S_OK);
    EXPECT_TRUE(shows(front[1]));
    EXPECT_EQ(highlight, highlightBefore) << "the tasks move on, not made anew";
    EXPECT_EQ(sounding(), 2) << "once for the new place";

    // Off every place: a point far from all of them.
    ASSERT_EQ(pointAt(1, 1), S_OK);
    // Both tasks need some frames to end. The pointed place is forgotten as well, and that is why
    // returning to front[1] below sounds a third time although it was the last place shown.
    ASSERT_TRUE(Until([&] { return highlight == nullptr && window == nullptr; }, 50));
    EXPECT_EQ(SlgPointedPlace(), nullptr);
    ASSERT_EQ(hover(front[1]), S_OK);
    EXPECT_TRUE(shows(front[1]));
    EXPECT_EQ(sounding(), 3) << "back on a place is a new place";
    tasks_->controller.Clear();
    engine::ShutdownSoundSystem();
}

// Takes the place of the configuration screen and closes at once, so the settings the test has
// written are the ones the map finds on its return.
HRESULT NoConfigScreen(std::uint8_t*) {
    return S_OK;
}

// Back from the configuration screen the compass follows its two settings:
// made when missing, hidden until the camera turns or shown, or ended.
TEST_F(SlgDisplaySetTest, TheConfigurationsReturnSetsTheCompassAsTheSettingsSay) {
    ToScriptWait();
    game::SetConfigScreen(&NoConfigScreen);
    // missing ends the compass before the screen opens, show and onlyRotated are the settings
    // found on return, and exists and drawn are the outcome. For example, a missing compass with
    // show and onlyRotated both set is made, but not drawn. Where exists is false, drawn is not
    // looked at.
    struct Case {
        const char* what;
        bool missing, show, onlyRotated;
        bool exists, drawn;
    } cases[] = {
        {"shown, now only while turning", false, true, true, true, false},
        {"missing, always shown", true, true, false, true, true},
        {"missing, only while turning", true, true, true, true, false},
        {"hidden, now always shown", false, true, false, true, true},
        {"switched off", false, false, false, false, false},
        {"off and missing", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts alike: both settings at always shown, the compass present and shown.
        // Otherwise the outcome of one case would leak into the next.
        g_SystemInf.SetSlgShowAzimuth(true);
        g_SystemInf.SetSlgAzimuthOnlyRotated(false);
        // A case that switched the compass off leaves the slot empty, so it is made anew only
        // then; a second one must not be put over a living task.
        if (GetChildTask(slot::kCompass) == nullptr) {
            ASSERT_EQ(SlgDisplays().MakeCompass(Map()), S_OK);
        }
        ASSERT_EQ(SlgDisplays().ShowCompass(), S_OK);
        if (c.missing) {
            ASSERT_EQ(TCtrlChild_Azimuth_Kill(GetChildTask(slot::kCompass)), S_OK);
            // The kill is only a request. The slot has to be seen empty before the command runs,
            // or the map would still find the old compass.
            ASSERT_TRUE(Until([&] { return GetChildTask(slot::kCompass) == nullptr; }, 10));
        }
        // The settings change only now, so the compass cannot react to them before the map comes
        // back from the screen.
        g_SystemInf.SetSlgShowAzimuth(c.show);
        g_SystemInf.SetSlgAzimuthOnlyRotated(c.onlyRotated);
        ASSERT_EQ(SLGSystemMenuCommand(Map(), kSystemMenuConfig), S_OK);
        // The command takes the map out of the script's wait; being back in it means the return
        // has been handled. One more frame lets the compass settle.
        ASSERT_TRUE(Until([&] { return InScriptWait(); }, 10));
        Step(16);
        CTaskInfo* compass = GetChildTask(slot::kCompass);
        ASSERT_EQ(compass != nullptr, c.exists);
        if (compass != nullptr) {
            EXPECT_EQ(compass->IsDrawEnabled(), c.drawn);
        }
    }
    // A hidden compass comes back when the camera turns.
    g_SystemInf.SetSlgShowAzimuth(true);
    g_SystemInf.SetSlgAzimuthOnlyRotated(true);
    ASSERT_EQ(SLGSystemMenuCommand(Map(), kSystemMenuConfig), S_OK);
    ASSERT_TRUE(Until([&] { return InScriptWait(); }, 10));
    ASSERT_NE(GetChildTask(slot::kCompass), nullptr);
    EXPECT_FALSE(GetChildTask(slot::kCompass)->IsDrawEnabled());
    // ShowCompass stands in for the turning camera: it must bring the compass back even with the
    // setting for turning only.
    ASSERT_EQ(SlgDisplays().ShowCompass(), S_OK);
    EXPECT_TRUE(GetChildTask(slot::kCompass)->IsDrawEnabled());
    // The hook is global, so it is removed for the tests that follow.
    game::SetConfigScreen(nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace

}  // namespace talvenia::game::slg
