// The map's main task under a running story: the hand-over both ways, the
// start-up's refusals and repairs, the notifications and the key watcher.
#include <filesystem>
#include <string>
#include <vector>

#include "SlgMapFixture.h"
#include "engine/save/SaveSlots.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptStd.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SlgSampleMap.h"
#include "fixtures/SlgWindowArt.h"
#include "fixtures/VoskWriter.h"
#include "engine/sound/SoundSystem.h"
#include "game/adv/HandOver.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/commands/SlgMainControls.h"
#include "game/slg/main/SlgCheat.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgMapHost.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgServices.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/title/TitleScreens.h"
#include "engine/render3d/RenderStateCache.h"
#include "lib/input/Input.h"
#include "platform/input/KeyboardState.h"
#include "platform/os/Win32Error.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using AdvPart::CTWork_Adventure;
using engine::CTaskInfo;
using engine::TaskReport;

using SlgMainTest = slgtest::SlgMapFixture;

// Follows one hand-over from the story's script to the running map. Each Until has to succeed
// before the lines after it, because they dereference Map() or read what the phase just reached
// has filled in.
TEST_F(SlgMainTest, TheStoryHandsTheScreenToTheMapWhereTimePasses) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Map() != nullptr; }, 200)) << "233's fade, then the map";
    EXPECT_EQ(Adv()->m_pTrayTask, nullptr) << "the story's scene is down meanwhile";
    EXPECT_EQ(GetChildTask(slot::kMain), Map());
    // The switch of the draw function to SlgMainDraw is taken as the sign that set-up is over. The
    // pictures, the ground, the wall and the places are therefore checked only after it.
    ASSERT_TRUE(Until([&] { return Map()->GetDrawFunc() == &SlgMainDraw; }, 400))
        << "loaded, set up and fading in";
    EXPECT_NE(GetCommonTexture(11), nullptr) << "the common pictures are in";
    EXPECT_TRUE(MapWork()->IsSLGSELoaded()) << "no sound output: nothing to load";
    EXPECT_EQ(Adv()->m_bSlgRunning, 1);
    EXPECT_NE(MapWork()->m_pGround, nullptr);
    EXPECT_NE(MapWork()->m_pWall, nullptr);
    EXPECT_EQ(SLGPlaceCtrl().GetPlaceCount(), 8) << "the scene's places";
    ASSERT_TRUE(Until([&] { return Map()->GetMoveFunc() == &TMvSlgMain_TurnAdvance; }, 400))
        << "238 ends the event; no unit is ready: time passes";
    // The count is taken before ten steps of 66, 660 in all, and must merely have grown. The test
    // does not fix how many turns that time is worth.
    const int turns = SLGCtrl().turnCount;
    for (int i = 0; i < 10; ++i)
        Step(66);
    EXPECT_GT(SLGCtrl().turnCount, turns) << "tick by tick";
    EXPECT_EQ(Adv()->m_bSlgRunning, 1) << "the map holds the screen until an event ends it";
    ASSERT_EQ(TCtrlChild_SlgMain_Stop(Map()), S_OK);
    EXPECT_FALSE(Logged("The map scenes are not built yet."));
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The displays come with the display library, installed at start-up: a map
// started without them stops at its first display instead of running blind.
// The training, construction and party windows' pictures load from the
// start on; the map goes past its resource wait only with the training and
// party pictures in (construction's may still come), and a window then
// opens on them though their archive is gone.
TEST_F(SlgMainTest, TheMapsStartLoadsItsWindowsPicturesAndWaitsForThem) {
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Map() != nullptr; }, 200));
    // The map counts as loading during start-up, preload and resource wait; any other move
    // function means that the wait has let it pass. The lambda dereferences Map() unchecked, so it
    // may run only after the wait above has found a map.
    const auto loading = [&] {
        const engine::TaskFunc f = Map()->GetMoveFunc();
        return f == &TMvSlgMain_Startup || f == &TMvSlgMain_Preload ||
               f == &TMvSlgMain_ResourceWait;
    };
    ASSERT_TRUE(Until([&] { return !loading(); }, 400));
    // The holders are read in the first round after the resource wait, not later, so the checks
    // see the state that let the map go on.
    CWork_SlgMain* work = MapWork();
    EXPECT_GT(work->m_trainingRes.pictures.GetCount(), 0u);
    EXPECT_NE(work->m_trainingRes.digits, nullptr);
    EXPECT_GT(work->m_partyInfoRes.parts.GetCount(), 0u);
    EXPECT_FALSE(work->m_partyInfoRes.IsLoading());
    // Construction pictures are not a condition for going on. A load job still under way or an
    // atlas already filled are both right; neither would mean that the load was never started.
    EXPECT_TRUE(work->m_constructionRes.jobId != kNoWindowJob ||
                work->m_constructionRes.atlas.GetCount() > 0);
    ASSERT_TRUE(Until([&] { return Map()->GetMoveFunc() == &TMvSlgMain_TurnAdvance; }, 400));

    // The archive goes only once the map is past its loading. From here on, a window that tried to
    // read its pictures itself would fail and leave the archive's name in the log.
    std::filesystem::remove(dir_.File("gd.arc"));
    // The address of the first party picture is kept from before the window opens. Finding the
    // same address afterwards shows that the window draws with the map's pictures and did not
    // replace them.
    const engine::CSTexture* sheet = work->m_partyInfoRes.parts.GetTexture(0);
    ASSERT_EQ(DrawUnitInfoWnd(Map(), PartyOn("north")), S_OK);
    ASSERT_NE(GetChildTask(slot::kUnitInfoWnd), nullptr);
    EXPECT_FALSE(work->m_partyInfoRes.IsLoading()) << "no load of the window's own";
    EXPECT_EQ(work->m_partyInfoRes.parts.GetTexture(0), sheet);
    (void)Until([] { return false; }, 30);
    // The condition of the wait above is never met, so it uses up its 30 rounds. That gives a
    // window whose pictures failed the time to close before its slot is looked at again.
    EXPECT_NE(GetChildTask(slot::kUnitInfoWnd), nullptr) << "its pictures were there";
    EXPECT_FALSE(Logged("gd.arc"));
}

