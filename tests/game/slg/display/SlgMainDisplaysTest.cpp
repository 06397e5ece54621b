// The running map with the display library's set: the IP gauge it brings
// back and picks from, the bloom in its own task, the script's eso scene
// played in the eso player's slot and the scene's camera animation, both
// while the script waits or at the map's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "SlgDisplayFixture.h"
#include "engine/eso/EsoCamera.h"
#include "engine/render3d/RenderScene.h"
#include "engine/save/SaveSlots.h"
#include "engine/save/SystemInf.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/GoldenImage.h"
#include "game/slg/commands/SlgMainControls.h"
#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/display/BloomTest.h"
#include "game/slg/display/IpGauge.h"
#include "game/slg/display/PlaneFilter.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/display/SlgEsoPlay.h"
#include "game/slg/display/SlgWarning.h"
#include "game/slg/main/RunningMapControls.h"
#include "game/slg/main/SlgRenderHooks.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

class SlgMainDisplaysTest : public displaytest::SlgDisplayMapTest {
protected:
    void TearDown() override {
        SetSlgRenderUtilities(nullptr);
        g_SystemInf.SetHeavyEffects(1);
        SlgDisplayMapTest::TearDown();
    }
    bool UntilMove(engine::TaskFunc proc, int limit = 600) {
        return Until([&] { return Map() != nullptr && Map()->GetMoveFunc() == proc; }, limit);
    }
    engine::CScriptedCamera& SceneCamera() { return MapWork()->m_scene.Renderer().Camera(); }
    CWork_IpGauge* Gauge() {
        CTaskInfo* node = GetChildTask(slot::kIPGauge);
        return node != nullptr ? dynamic_cast<CWork_IpGauge*>(node->GetWork()) : nullptr;
    }
    // Party n with one character, stationed at the place with a share of
    // its IP.
    CSLGUnit* Station(int n, CSLGPlace* at, float share) {
        auto* c = new CSLGCharacter;
        c->SetNumber(static_cast<std::uint32_t>(n));
        c->SetMaxHpBase(100);
        c->SetHp(100);
        c->SetIp(1);
        GiveWindowLooks(c);
        SLGUnitCtrl().AddCharacterToSide(false, c, ("c" + std::to_string(n)).c_str());
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        EXPECT_NE(u, nullptr);
        EXPECT_EQ(u->SetChara(c, 0), S_OK);
        u->owner = kPlayerOwner;
        EXPECT_EQ(mcrSLGVisitUnit(u, at, 0), S_OK);
        u->SetIP(static_cast<int>(share * static_cast<float>(at->GetIP())));
        return u;
    }
};

// Time passes with the gauge up: every tick rebuilds its list, so three
// stationed parties close together show as one fan; a click on the fan
// opens the chooser with all three, and the party chosen there is shown.
TEST_F(SlgMainDisplaysTest, TheGaugeShowsTheStationedPartiesAndAClickOnTheirFanOpensTheChooser) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(UntilMove(&TMvSlgMain_TurnAdvance));
    ASSERT_NE(Gauge(), nullptr) << "the phase decision brings the gauge back";
    EXPECT_EQ(Gauge()->GetSideEntryCount(0), 0) << "no party yet";
    CSLGPlace* north = SLGPlaceCtrl().FindPlace("north");
    ASSERT_NE(north, nullptr);
    ASSERT_GT(north->GetIP(), 0);
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    const std::vector<CSLGUnit*> parties = {Station(1, north, 0.50f), Station(2, north, 0.49f),
                                            Station(3, north, 0.48f)};
    for (int i = 0; i < 20; ++i)
        Step(16);
    ASSERT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_TurnAdvance) << "nobody is ready";
    ASSERT_EQ(Gauge()->GetSideEntryCount(0), 3);
    Map()->SetMoveFunc(&TMvSlgMain_PlayerIdle, nullptr);

    // The front mark of the fan: the last drawn.
    const std::vector<SGaugeMark> marks =
        LayoutGaugeSide(Gauge()->GetSideEntries(0), Gauge()->GetSideEntryCount(0), false, 255);
    ASSERT_EQ(marks.size(), 3u);
    const SGaugeMark& front = marks.back();
    const gpu::Rect& r = SLGUnitMarkRect(static_cast<std::uint32_t>(front.kind), false);
    MoveTo(front.x + (r.right - r.left) / 2, front.y + (r.bottom - r.top) / 2);
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_ITGaugeHover) << "over the strip";
    Press(engine::GsUIF::kCmdLeftButton);
    CTaskInfo* chooser = GetChildTask(slot::kGaugeChooser);
    ASSERT_NE(chooser, nullptr);
    auto* menu = dynamic_cast<CWork_IpGaugeUnit*>(chooser->GetWork());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->m_list->count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(menu->m_list->entries[i].unit, parties[static_cast<std::size_t>(i)])
            << "the fan's first, at its front, first";
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_ITGaugeChooseWait);

    // Row 1 by the keys.
    MoveTo(0, 0);
    menu->m_mouseMode = false;
    menu->m_selection = 1;
    Press(engine::GsUIF::kCmdDecide);
    // The 500 ms flight and the unit window's opening: about 36 frames on a
    // quiet machine, over 60 once under a loaded sanitizer run; the bound
    // only stops a hang.
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kMenu) != nullptr; }, 600))
        << "the camera goes to the party, whose menu opens";
    EXPECT_EQ(GetChildTask(slot::kGaugeChooser), nullptr);
    EXPECT_EQ(SlgPointedUnit(), parties[1]);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The mission's first phase: the script's view mode holds the map in the
