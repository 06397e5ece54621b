// Artifacts and level-ups on the map: the questions before a construction,
// the release that a replace plays first, the announcements of finished
// summons and the level-ups of one unit with their event between.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SlgTurnFixture.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/SampleGameData.h"
#include "game/data/BuildingTables.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// What the map asks of the artifact display and the announcements, in turn.
class CRecordingDisplays final : public slgtest::CForwardingDisplays {
public:
    // Logs in the same form that Text() builds, so an expected announcement is compared as one
    // string, duration included.
    HRESULT ShowInfoText(CTaskInfo*, const char* text, std::int32_t ms) override {
        log.push_back("text " + std::to_string(ms) + " " + text);
        return S_OK;
    }
    HRESULT ShowArtifact(CSLGPlace* place) override { return Note("show", place); }
    HRESULT BreakArtifact(CSLGPlace* place) override { return Note("break", place); }
    HRESULT DeleteArtifact(CSLGPlace* place) override { return Note("delete", place); }
    // True by default, so waits for an effect end at once; a test sets effectDone to false to hold
    // the map in such a wait.
    bool IsArtifactEffectFinished() override { return effectDone; }

    std::vector<std::string> log;
    bool effectDone = true;

private:
    // Writes the request and the place's name, as in "break A". The place must not be null, since
    // its name is read at once.
    HRESULT Note(const char* what, const CSLGPlace* place) {
        log.push_back(std::string(what) + " " + place->GetName());
        return S_OK;
    }
};

class SlgArtifactTest : public slgtest::SlgTurnFixture {
protected:
    void SetUp() override {
        SlgTurnFixture::SetUp();
        // The announcements name the buildings: "building <type>".
        fixtures::WriteFileBytes(dir_.File("Info000.vosk"), fixtures::SampleInfoArchive());
        ASSERT_EQ(LoadBuildings(), S_OK);
        SetSlgDisplays(&displays_);
        work_->m_pNode = node_;
        SLGCtrl().autoSaveFlag = 1;  // the command start writes no save here
    }
    void TearDown() override {
        // displays_ is a member and dies with the fixture, so the global pointer has to go back to
        // the shared displays first.
        SetSlgDisplays(&slgtest::TestDisplays());
        SlgTurnFixture::TearDown();
    }
    // Leaves an acting party with a construction chosen but not yet applied: building type 5, a
    // time limit of 30 and a cost of 100 mana. The party has 1600 IP and the player 1000 mana, so
    // the tests can tell from the remainders whether it was paid for.
    CSLGUnit* Builder(CSLGPlace* at) {
        CSLGUnit* party = Party(1, at);
        party->SetIP(1600);
        Act(party, nullptr);
        work_->m_constructionResult = {party->roles[0], 5, 1, 30, 100};
        SLGCtrl().mana = 1000;
        return party;
    }
    // The owned counter's pause: it runs out after exactly ms.
    void ExpectPause(int ms) {
        // Uses up the pause as well as measuring it: 1499 ms must leave the counter running and
        // one more must end it for a pause of 1500. The next Frame() therefore starts with the
        // pause over.
        EXPECT_NE(work_->StepOwnedCounter(ms - 1), 0) << "still pausing";
        EXPECT_EQ(work_->StepOwnedCounter(1), 0) << "over after " << ms << " ms";
    }
    // format is the code-page text.
    static std::string Text(int ms, const char* format, const char* name, int level = -1) {
        char text[256] = {};
        // A negative level means a text without one. The format must take just the arguments of
        // its branch, because the compiler cannot check a format passed in at run time.
        if (level < 0)
            (void)std::snprintf(text, sizeof text, format, name);
        else
            (void)std::snprintf(text, sizeof text, format, name, level);
        return "text " + std::to_string(ms) + " " + text;
    }

    CRecordingDisplays displays_;
};