// A window picture that cannot be read stops the map at its resource
// wait, named by the holder whose load failed.
struct DamagedWindowArt {
    // Has to equal a member name that AddMapWindowArt writes, case included. With a name that
    // matches nothing, no picture is damaged and the test fails waiting for the message.
    const char* member;
    // The log text expected for that member. It begins with the class of the holder, so an error
    // reported by another holder does not satisfy the case.
    const char* message;
};

class SlgDamagedWindowArtTest : public slgtest::SlgMapFixture,
                                public ::testing::WithParamInterface<DamagedWindowArt> {};

// Runs once per window picture: the full set of art is built, one member is spoiled, and the map
// is started on the result. The other pictures stay readable, so the message can only come from
// the chosen one.
TEST_P(SlgDamagedWindowArtTest, StopsTheMapBeforeItsFirstCommand) {
    std::vector<fixtures::VoskMember> art;
    fixtures::AddMapWindowArt(&art);
    // The member keeps its place and name in the archive and only its content is swapped for eight
    // bytes. The archive is then built by the usual writer, so the load fails on the picture
    // itself and not on a missing entry.
    for (fixtures::VoskMember& m : art)
        if (m.name == GetParam().member)
            m.content = {'4', 'A', 'G', 0, 0xFF, 0xFF, 0xFF, 0x7F};
    // Must be written before StartOnMap, since the map begins loading its window pictures as soon
    // as it starts.
    fixtures::WriteFileBytes(dir_.File("gd.arc"), fixtures::BuildVoskArchive(art).bytes);
    StartOnMap("238\n234\n102 1000000 0\n");
    // The failing frame ends the run (the controller's exit error); the map
    // is still at its wait, never opened.
    ASSERT_TRUE(Until([&] { return Logged(GetParam().message); }, 400));
    ASSERT_NE(Map(), nullptr);
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_ResourceWait);
    // The draw function is checked as well as the move function: a map that failed in its wait
    // must not have begun to draw itself.
    EXPECT_NE(Map()->GetDrawFunc(), &SlgMainDraw);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SlgDamagedWindowArtTest,
    ::testing::Values(DamagedWindowArt{"training.4ag",
                                       "CTrainingWndRes::GetResult() : "
                                       "訓練画面用テクスチャのロード中にエラーが発生しました。"},
                      DamagedWindowArt{"Construction.4ag",
                                       "CConstructionWndRes::GetResult() : "
                                       "建築画面用テクスチャのロード中にエラーが発生しました。"},
                      DamagedWindowArt{
                          "PartyInfo.4ag",
                          "CPartyInfoWndRes::GetResult() : "
                          "パーティ情報表示用テクスチャのロード中にエラーが発生しました。"}),
    [](const ::testing::TestParamInfo<DamagedWindowArt>& info) {
        // Googletest allows no dot in a test name, so the name is cut before it: "training.4ag"
        // gives "training".
        return std::string(info.param.member).substr(0, std::string(info.param.member).find('.'));
    });