// mission-start view under the banner with the script's two texts, which
// goes once the player starts the mission.
TEST_F(SlgMainDisplaysTest, TheMissionStartViewShowsTheBannerUntilTheMissionStarts) {
    StartOnMap(std::string("304 1 0\n314 \"") + text::Cp932("ミッション 1") + "\" \"" +
               text::Cp932("北の砦を占拠せよ") + "\"\n238\n234\n102 1000000 0\n");
    ASSERT_TRUE(UntilMove(&TMvSlgMain_ViewMode));
    CTaskInfo* banner = GetChildTask(slot::kWarning);
    ASSERT_NE(banner, nullptr);
    auto* work = dynamic_cast<CWork_Warning*>(banner->GetWork());
    ASSERT_NE(work, nullptr);
    EXPECT_STREQ(work->m_text[1], text::Cp932("北の砦を占拠せよ"));
    // Faded in, and the compass shown at the start faded out.
    for (int i = 0; i < 26; ++i)
        Step(100);
    EXPECT_EQ(work->m_fade.GetValue(), 255);
    EXPECT_TRUE(fixtures::MatchesGolden("slg-mission-banner", Capture()));

    Press(engine::GsUIF::kCmdRightButton);
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kWarning) == nullptr; }, 60))
        << "faded out once the mission starts";
    EXPECT_EQ(SLGCtrl().missionStartView, 0);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A walk along the wounding road (the south to the southwest) plays the
// damage effect over the map in the eso player's slot; the arrival stops it.
TEST_F(SlgMainDisplaysTest, AWalkAlongTheWoundingRoadPlaysTheDamageEffectUntilTheArrival) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(UntilMove(&TMvSlgMain_TurnAdvance));
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    CSLGPlace* south = SLGPlaceCtrl().FindPlace("south");
    CSLGPlace* southwest = SLGPlaceCtrl().FindPlace("southwest");
    ASSERT_NE(south, nullptr);
    ASSERT_NE(southwest, nullptr);
    CSLGUnit* party = Station(1, south, 0.0f);
    SLGCtrl().SetTemporaryUnit(party);
    SLGCtrl().moveTargetPlace = southwest;
    Map()->SetMoveFunc(&TMvSlgMain_WalkStart, nullptr);
    ASSERT_TRUE(UntilMove(&TMvSlgMain_WalkCamera, 100)) << "after the camera's flight";
    EXPECT_EQ(party->roles[0]->GetHp(), 95) << "the road wounds";
    ASSERT_NE(GetChildTask(slot::kEsoPlayer), nullptr);
    for (int i = 0; i < 12; ++i)
        Step(33);
    ASSERT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_WalkCamera) << "still on the road";
    EXPECT_TRUE(fixtures::MatchesGolden("slg-damage-walk", Capture()));
    ASSERT_TRUE(Until([&] { return party->places[kCurrent] == southwest; }, 300));
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kEsoPlayer) == nullptr; }, 3))
        << "the arrival stops the effect";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The unit information screen opened from the command menu dims the map