TEST_F(SlgArtifactTest, BuildingAsksOnlyWhenAnArtifactStandsAndNoCostsNothing) {
    struct Case {
        const char* name;
        bool artifact;
        bool summoned;
        bool asked;
    };
    // The rows differ in what slot 0 holds: nothing, a summon still running, or a finished
    // artifact. Either of the last two must bring up the question.
    for (const Case& c :
         {Case{"free place", false, false, false}, Case{"summoning place", true, false, true},
          Case{"summoned place", true, true, true}}) {
        SCOPED_TRACE(c.name);
        CSLGPlace* place = P("A");
        // One place serves all the rows, so what the row before left in slot 0 has to go first.
        place->artifacts[0] = {};
        place->summons[0] = {};
        if (c.artifact)
            place->StartSummon(40, 3, 2, 1, 0);
        if (c.summoned)
            place->FinishSummon(0);
        const SArtifact before = place->artifacts[0];
        CSLGUnit* party = Builder(place);
        ASSERT_EQ(Run(&TMvSlgMain_SummonQuestion), TaskResult::Continue);
        EXPECT_EQ(GetChildTask(slot::kDialog) != nullptr, c.asked);
        if (c.asked) {
            AnswerQuestion(0);  // "いいえ"
            Frame();
            EXPECT_EQ(party->GetIP(), 1600);
            EXPECT_EQ(SLGCtrl().mana, 1000);
            EXPECT_EQ(place->artifacts[0].typeWord, before.typeWord);
            EXPECT_TRUE(party->IsMarked()) << "back at the command start";
            EXPECT_TRUE(displays_.log.empty()) << "nothing released";
        } else {
            // With nothing in the way the construction is applied within Run() itself, without
            // another frame: 600 IP and 900 mana are left.
            EXPECT_EQ(party->GetIP(), 1600 - 1000);
            EXPECT_EQ(SLGCtrl().mana, 1000 - 100);
            EXPECT_EQ(place->artifacts[0].typeWord, 5u | kSummoningBit);
            EXPECT_EQ(place->summons[0].limit, 30);
            EXPECT_FALSE(party->IsMarked()) << "the action is over";
        }
        // Takes the party apart so that the next row can make party 1 again. The empty move
        // function keeps the map from going on with this row's state in between.
        ASSERT_EQ(mcrSLGUnitRoleClear(party, 3, true), S_OK);
        (void)mcrSLGLeaveUnit(party);
        party->SetPlace(nullptr);
        SLGCtrl().SetTemporaryUnit(nullptr);
        node_->SetMoveFunc(&engine::NullMove, nullptr);
    }
}

TEST_F(SlgArtifactTest, AReplacePlaysTheReleaseFirstAndThenBuilds) {
    CSLGPlace* place = P("A");
    place->StartSummon(40, 3, 2, 1, 0);
    place->FinishSummon(0);
    CSLGPlace copy = *place;
    // Tried on a copy, which yields the expected refund while the real place keeps its artifact
    // for the release under test.
    const int refund = copy.ReturnArtifact(0);
    CSLGUnit* party = Builder(place);
    const int pending = SLGCtrl().manaPending;
    ASSERT_EQ(Run(&TMvSlgMain_SummonQuestion), TaskResult::Continue);
    AnswerQuestion(1);  // "はい"
    Frame();
    EXPECT_EQ(Move(), &TMvSlgMain_ReleaseWait);
    const std::vector<std::string> released = {
        "break A", Text(2000, text::Cp932("[%s Lv.%d] を送還しました"), "building 3", 2)};
    EXPECT_EQ(displays_.log, released);
    // The text is shown for 2000 ms, but the map waits only 1500 before it goes on.
    ExpectPause(1500);
    // Holds the break effect open. Without this the wait would be over at once and the two frames
    // below could not show that the map stays in it.
    displays_.effectDone = false;
    Frame();
    Frame();
    EXPECT_EQ(Move(), &TMvSlgMain_ReleaseEffectWait) << "the break effect is awaited";
    EXPECT_EQ(place->artifacts[0].typeWord, 3u) << "not yet gone";
    displays_.effectDone = true;
    Frame();
    EXPECT_EQ(displays_.log.back(), "delete A");
    // The refund goes to manaPending and not to mana, which is why mana further down has fallen by
    // the full cost of 100.
    EXPECT_EQ(SLGCtrl().manaPending, pending + refund) << "the refund";
    EXPECT_EQ(Move(), &TMvSlgMain_ApplyConstruction);
    // Deleting the old artifact and applying the new one take separate frames, so the state
    // between them can be checked above.
    Frame();
    EXPECT_EQ(place->artifacts[0].typeWord, 5u | kSummoningBit) << "then the new summon";
    EXPECT_EQ(SLGCtrl().mana, 1000 - 100);
    EXPECT_EQ(party->GetIP(), 1600 - 1000);
    EXPECT_EQ(SlgPointedPlace(), nullptr);
}