TEST_F(SlgMainTest, AMapWithoutItsDisplaysStopsAtOnce) {
    // Taken away before the map is started, so that the map meets the missing displays on its own
    // way up.
    SetSlgDisplays(nullptr);
    StartOnMap("238\n234\n102 1000000 0\n");
    // Two endings are accepted: a fatal error caught by the hooks, or the code 0x80004001, which
    // is E_NOTIMPL, in the log. Waiting for either keeps the test independent of which one reports
    // first.
    ASSERT_TRUE(Until([&] { return !hooks_.fatal.empty() || Logged("0x80004001"); }, 400));
    // The map's task may already be gone or may still be there after the stop. The null test comes
    // first, so the move function is read only from a living map; what counts is that time never
    // began to pass.
    EXPECT_TRUE(Map() == nullptr || Map()->GetMoveFunc() != &TMvSlgMain_TurnAdvance);
}

// The saved state block of the map drawing is shared by the scene holders:
// a holder that goes while another stays keeps it, the last one takes it.
// The common pictures answer nothing until their whole list is in.
TEST_F(SlgMainTest, TheLastSceneHolderTakesTheStateBlockWithIt) {
    // Asked before any map exists, then again with the map made but not loaded, and last when it
    // draws. Only the third may give a picture.
    EXPECT_EQ(GetCommonTexture(0), nullptr);
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Map() != nullptr; }, 200));
    EXPECT_EQ(GetCommonTexture(0), nullptr) << "not loaded yet";
    ASSERT_TRUE(Until([&] { return Map()->GetDrawFunc() == &SlgMainDraw; }, 400));
    EXPECT_NE(GetCommonTexture(0), nullptr);
    ASSERT_EQ(engine::ApplyStateBlock(), S_OK) << "the map drawing saved its states";
    // The count is remembered rather than expected to be a fixed number, so the checks below
    // measure only what the second holder adds and takes away.
    const std::uint32_t users = CSLGScene::UserCount();
    ASSERT_GE(users, 1u);
    {
        // The holder lives just inside these braces: its constructor raises the count by one, and
        // its destructor at the closing brace lowers it again before the next check.
        CSLGScene other;
        EXPECT_EQ(CSLGScene::UserCount(), users + 1);
    }
    EXPECT_EQ(CSLGScene::UserCount(), users);
    EXPECT_EQ(engine::ApplyStateBlock(), S_OK) << "kept while the map's holder stays";
    // The count is read only after a further step, which gives the controller a round to finish
    // with the ended task and its holder.
    engine::EndTask(Map());
    Step(16);
    ASSERT_EQ(CSLGScene::UserCount(), 0u) << "the map's holder was the last";
    EXPECT_EQ(engine::ApplyStateBlock(), E_FAIL) << "the last holder released it";
}

// The displays' texture steps, in turn.
class CRestoreDisplays final : public slgtest::CForwardingDisplays {
public:
    // Both overrides go through Note, so the log keeps the order of the calls across the two
    // displays and not just their number.
    HRESULT PlaceDrawTextures(SlgTextureStep step) override { return Note("place", step); }
    HRESULT ArtifactDrawTextures(SlgTextureStep step) override { return Note("artifact", step); }
    std::vector<std::string> log;

private:
    // Steps other than Restore are answered with S_OK but leave no entry. The release half of a
    // reset therefore does not show up in the log.
    HRESULT Note(const char* what, SlgTextureStep step) {
        if (step == SlgTextureStep::Restore)
            log.push_back(what);
        return S_OK;
    }
};

// A lost device hides the map; the reset shows it again, and sets the map's
// drawing up again, the place and artifact displays' textures with it, only
// when no battle holds the screen.
TEST_F(SlgMainTest, ADeviceResetDuringABattleRestoresNothingAndShowsTheMapAgain) {
    CRestoreDisplays displays;
    // The displays are a local object, installed before the map starts and taken out again at the
    // end of the test.
    SetSlgDisplays(&displays);
    StartOnMap("238\n234\n102 1000000 0\n");
    ASSERT_TRUE(
        Until([&] { return Map() != nullptr && Map()->GetDrawFunc() == &SlgMainDraw; }, 600));
    // The order of the passes matters. The battle pass leaves the map without its saved states, so
    // the second pass starts from there: the release must still succeed with nothing saved, and
    // the restore must then build the states anew.
    for (const bool battle : {true, false}) {
        SCOPED_TRACE(battle);
        displays.log.clear();
        // The battle is only pretended by setting its flag; no battle task runs. The flag has to
        // be set before the release, and it stays as it is until after the restore.
        MapWork()->m_bBattleRunning = battle ? 1 : 0;
        ASSERT_TRUE(SlgMainDeviceRelease(Map()));
        EXPECT_FALSE(Map()->IsMoveEnabled());
        EXPECT_EQ(engine::ApplyStateBlock(), E_FAIL) << "the saved states went with the device";
        ASSERT_TRUE(SlgMainDeviceRestore(Map()));
        EXPECT_TRUE(Map()->IsMoveEnabled());
        EXPECT_EQ(engine::ApplyStateBlock(), battle ? E_FAIL : S_OK);
        EXPECT_EQ(displays.log, battle ? std::vector<std::string>{}
                                       : (std::vector<std::string>{"place", "artifact"}));
    }
    // The tasks are ended first, while the local displays still exist and are installed. Only then
    // are the fixture's displays put back, so no task is left that could call an object gone out
    // of scope.
    tasks_->controller.Clear();
    SetSlgDisplays(&slgtest::TestDisplays());
}