// by the growing squares under it.
TEST_F(SlgMainDisplaysTest, TheStatusScreenDimsTheMapByTheSquares) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(UntilMove(&TMvSlgMain_TurnAdvance));
    for (int i = 0; i < 26; ++i)
        Step(100);  // the compass shown at the start has faded out
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    CSLGUnit* party = Station(1, SLGPlaceCtrl().FindPlace("north"), 1.0f);
    SLGCtrl().SetTemporaryUnit(party);
    Map()->SetMoveFunc(&TMvSlgMain_UnitInfoFromMenu, nullptr);
    for (int i = 0; i < 6; ++i)
        Step(16);
    CTaskInfo* filter = GetChildTask(slot::kPlaneFilter);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(GetPlaneFilterColour(filter), 0xff723b00u);
    EXPECT_EQ(GetPlaneFilterAlpha(filter), 128);
    EXPECT_FALSE(IsPlaneFilterSettled(filter)) << "the squares still grow";
    EXPECT_NE(GetChildTask(slot::kExclScreen), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A road closed when the game was saved keeps its marker once the save is
// loaded, though the loaded map's links come from the scene unmarked; the
// buildings' totals are made again from the loaded places.
TEST_F(SlgMainDisplaysTest, AClosedRoadKeepsItsMarkerAfterTheSaveIsLoaded) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(UntilMove(&TMvSlgMain_TurnAdvance));
    const auto closed = [] {
        const SSLGNode* link = SLGFindRouteLink(SLGPlaceCtrl().FindPlace("north"),
                                                SLGPlaceCtrl().FindPlace("northeast"));
        return link != nullptr && (link->linkFlags & static_cast<std::int32_t>(kLinkBlockedBit));
    };
    ASSERT_EQ(SLGSetRouteMark(true, SLGPlaceCtrl().FindPlace("north"),
                              SLGPlaceCtrl().FindPlace("northeast")),
              S_OK);
    ASSERT_TRUE(closed());
    SLGCtrl().SetManaRate(12345);  // not what the map's buildings give
    ASSERT_EQ(engine::WriteLocalSaveBlankThumbnails(5), S_OK);
    ASSERT_TRUE(engine::ReleaseTaskWork(Root()));
    Step(16);
    AdvPart::advtest::Host().slot = 5;
    Root()->SetMoveFunc(&AdvPart::AdvPartEnter, nullptr);
    ASSERT_TRUE(UntilMove(&TMvSlgMain_TurnAdvance)) << "the map of the save";
    EXPECT_TRUE(closed());
    const int rate = SLGCtrl().manaRate;
    SLGCtrl().mcrSLGCheckChangeMana(SLGPlaceCtrl());
    EXPECT_NE(rate, 12345) << "the buildings' totals made again";
    EXPECT_EQ(rate, SLGCtrl().manaRate);
    for (int i = 0; i < 26; ++i)
        Step(100);  // the compass shown at the start has faded out
    EXPECT_TRUE(fixtures::MatchesGolden("slg-road-closed-after-load", Capture()));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The bloom is a task of its own that follows the heavy-effects setting;
// the map's frame itself draws no bloom.
class CountingRender final : public ISlgRenderUtilities {
public:
    explicit CountingRender(ISlgRenderUtilities& real) : real_(real) {}
    HRESULT BeginScene(engine::CRenderScene* s) override { return real_.BeginScene(s); }
    HRESULT EndScene(engine::CRenderScene* s) override { return real_.EndScene(s); }
    HRESULT RenderBloom(std::uint32_t, std::uint32_t, std::uint32_t) override {
        ++blooms;
        return S_OK;
    }
    bool SuspendHook(CTaskInfo* n) override { return real_.SuspendHook(n); }
    bool RestoreHook(CTaskInfo* n) override { return real_.RestoreHook(n); }
    int blooms = 0;

private:
    ISlgRenderUtilities& real_;
};

class SlgMainBloomTest : public SlgMainDisplaysTest {
protected:
    void SetUp() override {
        SlgMainDisplaysTest::SetUp();
        SetSlgRenderUtilities(&render_);
        // The bloom's shared targets: the counting pass never draws into
        // them, the bloom's end clears them.
        saved_[0] = engine::g_BloomTexture0;
        saved_[1] = engine::g_BloomTexture1;
        engine::g_BloomTexture0 = engine::g_BloomTexture1 = nullptr;
        ASSERT_EQ(engine::SLGCreateBloomTextures(&engine::g_Graphics, &engine::g_BloomTexture0,
                                                 &engine::g_BloomTexture1),
                  S_OK);
    }
    void TearDown() override {
        tasks_->controller.Clear();
        for (engine::CVTexture* t : {engine::g_BloomTexture0, engine::g_BloomTexture1})
            if (t != nullptr)
                (void)engine::g_Graphics.DeleteTexture(t);
        engine::g_BloomTexture0 = saved_[0];
        engine::g_BloomTexture1 = saved_[1];
        SlgMainDisplaysTest::TearDown();
    }
    // The map running with the setting; the bloom passes of five frames.
    int StartAndCount(bool heavy) {
        g_SystemInf.SetHeavyEffects(heavy ? 1 : 0);
        StartOnMap("238\n234\n102 1000000 0\n");
        EXPECT_TRUE(UntilMove(&TMvSlgMain_TurnAdvance));
        return Count();
    }
    int Count() {
        render_.blooms = 0;
        for (int i = 0; i < 5; ++i)
            Step(16);
        return render_.blooms;
    }
    CountingRender render_{SlgRenderUtilities()};
    engine::CVTexture* saved_[2] = {};
};

TEST_F(SlgMainBloomTest, WithTheHeavyEffectsTheBloomRunsInItsSlotAndEndsWithIt) {
    EXPECT_EQ(StartAndCount(true), 5) << "once a frame";
    CTaskInfo* bloom = GetChildTask(slot::kBloom);
    ASSERT_NE(bloom, nullptr);
    auto* work = dynamic_cast<CWork_BloomTest*>(bloom->GetWork());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->m_radius, 4) << "the sample scene has no bloom block";
    ASSERT_EQ(SlgDisplays().SetBloomTask(Map(), false, 0, 0, 0), S_OK);
    Step(16);
    EXPECT_EQ(GetChildTask(slot::kBloom), nullptr);
    EXPECT_EQ(Count(), 0) << "the map's frame blooms nothing itself";
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgMainBloomTest, WithoutTheHeavyEffectsThereIsNoBloom) {
    EXPECT_EQ(StartAndCount(false), 0);
    EXPECT_EQ(GetChildTask(slot::kBloom), nullptr);
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The script's eso command: the scene is made in slot 3 and played from
// above its place, the map camera following the scene's; the script waits
// while the map is busy with it and goes on once the map is back.
TEST_F(SlgMainDisplaysTest, TheScriptsEsoScenePlaysInItsSlotWhileTheScriptWaits) {
    displaytest::WriteHalfSecondEso(dir_, "Scene.eso");
    StartOnMap("223 \"east\" \"Scene.eso\"\n231 5\n238\n234\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kEsoPlayer) != nullptr; }, 600));
    EXPECT_NE(SLGEsoPlayer(), nullptr) << "the map's set-up made the shared player";
    ISlgMainControls& controls = SlgMainControls();
    EXPECT_TRUE(controls.IsEsoBusy(Map()));
    ASSERT_TRUE(UntilMove(&TMvSlgMain_EsoWait, 100)) << "after the fade out";
    ASSERT_NE(GetChildTask(slot::kPlaceDraw), nullptr);
    EXPECT_FALSE(GetChildTask(slot::kPlaceDraw)->IsDrawEnabled());
    Step(16);
    const engine::EsoCamera& eso = engine::TheEsoCamera();
    EXPECT_FLOAT_EQ(SlgMapCamera().Position().x, eso.eye.x) << "the scene's camera";
    EXPECT_FLOAT_EQ(SlgMapCamera().Target().z, eso.lookAt.z);
    EXPECT_NE(SLGCtrl().mapBgm, 5) << "the script waits";
    ASSERT_TRUE(Until([&] { return GetChildTask(slot::kEsoPlayer) == nullptr; }, 100));
    ASSERT_TRUE(Until([&] { return !controls.IsEsoBusy(Map()); }, 300)) << "faded back";
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_EventWait);
    ASSERT_NE(GetChildTask(slot::kPlaceDraw), nullptr);
    EXPECT_TRUE(GetChildTask(slot::kPlaceDraw)->IsDrawEnabled());
    EXPECT_EQ(SLGCtrl().pendingEsoFile[0], '\0');
    const CSLGPlace* east = SLGPlaceCtrl().FindPlace("east");
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], east->point->position[0]) << "left at the place";
    ASSERT_TRUE(Until([&] { return SLGCtrl().mapBgm == 5; }, 10)) << "and the script goes on";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The script's camera animation: the map fades out, the scene's "opening"