TEST_F(SlgArtifactTest, TwoSummonsFinishedOnOneTickAreAnnouncedInTurn) {
    CSLGPlace* place = P("B");
    // With a limit of 1 a single tick finishes a summon. Slot 0 also gets the tick meant for slot
    // 1 and must still count as done. Type and level differ by slot, 3 at level 1 and 4 at level
    // 2, so a text made from the wrong slot shows up.
    for (std::uint32_t i = 0; i < 2; ++i) {
        place->StartSummon(1, 3 + i, 1 + static_cast<int>(i), 1, i);
        place->AdvanceSummons(1);
    }
    ASSERT_TRUE(place->IsSummonDone(0));
    ASSERT_TRUE(place->IsSummonDone(1));
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(SLGCtrl().moveTargetPlace, place);
    Fly();  // the camera's flight
    Frame();
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Move(), &TMvSlgMain_SummonAnnounceWait);
        EXPECT_FALSE(place->IsSummoning(static_cast<std::uint32_t>(n)));
        // Each slot's own building, not slot 0's.
        EXPECT_EQ(displays_.log.back(), Text(2000, text::Cp932("[%s Lv.%d] を召喚しました"),
                                             n == 0 ? "building 3" : "building 4", 1 + n));
        ExpectPause(1500);
        Frame();  // the pause is over
        Frame();  // the appear effect was, too: the next slot
    }
    EXPECT_EQ(displays_.log.size(), 4u) << "two shows, two announcements";
    EXPECT_EQ(Move(), &TMvSlgMain_TurnAdvance) << "nothing left: time goes on";
    EXPECT_EQ(SLGCtrl().moveTargetPlace, nullptr);
}

// A tick of time's advance that finishes a summon and makes a party ready:
// the summon is announced first, and only then does the party act.
TEST_F(SlgArtifactTest, ASummonFinishedWhileTimePassesIsAnnouncedBeforeTheReadyPartyActs) {
    CSLGPlace* place = P("B");
    place->StartSummon(1, 3, 1, 1, 0);
    ASSERT_FALSE(place->IsSummonDone(0));
    CSLGUnit* party = Party(1, P("A"));
    // Sets the party level with its place's IP, so that it falls due on the same tick that ends
    // the summon.
    party->SetIP(P("A")->GetIP());
    node_->SetMoveFunc(&TMvSlgMain_TurnAdvance, nullptr);
    lib::TheFrameTimer().SetClock(&FlightClock);
    FlightTick(0);
    // The frame is 4 ms longer than a tick, enough for time to advance once.
    FlightTick(kTickMs + 4);
    ASSERT_EQ(SlgFrameMs(), kTickMs + 4);
    Frame();
    // Given back right after the one frame that needed it, so that later frames are not timed by
    // the test's clock.
    lib::TheFrameTimer().SetClock(nullptr);
    EXPECT_EQ(SLGCtrl().temporaryUnit, nullptr) << "the party waits";
    EXPECT_EQ(SLGCtrl().moveTargetPlace, place) << "the camera goes to the summon";
    Fly();
    Frame();
    ASSERT_EQ(Move(), &TMvSlgMain_SummonAnnounceWait);
    EXPECT_EQ(displays_.log.back(),
              Text(2000, text::Cp932("[%s Lv.%d] を召喚しました"), "building 3", 1));
    ExpectPause(1500);
    // Allows a few frames between the end of the pause and the party's turn, and stops at the
    // first one with an acting unit, so that Move() is read before the camera's flight goes on.
    for (int i = 0; i < 5 && SLGCtrl().temporaryUnit == nullptr; ++i)
        Frame();
    EXPECT_EQ(SLGCtrl().temporaryUnit, party) << "then the party acts";
    EXPECT_EQ(Move(), &TMvSlgMain_CameraMove);
}