// A save taken on the map comes back as the map: the story, loaded, starts
// it again with the stored values instead of running its page.
TEST_F(SlgMainTest, TheStoryBringsTheMapBackAfterALoadTakenOnIt) {
    // The page opens the scene with 230 and then sits in a long wait. It has no command that
    // starts the map, so a map that appears later can only come from the resume step.
    WriteMain(std::string("230 \"") + fixtures::kSampleMapScene + "\" \"north\"\n102 1000000 0\n");
    EnterStory(0);
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(Until([&] { return SLGCtrl().mapSceneFile[0] != '\0'; }, 100)) << "230 ran";
    EXPECT_EQ(Map(), nullptr);
    // Stands in for a finished load: the scene's values are already in the model from 230, and the
    // story is put straight on the move function that follows a load. No save file is read.
    AdvNode()->SetMoveFunc(&AdvPart::AdvResumeSlgAfterLoad, nullptr);
    Step(16);
    EXPECT_EQ(Adv()->m_bBusy, 1) << "the story waits for the map";
    ASSERT_TRUE(
        Until([&] { return Map() != nullptr && Map()->GetDrawFunc() == &SlgMainDraw; }, 600))
        << "the map loads and fades in";
    EXPECT_EQ(Adv()->m_bSlgRunning, 1);
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgMainTest, AMapSoundIsDecodedFromItsArchiveAndAMissingOneIsNamed) {
    // Sound output is switched on for this test alone among those here. Without it there is
    // nothing to load, and the decoding would not be tried.
    engine::ConfigureSoundOutput(true);
    ASSERT_TRUE(engine::InitSoundSystem(nullptr));
    ASSERT_TRUE(engine::SoundOutputAvailable);
    lib::COVlist list;
    // Asks for three of one sound, and the list must then count three entries.
    ASSERT_EQ(SLGLoadSLGSE(&list, 3, kSlgSoundPoint), S_OK);
    EXPECT_EQ(list.Count(), 3);
    // The sound count is one past the last valid index, so it is the smallest index to be refused.
    // This is checked while the archive is still there, which keeps a missing file from being the
    // cause.
    EXPECT_EQ(SLGLoadSLGSE(&list, 3, kSlgSoundCount), E_INVALIDARG);
    // The sound asked for next was not loaded before, and its archive is now gone. The log must
    // name both the archive and the member.
    std::filesystem::remove(dir_.File("SSE.arc"));
    EXPECT_TRUE(Failed(SLGLoadSLGSE(&list, 3, 0)));
    EXPECT_TRUE(Logged("File Open Error. (SSE.arc:map_01_Appear.ogg)"));
    // Emptied while the sound system is still up. Left alone, the list would be destroyed at the
    // end of the test, after the shutdown.
    list.Clear();
    engine::ShutdownSoundSystem();
}