// camera (named in any case) glides from its own pose while the map's
// figures are hidden and the script waits, and the map's camera comes back.
// The second glide is cut short by a key; a name the scene lacks is a
// warning only.
TEST_F(SlgMainDisplaysTest, TheScriptsCameraAnimationFliesTheScenesCameraAndGivesTheMapBack) {
    StartOnMap(
        "299 \"Opening\"\n299 \"OPENING\"\n299 \"Nowhere\"\n231 5\n238\n234\n"
        "102 1000000 0\n");
    const float mapTarget[3] = {SLGCtrl().cameraTarget[0], SLGCtrl().cameraTarget[1],
                                SLGCtrl().cameraTarget[2]};
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "cut short" : "whole glide");
        ASSERT_TRUE(UntilMove(&TMvSlgMain_CameraAnimRun, 300)) << "after the fade out";
        EXPECT_STREQ(SLGCtrl().pendingCameraAnim, "opening") << "kept lowered";
        EXPECT_EQ(MapWork()->m_bCameraAnimPlaying, 1u);
        EXPECT_FALSE(GetChildTask(slot::kPlaceDraw)->IsDrawEnabled());
        EXPECT_FLOAT_EQ(SceneCamera().Position().y, 900) << "from the camera's own pose";
        if (skip) {
            Step(16);
            Press(engine::GsUIF::kCmdDecide);
        }
        float lowest = SceneCamera().Position().y;
        int frames = 0;
        while (Map()->GetMoveFunc() == &TMvSlgMain_CameraAnimRun && frames < 200) {
            Step(16);
            lowest = std::min(lowest, SceneCamera().Position().y);
            ++frames;
        }
        if (skip) {
            EXPECT_LT(frames, 5) << "the key ends the glide";
            EXPECT_GT(lowest, 800);
        } else {
            EXPECT_GE(frames, 55) << "a second's glide";
            EXPECT_NEAR(lowest, 700, 1) << "all the way down";
        }
        EXPECT_NE(SLGCtrl().mapBgm, 5) << "the script waits";
        ASSERT_TRUE(UntilMove(&TMvSlgMain_EventWait, 300)) << "faded back";
        EXPECT_EQ(MapWork()->m_bCameraAnimPlaying, 0u);
        EXPECT_TRUE(GetChildTask(slot::kPlaceDraw)->IsDrawEnabled());
        const gpu::Vector3& target = SceneCamera().Target();
        EXPECT_FLOAT_EQ(target.x, mapTarget[0]) << "the map's own camera";
        EXPECT_FLOAT_EQ(target.y, mapTarget[1]);
        EXPECT_FLOAT_EQ(target.z, mapTarget[2]);
        Step(16);
    }
    ASSERT_TRUE(Until([&] { return SLGCtrl().mapBgm == 5; }, 300)) << "the script goes on";
    EXPECT_TRUE(Logged("指定された、\"nowhere\" が見つかりません。"));
    EXPECT_EQ(MapWork()->m_bCameraAnimPlaying, 0u);
    EXPECT_EQ(SLGCtrl().pendingCameraAnim[0], '\0');
    EXPECT_TRUE(hooks_.fatal.empty());
}