TEST_F(SlgArtifactTest, TwoLevelUpsOfOneUnitRunWithTheirEventBetween) {
    CSLGUnit* party = Party(1, P("A"));
    CSLGCharacter* first = party->roles[0];
    CSLGCharacter* second = Chara(false, 100, 50);
    ASSERT_EQ(party->SetChara(second, 1), S_OK);
    for (CSLGCharacter* c : {first, second}) {
        c->SetLevel(99);  // no growth past the last level: no file is read
        c->slgFlags |= charabit::kTrainingDone;
    }
    // The first character notes the second by number. The bit must be gone once the second one's
    // level-up has been announced.
    first->SetCharacterBit(true, second->GetCharaNumber());
    // The factor carries the first character's name with its length in bytes, so the event belongs
    // to that level-up alone and the second one runs without a story.
    SSLGEventFactor primary{0x8, static_cast<std::int32_t>(std::strlen(first->GetDisplayName())),
                            first->GetDisplayName()};
    ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kLevelUpList, 0x10001, &primary, 0,
                                                     nullptr, "lv", "s"),
              S_OK);
    Run(&TMvSlgMain_PhaseDecision);
    EXPECT_EQ(SLGCtrl().temporaryUnit, party);
    Fly();  // the camera's flight
    Frame();
    ASSERT_FALSE(displays_.log.empty());
    EXPECT_EQ(displays_.log.back(),
              Text(2000, text::Cp932("[%s] の神性強化が終了しました"), first->GetDisplayName()));
    EXPECT_EQ(first->slgFlags & charabit::kTrainingDone, 0u);
    EXPECT_NE(second->slgFlags & charabit::kTrainingDone, 0u) << "one at a time";
    ExpectPause(1500);
    Frame();
    EXPECT_EQ(Move(), &TMvSlgMain_EventWait) << "the first one's event runs";
    EXPECT_EQ(displays_.log.size(), 1u);
    // No story runs in this test, so the flag is cleared by hand. Until then the map stays in
    // TMvSlgMain_EventWait and the second level-up is held back.
    work_->m_bEventRunning = 0;  // the story is done with it
    Frame();
    EXPECT_EQ(displays_.log.back(),
              Text(2000, text::Cp932("[%s] の神性強化が終了しました"), second->GetDisplayName()));
    EXPECT_EQ(second->slgFlags & charabit::kTrainingDone, 0u);
    EXPECT_FALSE(first->HasCharacterBits()) << "its trainer forgot it";
    ExpectPause(1500);
    Frame();
    Frame();
    EXPECT_EQ(SLGCtrl().temporaryUnit, nullptr);
    // Still two entries, so neither level-up was announced again after its flag was cleared.
    EXPECT_EQ(displays_.log.size(), 2u);
}

TEST_F(SlgArtifactTest, ACharacterNotInThePartyOfItsUnitNumberIsStillRaised) {
    CSLGUnit* holder = Party(1, P("A"));
    (void)Party(2, P("B"));
    CSLGCharacter* c = holder->roles[0];
    c->SetLevel(99);
    c->slgFlags |= charabit::kTrainingDone;
    c->SetUnitId(2);  // the number points at a party that does not hold it
    CSLGUnit* found = nullptr;
    // The search returns the character itself together with the party its number names, here party
    // 2, although party 1 holds it.
    ASSERT_EQ(SLGUnitCtrl().FindLevelUpCharacter(&found), c);
    ASSERT_EQ(found, mcrSLGGetPlayerUnit(2));
    Run(&TMvSlgMain_LevelUpStart);
    Fly();  // the camera's flight to party 2
    Frame();
    ASSERT_EQ(Move(), &TMvSlgMain_LevelUpWait);
    // Cleared although party 2 has no such member, so the level-up cannot depend on finding the
    // character among that party's roles.
    EXPECT_EQ(c->slgFlags & charabit::kTrainingDone, 0u);
    EXPECT_EQ(displays_.log.back(),
              Text(2000, text::Cp932("[%s] の神性強化が終了しました"), c->GetDisplayName()));
}

}  // namespace

}  // namespace talvenia::game::slg