TEST_F(SlgMainTest, TheMapRefusesToStartUntilItsSceneIsOpenAndTheStoryRefusesASecondMap) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Map() != nullptr; }, 200));
    CWork_SlgMain* work = MapWork();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(SLGStartResourceWait(nullptr), E_INVALIDARG);
    // The refusal can be seen only while the scene has not been opened. If the map has already got
    // further by this round, the block is skipped and the test goes on with the rest.
    if (work->m_bSceneOpened == 0) {
        const engine::TaskFunc before = Map()->GetMoveFunc();
        EXPECT_EQ(SLGStartResourceWait(Map()), E_FAIL);
        EXPECT_EQ(Map()->GetMoveFunc(), before) << "nothing changes";
    }
    ASSERT_TRUE(Until([&] { return Adv()->m_bSlgRunning == 1; }, 200));
    // The story's own running flag has to be set first, which the wait above makes sure of. A
    // second request must then fail without disturbing the map or stopping the script.
    EXPECT_EQ(AdvPart::RequestSlg(*Adv(), 0), E_FAIL) << "the map lives";
    EXPECT_TRUE(IsRunning()) << "and the story runs on";
    // The map's requests to load: slot 0 and a slot without a file.
    EXPECT_EQ(AdvPart::RequestLoad(*Adv(), 0), E_INVALIDARG);
    // ERROR_FILE_NOT_FOUND is 2, so the answer is 0x80070002. It differs from the answer for slot
    // 0, which tells a bad slot number from an empty slot.
    EXPECT_EQ(AdvPart::RequestLoad(*Adv(), 55), HResultFromWin32(os::ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(IsRunning());
}

// The story's camera command on the running map: the map flies the camera
// while the script waits, and refuses another flight meanwhile.
TEST_F(SlgMainTest, TheCameraFliesToAPlaceWhileTheScriptWaits) {
    // Command 231 5 follows the flight and sets the map's music to 5. The tests here use that
    // value as a marker: as long as mapBgm is not 5, the script has not got past the command
    // before it.
    StartOnMap("240 \"east\" 300\n231 5\n238\n234\n102 1000000 0\n");
    // The map installs its controls when it is made.
    const auto moving = [&] { return Map() != nullptr && SlgMainControls().IsCameraMoving(Map()); };
    ASSERT_TRUE(Until(moving, 400));
    ISlgMainControls& controls = SlgMainControls();
    CSLGPlace* east = SLGPlaceCtrl().FindPlace("east");
    EXPECT_EQ(controls.MoveCamera(Map(), east, 100), E_FAIL) << "not waiting for the script";
    EXPECT_NE(SLGCtrl().mapBgm, 5) << "the script waits";
    // The camera's target is compared only after the flight is over; during it the values would
    // still be on their way.
    ASSERT_TRUE(Until([&] { return !moving(); }, 100));
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_EventWait) << "back in the script wait";
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], 300.0f);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[2], 0.0f);
    ASSERT_TRUE(Until([&] { return SLGCtrl().mapBgm == 5; }, 10)) << "and goes on";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// A story scene over the map comes and goes and the script goes on. The
// mission result shows its MVP, and the script waits until the screen has
// faded out.
TEST_F(SlgMainTest, TheSceneOverTheMapComesAndGoesAndTheMissionResultHoldsTheScript) {
    // Written before the story starts, so the result screen finds its archive when command 237
    // raises it.
    fixtures::WriteFileBytes(dir_.File("MRBin.arc"), fixtures::SampleMissionResultArchive());
    SLGCtrl().missionID = 1;
    // The hero is the one character this test adds, with two defeated enemies and story index 3.
    // He should come out as MVP, and 3 is then what the script variable rv must hold.
    auto* hero = new CSLGCharacter(false);
    hero->SetStoryIndex(3);
    hero->AddEnemiesDefeated(2);
    SLGUnitCtrl().AddCharacterToSide(false, hero, "hero");
    StartOnMap("235\n236\n237 0 \"\" 0 0\n231 5\n238\n234\n102 1000000 0\n");
    ASSERT_TRUE(
        Until([&] { return Adv() != nullptr && Adv()->m_pMissionResultTask != nullptr; }, 600));
    EXPECT_NE(SLGCtrl().controlFlags & 0x40u, 0u) << "the map made room for the scene";
    EXPECT_EQ(Adv()->m_bSubAdventure, 0) << "235 raised the scene, 236 took it down";
    EXPECT_EQ(Adv()->GetCurrentWindow(), nullptr);
    // Kept in a local because the story clears its own field when the screen ends. The pointer is
    // only used to ask whether that task is alive.
    CTaskInfo* screen = Adv()->m_pMissionResultTask;
    // Here the wait is meant to run out: for 60 rounds the script must not go on and the screen
    // must not end. Either one would end the wait early and fail the check.
    EXPECT_FALSE(Until([&] { return SLGCtrl().mapBgm == 5 || !engine::IsTaskAlive(screen); }, 60));
    EXPECT_TRUE(engine::IsTaskAlive(screen)) << "the board runs";
    ASSERT_NE(engine::GetScenarioVariableByName("rv"), nullptr);
    EXPECT_EQ(*engine::GetScenarioVariableByName("rv"), 3) << "the MVP's story index";
    EXPECT_NE(SLGCtrl().mapBgm, 5) << "while the script waits";
    // Fast forward held: the board hurries and skips its ten-second wait.
    input::CKeyboardState keyboard;
    input::InputEvent down;
    down.code = 'M';
    keyboard.Apply(down);
    // The bit 0x1000 is bound to the M key, which the event above has marked as down. Binding and
    // keyboard must both be in place before Update reads them.
    lib::GlobalInput().Bind(0x1000, 0, 'M');
    lib::GlobalInput().SetKeyboard(&keyboard);
    lib::GlobalInput().Update(true, false, 16);
    // The outcome is stored and asserted later on purpose. A failing ASSERT leaves the test at
    // once, and the global input would then keep a pointer to the local keyboard.
    const bool resumed = Until([&] { return SLGCtrl().mapBgm == 5; }, 200);
    lib::GlobalInput().SetKeyboard(nullptr);
    lib::ResetInputState();
    ASSERT_TRUE(resumed) << "then goes on";
    EXPECT_EQ(Adv()->m_pMissionResultTask, nullptr);
    EXPECT_EQ(Adv()->m_bTrayAllowed, 1) << "the tray is allowed after the result";
    EXPECT_TRUE(hooks_.fatal.empty());
}