// An eso scene and a camera animation kept before the map starts play at
// its opening, the eso scene first, and only then does the first event run.
TEST_F(SlgMainDisplaysTest, TheMapsOpeningPlaysTheKeptEsoSceneThenTheCameraAnimation) {
    displaytest::WriteHalfSecondEso(dir_, "Scene.eso");
    WriteMain(std::string("223 \"\" \"Scene.eso\"\n299 \"opening\"\n230 \"") +
              fixtures::kSampleMapScene + "\" \"north\"\n233\n231 5\n238\n234\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    std::vector<engine::TaskFunc> seen;
    ASSERT_TRUE(Until(
        [&] {
            if (Map() != nullptr) {
                const engine::TaskFunc move = Map()->GetMoveFunc();
                const bool watched = move == &TMvSlgMain_EsoWait ||
                                     move == &TMvSlgMain_CameraAnimRun ||
                                     move == &TMvSlgMain_EventWait;
                if (watched && (seen.empty() || seen.back() != move))
                    seen.push_back(move);
                if (move == &TMvSlgMain_EsoWait) {
                    EXPECT_TRUE(IsSlgEsoPlaying());
                }
            }
            return SLGCtrl().mapBgm == 5;
        },
        1200));
    const std::vector<engine::TaskFunc> order = {&TMvSlgMain_EsoWait, &TMvSlgMain_CameraAnimRun,
                                                 &TMvSlgMain_EventWait};
    EXPECT_EQ(seen, order);
    EXPECT_FALSE(IsSlgEsoPlaying());
    EXPECT_EQ(SLGCtrl().pendingEsoFile[0], '\0');
    EXPECT_EQ(SLGCtrl().pendingCameraAnim[0], '\0');
    EXPECT_TRUE(hooks_.fatal.empty());
}

}  // namespace
}  // namespace talvenia::game::slg