// The scene over the map: the map makes room, the story's window and tray
// come up over it while the script runs on, and go again at its end.
TEST_F(SlgMainTest, AStoryScenePlaysOverTheSuspendedMapAndTheScriptGoesOnAfterIt) {
    // The 102 between 235 and 236 is a wait long enough to hold the scene open while it is
    // examined. The test ends it by hand further down.
    StartOnMap("235\n102 1000000 0\n236\n231 5\n238\n234\n102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Adv()->m_bSubAdventure == 1 && IsRunning(); }, 600));
    EXPECT_NE(SLGCtrl().controlFlags & 0x40u, 0u) << "the map made room for the scene";
    EXPECT_NE(Adv()->GetCurrentWindow(), nullptr);
    EXPECT_NE(Adv()->m_pTrayTask, nullptr);
    EXPECT_EQ(Adv()->m_bTrayAllowed, 0);
    EXPECT_NE(MapWork(), nullptr) << "under the scene";
    EXPECT_NE(SLGCtrl().mapBgm, 5) << "the scene's script is waiting";
    // Cuts the script's long wait to nothing, so 236 comes up within the next rounds instead of
    // after the full 1000000.
    engine::ScriptWaitState().remaining = 0;
    ASSERT_TRUE(Until([&] { return SLGCtrl().mapBgm == 5; }, 60)) << "236, then on";
    EXPECT_EQ(Adv()->m_bSubAdventure, 0);
    EXPECT_EQ(Adv()->GetCurrentWindow(), nullptr);
    EXPECT_EQ(Adv()->m_pTrayTask, nullptr);
    EXPECT_NE(MapWork(), nullptr);
    // Polled separately because 236 ends the scene on the story's side, while the flag is cleared
    // by the map later, when its own event wait runs again.
    ASSERT_TRUE(Until([&] { return (SLGCtrl().controlFlags & 0x40u) == 0; }, 60))
        << "the map's event wait takes the room back";
    EXPECT_TRUE(hooks_.fatal.empty());
}

int g_configOpens = 0;
std::uint32_t g_screenOpenSeen = 0;
CWork_SlgMain* g_configMap = nullptr;
// Notes how often it was called and what the map's screen-open flag was at that moment, since the
// flag is down again before the test can look. It answers with mouse mode 1, which the map must
// take over.
HRESULT FakeConfigScreen(std::uint8_t* mouse) {
    ++g_configOpens;
    g_screenOpenSeen = g_configMap != nullptr ? g_configMap->m_bScreenOpen : 0;
    if (mouse != nullptr)
        *mouse = 1;
    return S_OK;
}

TEST_F(SlgMainTest, TheSystemMenusConfigurationOpensTheScreenOverTheMapAndComesBack) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until(
        [&] { return Map() != nullptr && Map()->GetMoveFunc() == &TMvSlgMain_EventWait; }, 400))
        << "the map waits for its event";
    // Count and map are set before the screen is installed. The map pointer must be valid by the
    // time the command runs, or the recorded flag would read 0.
    g_configOpens = 0;
    g_configMap = MapWork();
    game::SetConfigScreen(&FakeConfigScreen);
    // The command is followed by two steps with different results. After the first, the screen has
    // run and the textures are still given up; after the second, both flags are down and the map
    // is back in its event wait.
    ASSERT_EQ(SLGSystemMenuCommand(Map(), kSystemMenuConfig), S_OK);
    Step(16);
    EXPECT_EQ(g_configOpens, 1);
    EXPECT_EQ(g_screenOpenSeen, 1u) << "the screen-open flag while it runs";
    EXPECT_EQ(MapWork()->m_bTexturesSurrendered, 1u) << "textures given up for the screen";
    Step(16);
    EXPECT_EQ(MapWork()->m_bScreenOpen, 0u);
    EXPECT_EQ(MapWork()->m_bTexturesSurrendered, 0u);
    EXPECT_EQ(MapWork()->m_bChosenByInput, 1) << "the screen's mouse mode back";
    EXPECT_EQ(Map()->GetMoveFunc(), &TMvSlgMain_EventWait) << "back where it was";
    game::SetConfigScreen(nullptr);
    g_configMap = nullptr;
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgMainTest, AnEventDuringASubAdventureIsOnlyLogged) {
    StartOnMap("102 1000000 0\n");
    ASSERT_TRUE(Until([&] { return Adv()->m_bSlgRunning == 1; }, 300));
    CTWork_Adventure* adv = Adv();
    // Only the flag is raised; no scene is really running. It is lowered again at the end so that
    // the story is not torn down in a state it never entered.
    adv->m_bSubAdventure = 1;
    // The log is emptied first, so that the word "error" found afterwards must come from this one
    // report.
    capture_.Clear();
    AdvPart::SSlgEventReport event{{Map(), AdvPart::kSlgReportEvent, 0}, "label", nullptr};
    EXPECT_EQ(AdvNode()->Notify(engine::TaskMessage::ChildReport, &event), S_OK);
    EXPECT_TRUE(Logged("error"));
    EXPECT_EQ(AdvNode()->GetMoveFunc(), &AdvPart::AdvRunning) << "no event runs";
    EXPECT_TRUE(adv->m_strEventLabel.empty());
    adv->m_bSubAdventure = 0;
}

TEST_F(SlgMainTest, TheMapsCreationRefusesANullParentAndAMapWithoutScene) {
    CTaskInfo* slotted = nullptr;
    // Of the two refusals, this one is about the parent alone. The second call below passes a real
    // parent and fails because no scene is open; in both cases the caller's pointer must stay
    // null.
    EXPECT_EQ(TMakeSlgMain(nullptr, &slotted, 1, 0, 0), E_INVALIDARG);
    EXPECT_TRUE(Logged("引数が不正 "));
    EXPECT_EQ(CheckErr(), E_INVALIDARG) << "no active scene";
    EXPECT_TRUE(Logged("アクティブなシーンが設定されていません。"));
    EXPECT_EQ(TMakeSlgMain(Root(), &slotted, 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(slotted, nullptr) << "no task";
}

TEST_F(SlgMainTest, CheckErrMakesTheFirstPlaceTheDefault) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    // Cleared by hand, so the place found afterwards must have been chosen by CheckErr and cannot
    // be left over from opening the scene.
    SLGCtrl().defaultPlace = nullptr;
    EXPECT_EQ(CheckErr(), S_OK);
    ASSERT_NE(SLGCtrl().defaultPlace, nullptr);
    EXPECT_STREQ(SLGCtrl().defaultPlace->GetName(), "north");
    EXPECT_TRUE(Logged("※ \"north\" を自動でデフォルト拠点に設定しました。"));
}

// A party with characters but no place is put on the default place; a party
// without characters standing on a place is taken off it.
TEST_F(SlgMainTest, CheckErrPlacesAStrayPartyAndLiftsAnEmptyOne) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    CSLGUnit* stray = mcrSLGGetPlayerUnit(1);
    CSLGUnit* empty = mcrSLGGetPlayerUnit(2);
    ASSERT_NE(stray, nullptr);
    ASSERT_NE(empty, nullptr);
    auto* c = new CSLGCharacter;
    c->SetMaxHpBase(100);
    c->SetHp(100);
    // The character goes into the unit control first and into the party second. The test does not
    // delete it.
    SLGUnitCtrl().AddCharacterToSide(false, c, "stray");
    ASSERT_EQ(stray->SetChara(c, 0), S_OK);
    CSLGPlace* south = SLGPlaceCtrl().FindPlace("south");
    ASSERT_NE(south, nullptr);
    empty->SetPlace(south);
    // East is chosen because it is neither the scene's first place, north, nor the south where the
    // empty party stands. The stray party can then arrive there only by way of the default place.
    SLGCtrl().defaultPlace = SLGPlaceCtrl().FindPlace("east");
    ASSERT_EQ(CheckErr(), S_OK);
    EXPECT_EQ(stray->GetPlace(kCurrent), SLGCtrl().defaultPlace);
    EXPECT_TRUE(Logged("拠点に設置されていません。"));
    EXPECT_EQ(empty->GetPlace(kCurrent), nullptr);
    EXPECT_TRUE(Logged("キャラクタが存在しません。"));
    // The remaining parties must not be swept along by the repair. A number without a unit is
    // passed over.
    for (int n = 3; n <= 6; ++n)
        if (const CSLGUnit* other = mcrSLGGetPlayerUnit(n); other != nullptr) {
            EXPECT_EQ(other->GetPlace(kCurrent), nullptr) << "empty and nowhere: left alone";
        }
}

TEST_F(SlgMainTest, TheKeyWatcherIsMadeOnlyWithoutTheDeveloperFlag) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        // Set before the map is made, because the watcher is either created along with the map or
        // not at all.
        SetSlgDeveloperMode(developer);
        CTaskInfo* map = nullptr;
        ASSERT_EQ(TMakeSlgMain(Root(), &map, 1, 0, 0), S_OK);
        EXPECT_EQ(GetChildTask(slot::kCheat) != nullptr, !developer);
        // Each pass clears up after itself: the map is ended, a step lets the end take effect, and
        // the shared values are reset before the next map is made in the same test.
        engine::EndTask(map);
        Step(16);
        SLGResetGlobals();
    }
}

TEST_F(SlgMainTest, AChildOutsideTheTableIsAnsweredOneAndChangesNothing) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    CTaskInfo* map = nullptr;
    ASSERT_EQ(TMakeSlgMain(Root(), &map, 1, 0, 0), S_OK);
    auto* work = dynamic_cast<CWork_SlgMain*>(map->GetWork());
    ASSERT_NE(work, nullptr);
    // A task that sits in none of the map's child slots. The code it sends is a real one, so if
    // the sender were not checked, m_bPlaceReady would change.
    CTaskInfo stranger;
    EXPECT_EQ(SlgMainDispatchChildNotify(map, *work, &stranger, code::kPlaceReady, 0), 1);
    EXPECT_EQ(work->m_bPlaceReady, 0u);
    // The watcher's code sets the developer flag for the rest of the run.
    EXPECT_EQ(
        SlgMainDispatchChildNotify(map, *work, GetChildTask(slot::kCheat), code::kCheatTyped, 0),
        1);
    // The flag has to be read, as the return value says nothing: the stranger and the watcher are
    // both answered 1.
    EXPECT_TRUE(IsSlgDeveloperMode());
    engine::EndTask(map);
    Step(16);
}

// The watcher itself, fed its keys by a test.
std::uint8_t g_typed = 0;
// Passed to the watcher as its key query. One key is down at a time, the one in g_typed, and every
// other key reads as up.
bool Typed(std::uint8_t key) {
    return key == g_typed;
}

TEST_F(SlgMainTest, FourKeysWithinTheLimitTellTheMapOnceAndAPauseStartsAgain) {
    ASSERT_EQ(mcrSLGOpenActiveScene(fixtures::kSampleMapScene), S_OK);
    CTaskInfo* map = nullptr;
    ASSERT_EQ(TMakeSlgMain(Root(), &map, 1, 0, 0), S_OK);
    CTaskInfo* watcher = GetChildTask(slot::kCheat);
    ASSERT_NE(watcher, nullptr);
    auto* cheat = dynamic_cast<CWork_Cheat*>(watcher->GetWork());
    ASSERT_NE(cheat, nullptr);
    // Feeds one key and the time since the last one directly to the watcher's step, so seconds can
    // pass in the test without any waiting.
    const auto type = [&](std::uint8_t key, std::uint32_t elapsed) {
        g_typed = key;
        (void)SlgCheatStep(watcher, *cheat, &Typed, elapsed);
    };
    type(kDeveloperKeys[0], 16);
    type(kDeveloperKeys[1], 16);
    type('Q', 3000);  // another key does not disturb
    // The third key is the right one but comes too late: 16 + 16 + 3000 + 2100 makes 5132. Before
    // it the sum was 3032, still inside the limit, so it is this step that throws the progress
    // away.
    type(kDeveloperKeys[2], 2100);
    EXPECT_EQ(cheat->m_nNext, 0u) << "over 5000 ms: waiting for the first key again";
    // The sequence starts over from its first key. This time it takes 16 + 3 * 100 = 316, far
    // below the limit, and the fourth key sets the developer flag.
    type(kDeveloperKeys[0], 16);
    for (int i = 1; i < 4; ++i)
        type(kDeveloperKeys[i], 100);
    EXPECT_TRUE(IsSlgDeveloperMode());
    EXPECT_FALSE(watcher->IsMoveEnabled()) << "the watcher ends";
    engine::EndTask(map);
    Step(16);
}

}  // namespace

}  // namespace talvenia::game::slg
