/*
 * Runs numbered scenario commands as short scripts against a small strategy map and checks what
 * they do to characters, parties, enemy units and script variables. SetUp builds the starting
 * state that the expected numbers are worked out from. Table tests run a script per row and then
 * look at the model directly, while the longer tests use Start and Frame to follow several
 * commands in one script. Values that a command hands back arrive in local variables, read through
 * X() and Local(2), or in Rv(). Refused commands are judged by the captured report and by whether
 * hooks_.fatal was filled, which separates a refusal that goes on from one that fails the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SlgScriptTest.h"
#include "engine/scenario/ScenarioTestSupport.h"
#include "fixtures/SampleGameData.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/battle/logic/StoryBattle.h"
#include "game/data/GameTables.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/base/FormatConstants.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

using engine::TaskResult;

// The sample game tables (growth of characters 1-3, five orihalcon names);
// six parties on a one-place map; characters 1-4 ("c1" … "c4", max HP 150,
// HP 30, level 5): c1 and c2 in party 1, c3 in party 2, c4 outside.
struct SlgCharaCommandTest : SlgScriptTest {
    void SetUp() override {
        SlgScriptTest::SetUp();
        fixtures::WriteFileBytes(dir_.File("Info000.vosk"), fixtures::SampleInfoArchive());
        ASSERT_EQ(OrihalconNameArray().LoadTableFromArchive("OrihalconName.bin", 0), S_OK);
        // The first local variable: scripts write to it as v0x8001 and X() reads it back as
        // Local(1).
        ASSERT_EQ(engine::LocalScenarioVariables().Add("x", 0), S_OK);
        ASSERT_EQ(RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        fixtures::SlgMapBuilder map;
        map.AddPoint({"home"});
        // The town where the allied-unit form of 265 puts its new unit; that case finds it again
        // by the same constant.
        map.AddPoint({format::kNewUnitTownPlace});
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
        for (int n = 1; n <= 4; ++n) {
            auto* c = new CSLGCharacter;
            c->SetNumber(static_cast<std::uint32_t>(n));
            c->SetMaxHpBase(150);
            c->SetHp(30);
            c->SetLevel(5);
            c->SetDataName("Chara01");
            // False puts the character on the player's side. The key "c1" to "c4" is what scripts
            // use in quotes, while the number set above serves the commands that take a number.
            SLGUnitCtrl().AddCharacterToSide(false, c, ("c" + std::to_string(n)).c_str());
            chara[n] = c;
        }
        ASSERT_EQ(Party(1)->SetChara(chara[1], 0), S_OK);
        ASSERT_EQ(Party(1)->SetChara(chara[2], 1), S_OK);
        ASSERT_EQ(Party(2)->SetChara(chara[3], 0), S_OK);
        // Party 1 stands on the first place from the start. Party 2 is given none here, so a later
        // place can only come from a command.
        ASSERT_EQ(mcrSLGVisitUnit(Party(1), SLGPlaceCtrl().GetPlaces(), 0), S_OK);
        ASSERT_EQ(SLGUnitCtrl().MoveCharacterOutside(chara[4]), S_OK);
        // Any non-zero amount would do: the tests look for it dropping to 0 when a party's make-up
        // is changed or it is put on a place.
        Party(1)->SetIP(400);
        Party(2)->SetIP(400);
        // An enemy in no unit, well below full health, so that a command reaching beyond the
        // player's side would show in its HP.
        enemy = new CSLGCharacter(true);
        enemy->SetMaxHpBase(100);
        enemy->SetHp(10);
        SLGUnitCtrl().AddCharacterToSide(true, enemy, "e");
    }
    void TearDown() override {
        (void)mcrSLGInitialize();
        ReleaseGameTables();
        SlgScriptTest::TearDown();
    }
    CSLGUnit* Party(int n) const { return mcrSLGGetPlayerUnit(n); }
    // True only for a character that is still found by its number and is flagged as outside; one
    // that has been removed altogether gives false, as does one inside.
    static bool Outside(CSLGCharacter* c) {
        int outside = 0;
        return mcrSLGGetPlayerCharacter(c->GetCharaNumber(), &outside) == c && outside == 1;
    }
    std::int32_t& X() { return Local(1); }
    CSLGCharacter* chara[5] = {};
    CSLGCharacter* enemy = nullptr;
};

TEST_F(SlgCharaCommandTest, CommandsMoveHealAndReadCharacters) {
    struct Case {
        const char* script;
        std::function<void()> check;
    };
    // Every row counts on the SetUp state, not on what the row before left: 177 7 expects two
    // members in party 1 right after 177 0 has emptied it.
    const Case cases[] = {
        // Into party 3 alone: out of party 1, which loses its IP.
        {"180 3 1 0 2",
         [this] {
             EXPECT_EQ(Party(3)->roles[1], chara[2]);
             EXPECT_EQ(Party(1)->roles[1], nullptr);
             EXPECT_EQ(Party(1)->GetIP(), 0);
         }},
        {"180 1 0 0 4", [this] { EXPECT_EQ(Party(1)->roles[0], chara[1]) << "outside: refused"; }},
        {"181 3", [this] { EXPECT_EQ(Party(2)->CountCharas(), 0); }},
        {"177 0",
         [this] {
             // Party number 0 addresses all parties. The next row's 7 matches none of the six, and
             // nothing changes.
             EXPECT_EQ(Party(1)->CountCharas(), 0);
             EXPECT_EQ(Party(2)->CountCharas(), 0);
         }},
        {"177 7", [this] { EXPECT_EQ(Party(1)->CountCharas(), 2); }},
        {"178 0 1 2 0 9 1",
         [this] {
             // The arguments are pairs of party and on or off, applied in order: 0 sets the bit in
             // all parties, 2 clears it again in party 2, and 9 matches no party and is passed
             // over.
             EXPECT_TRUE(Party(1)->TestFlag(1u << 29));
             EXPECT_FALSE(Party(2)->TestFlag(1u << 29));
         }},
        {"185 3",
         [this] {
             // Unlike 181, which just empties the place in the party, this removes the character
             // itself, so a lookup by number finds nothing.
             EXPECT_EQ(mcrSLGGetPlayerCharacter(3), nullptr);
             EXPECT_EQ(Party(2)->CountCharas(), 0);
             EXPECT_EQ(Party(2)->GetIP(), 0);
         }},
        {"187 1\n186 4",
         [this] {
             EXPECT_TRUE(Outside(chara[1]));
             EXPECT_EQ(Party(1)->roles[0], nullptr);
             EXPECT_FALSE(Outside(chara[4]));
         }},
        {"266",
         [this] { EXPECT_TRUE(Outside(chara[1]) && Outside(chara[2]) && Outside(chara[3])); }},
        {"266 \"c3\" \"none\"", [this] { EXPECT_TRUE(Outside(chara[3])); }},
        {"267 \"c2\" \"c4\"",
         [] {
             // Two of the four are removed. The remaining c1 and c3 are both in parties, so there
             // is no outside character left to find.
             EXPECT_EQ(SLGUnitCtrl().CountPlayerCharacters(), 2);
             EXPECT_EQ(SLGUnitCtrl().GetFirstOutsideCharacter(), nullptr);
         }},
        {"267", [] { EXPECT_EQ(SLGUnitCtrl().CountPlayerCharacters(), 0); }},
        // The gain rounds up; outside characters count, enemies do not.
        {"198 0 150",
         [this] {
             // The second number is a percentage of maximum HP: 150 per cent of 150 would be 225,
             // held to the maximum of 150.
             EXPECT_EQ(chara[1]->GetHp(), 150);
             EXPECT_EQ(chara[4]->GetHp(), 150);
             EXPECT_EQ(enemy->GetHp(), 10);
         }},
        {"198 2 1", [this] { EXPECT_EQ(chara[2]->GetHp(), 2); }},
        {"198 2 -1", [this] { EXPECT_EQ(chara[2]->GetHp(), 30); }},
        {"199 v0x8001 \"c2\"", [this] { EXPECT_EQ(X(), 5); }},
        {"200 v0x8001 \"c4\"", [this] { EXPECT_EQ(X(), 30); }},
        {"200 v0x8001 \"none\"", [this] { EXPECT_EQ(X(), 0); }},
        {"322 \"c1\" 0 150 \"c2\" 1 -200 \"none\" 0 3",
         [this] {
             // Levels are held between 1 and 99, so 150 ends at 99 and -200 at 1. The unknown key
             // "none" is passed over without failing the run.
             EXPECT_EQ(chara[1]->GetLevel(), 99u);
             EXPECT_EQ(chara[2]->GetLevel(), 1u);
         }},
        {"323 \"c1\" 50 \"c2\" -10",
         [this] {
             // Here the percentage is added to the current HP: 30 + 75 = 105 for c1 and 30 - 15 =
             // 15 for c2.
             EXPECT_EQ(chara[1]->GetHp(), 105);
             EXPECT_EQ(chara[2]->GetHp(), 15);
         }},
        {"324 1 10 0 9 50 0",
         [this] {
             // Triples that begin with a party number: 10 per cent of 150 brings party 1's member
             // from 30 to 45, and party 9 does not exist.
             EXPECT_EQ(chara[1]->GetHp(), 45);
             EXPECT_EQ(chara[3]->GetHp(), 30) << "party 2 not named";
         }},
        {"315 0 1",
         [this] {
             EXPECT_TRUE(chara[1]->HasFlagsA(8));
             EXPECT_FALSE(chara[4]->HasFlagsA(8)) << "outside";
         }},
        {"315/1 2 1", [this] { EXPECT_FALSE(chara[2]->HasFlagsA(8)) << "a role lock sets none"; }},
        {"316 \"c3\" 1\n318 \"c3\" 0",
         [this] {
             EXPECT_TRUE(chara[3]->HasFlagsA(8));
             EXPECT_TRUE(chara[3]->HasFlagsA(16));
         }},
        // Pairs by number: out of their parties into party 3.
        {"265 3 0 0 1 2 3",
         [this] {
             // After the first two arguments come pairs of role and character number: 0 and 1,
             // then 2 and 3. Taking c1 away also costs party 1 its IP, although c2 stays in it.
             EXPECT_EQ(Party(3)->roles[0], chara[1]);
             EXPECT_EQ(Party(3)->roles[2], chara[3]);
             EXPECT_EQ(Party(1)->roles[0], nullptr);
             EXPECT_EQ(Party(1)->GetIP(), 0);
             EXPECT_EQ(Party(2)->CountCharas(), 0);
         }},
        // One pair by key: the old members go outside, c4 comes in and leads.
        {"265/1 1 1 1 \"c4\"",
         [this] {
             EXPECT_EQ(Party(1)->roles[1], chara[4]);
             EXPECT_EQ(Party(1)->CountCharas(), 1);
             EXPECT_TRUE(Outside(chara[1]) && Outside(chara[2]));
             EXPECT_FALSE(Outside(chara[4]));
             EXPECT_TRUE(Party(1)->IsEnabled());
         }},
        // A new allied unit in place of the party: c4 in its first role on the town.
        {"265/0x80000001 1 1 0 \"c4\"",
         [this] {
             // The top bit of the variant number selects this form. It leaves the numbered party
             // alone and puts a separate unit on the town's player list.
             EXPECT_EQ(Party(1)->roles[0], chara[1]) << "the party stays as it was";
             CSLGPlace* town = SLGPlaceCtrl().FindPlace(format::kNewUnitTownPlace);
             ASSERT_NE(town, nullptr);
             CSLGUnit* npc = town->playerUnits[0];
             ASSERT_NE(npc, nullptr);
             EXPECT_STREQ(npc->name, "NPC");
             EXPECT_EQ(npc->unitID, 0);
             EXPECT_EQ(npc->owner, 47);
             EXPECT_EQ(npc->moveAI, 1);
             EXPECT_TRUE(npc->TestFlag(unitbit::kAIMoved));
             EXPECT_FALSE(npc->TestFlag(unitbit::kAllRounder)) << "no other state bit";
             EXPECT_EQ(npc->roles[0], chara[4]);
             EXPECT_FALSE(npc->IsEnabled()) << "no all-rounder bit to be led alone by";
             EXPECT_EQ(npc->places[kOrigin], town);
             EXPECT_EQ(npc->places[kNext], nullptr);
             EXPECT_EQ(npc->GetIP(), 0);
         }},
        {"296 1 4",
         [this] {
             EXPECT_EQ(Party(1)->roles[0], nullptr);
             EXPECT_FALSE(Outside(chara[4]));
         }},
        {"296/1 \"c3\" 9", [this] { EXPECT_EQ(Party(2)->CountCharas(), 0); }},
        // Party 2 is down and holds a story character.
        {"198 3 0\n278", [this] { EXPECT_EQ(Rv(), 2); }},
        // An unknown id is skipped; the story index keeps its low 16 bits.
        {"298/1 \"c1\" 2 7 9 1 3 4 4 70000",
         [this] {
             // Pairs of field id and value: 2 is the portrait set, 3 the portrait count and 4 the
             // story index, where 70000 - 65536 leaves 4464. The bad id 9 between them is reported
             // and the pairs after it still take effect.
             EXPECT_EQ(chara[1]->GetPortraitSet(), 7);
             EXPECT_EQ(chara[1]->GetPortraitCount(), 4);
             EXPECT_EQ(chara[1]->GetStoryIndex(), 70000 & 0xFFFF);
             EXPECT_TRUE(capture_.Contains(
                 text::Cp932("ModifyInt 命令\n\n2 つ目に指定された ID 9 は無効です。")));
         }},
        {"298 \"c2\" 1 \"Kai\" 2 \"Chara02\" 3 \"Kairen\"",
         [this] {
             // In the text form the same ids mean other fields: 1 the short name, 2 the data name,
             // 3 the full name.
             EXPECT_STREQ(chara[2]->GetShortName(), "Kai");
             EXPECT_STREQ(chara[2]->GetDataName(), "Chara02");
             EXPECT_STREQ(chara[2]->GetName(), "Kairen");
         }},
        {"264 \"new\" 1 3 250 5",
         [] {
             CSLGCharacter* c = SLGUnitCtrl().FindCharacterByName("new", false, nullptr);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->GetLevel(), 3u);
             EXPECT_EQ(c->GetIp(), 250);
         }},
        {"264 \"c1\" 1 3 0\n264 \"x\" 0 3 0",
         [this] {
             // Both reports come from one script: a key already in use refuses the first command,
             // yet the run goes on to the second, whose character 0 cannot be made.
             EXPECT_TRUE(capture_.Contains(text::Cp932(
                 "命令: CharaCreateEx  原因: 既にキャラクタ（キー=\"c1\"）が存在する")));
             EXPECT_TRUE(capture_.Contains(text::Cp932(
                 "命令: CharaCreateEx  理由: キャラクタ（キー=\"x\"）を作成できなかった。")));
         }},
        {"298 \"nobody\" 1 \"x\"",
         [this] {
             EXPECT_TRUE(capture_.Contains(
                 text::Cp932("ModifyStr 命令\n\n指定したバッファ \"nobody\" は存在しません。")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(RunFresh(c.script), TaskResult::Continue);
        // Refusals in this table are reported at most; a row that fails the run belongs in
        // RefusalsGoOnOrFailTheRun.
        EXPECT_TRUE(hooks_.fatal.empty());
        c.check();
    }
}

TEST_F(SlgCharaCommandTest, OrihalconNamesComeFromPackedValues) {
    Start("189 2 30102\n189 99 30102\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    // The packed 30102 puts name 3 into slot 1 of character 2. There is no character 99, and the
    // run goes on past that line.
    EXPECT_EQ(chara[2]->GetOrihalconSlot(1), 3u);
}

// Enemy units from the sample mission's party table, onto places and off
// the map again; party 1 onto a place; the place test.
TEST_F(SlgCharaCommandTest, UnitsComeOntoPlacesAndEnemiesGo) {
    // The mission has to be set first, since 190 takes its enemy units from that mission's party
    // table.
    ASSERT_EQ(SLGCtrl().SetMissionID(1), S_OK);
    CSLGPlace* home = SLGPlaceCtrl().GetPlaces();
    // The order matters: 224 asks for the raiders once 190 has placed them, and 183 brings party 2
    // to the same place, which the lookups by character name further down rely on.
    Start(
        "190/1 \"raiders\" \"home\" 2 \"\" 300 1 7 4\n"
        "224 v0x8001 \"home\" 2 \"raiders\"\n"
        "183 2 \"\" \"home\"\n"
        "191/1 \"none\"\n"
        "103\n",
        "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_TRUE(hooks_.fatal.empty());
    CSLGUnit* raiders = SLGUnitCtrl().FindUnitByName("raiders", true);
    ASSERT_NE(raiders, nullptr);
    EXPECT_EQ(raiders->places[kCurrent], home);
    EXPECT_EQ(raiders->turnValue, 7);
    EXPECT_EQ(raiders->owner, 4);
    EXPECT_TRUE(raiders->TestFlag(unitbit::kFlag1 | unitbit::kFlag2));
    // One unit has arrived, counted in statCounterB. Units taken off the map are counted in
    // statCounterE, which stays 0 until the raiders really go.
    EXPECT_EQ(SLGCtrl().statCounterB, 1);
    EXPECT_GT(SLGCtrl().statCounterA, 0);
    EXPECT_EQ(X(), 1);
    EXPECT_EQ(Party(2)->places[kCurrent], home);
    EXPECT_EQ(Party(2)->places[kOrigin], home);
    EXPECT_EQ(Party(2)->GetIP(), 0);
    EXPECT_EQ(SLGCtrl().statCounterE, 0) << "no such unit: nothing counted";

    // By a character's name: a player character's party, else the first
    // enemy unit with a role of that name; one in no unit is here nowhere.
    CSLGCharacter* raider = nullptr;
    // Keeps the first role that is filled; empty roles are null and are skipped.
    for (CSLGCharacter* c : raiders->roles)
        raider = raider != nullptr ? raider : c;
    ASSERT_NE(raider, nullptr);
    // c3 is here because its party was moved to the place above. c4 is outside and "e" is in no
    // unit, so neither can be at a place.
    const struct {
        std::string name;
        std::int32_t here;
    } byName[] = {{"c3", 1}, {"c4", 0}, {"e", 0}, {raider->GetDisplayName(), 1}};
    int run = 0;
    for (const auto& c : byName) {
        SCOPED_TRACE(c.name);
        // Neither 0 nor 1, so an answer of 0 shows that the command wrote the variable.
        X() = -1;
        Start("224 v0x8001 \"home\" 8 \"" + c.name + "\"\n103\n", "byname" + std::to_string(++run));
        EXPECT_EQ(Frame(), TaskResult::Continue);
        EXPECT_EQ(X(), c.here);
    }

    Start("191/1 \"raiders\"\n224 v0x8001 \"home\" 32 \"\"\n103\n", "slg2");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_EQ(SLGCtrl().statCounterE, 1);
    EXPECT_EQ(X(), 0);
}

// The mission statistics: one character's, the sum, the best (the smaller
// number on a tie), the control state's counters; and the heroine's
// partners in the last battle's party, by the index of their keys.
TEST_F(SlgCharaCommandTest, StatisticsAndTheHeroinesPartnersComeBackInVariables) {
    // Added after "x", so it is the second local variable: v0x8002 in scripts, Local(2) here.
    ASSERT_EQ(engine::LocalScenarioVariables().Add("y", 0), S_OK);
    int runs = 0;
    const auto run = [&](const std::string& script) {
        Start(script + "\n103\n", "stat" + std::to_string(++runs));
        return Frame();
    };
    struct Case {
        const char* script;
        std::int32_t x;
        std::int32_t rv;
        std::int32_t y = 0;
    };
    // For 288 the second number picks a character, 0 the sum and -1 the best. With 50 each for c1
    // and c2 the best is 50 and Rv names 1; the sum is 100. Statistic 5 for c3 is 30 taken less 10
    // blocked, 20. Statistic 8 reads the control state's 6 whoever is named, but with -1 the 6
    // comes back in Rv and x is 0.
    const Case cases[] = {
        {"288 0 -1 v0x8001", 50, 1},
        {"288 0 0 v0x8001", 100, 0},
        {"288 5 3 v0x8001", 20, 3},
        {"288 8 -1 v0x8001", 0, 6},
        {"288 8 0 v0x8001", 6, 0},
        {"288 8 2 v0x8001", 6, 2},
        {"288 8 9 v0x8001", 6, -1},
        {"288 0 9 v0x8001", 0, -1},
        {"303 v0x8001 v0x8002 \"c1\" \"c3\" \"c2\"", 2, 0, -1},
        {"303 v0x8001 v0x8002 \"c2\" \"c1\"", 1, 0, -1},
        {"303 v0x8001 v0x8002 \"c3\" \"c1\" \"c2\"", -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        chara[1]->MissionCounters().damageDealt = 50;
        chara[2]->MissionCounters().damageDealt = 50;
        chara[3]->MissionCounters().damageTaken = 30;
        chara[3]->MissionCounters().damageBlocked = 10;
        SLGCtrl().statCounterB = 6;
        // Makes party 1, with c1 and c2, the party of the last battle. Keys after the first are
        // counted from 1, so c2 as third key gives 2; c3 was not in that party and has no
        // partners.
        SLGCtrl().battleValue = 1;
        Rv() = 0;
        EXPECT_EQ(run(c.script), TaskResult::Continue);
        EXPECT_TRUE(hooks_.fatal.empty());
        EXPECT_EQ(X(), c.x);
        EXPECT_EQ(Rv(), c.rv);
        // The loop does not reset y. The 288 rows leave it at 0 and the 303 rows write -1 for a
        // missing second partner, so a 288 row placed after those would have to expect -1.
        EXPECT_EQ(Local(2), c.y);
    }
    EXPECT_TRUE(capture_.Contains(text::Cp932("プレイヤーキャラクター 9 は存在していません。")));
    // With 0 no battle has been fought yet: 303 reports that and gives -1 although c1 and c2 share
    // a party.
    SLGCtrl().battleValue = 0;
    run("303 v0x8001 v0x8002 \"c1\" \"c2\"");
    EXPECT_EQ(X(), -1);
    EXPECT_TRUE(capture_.Contains(text::Cp932("一度も戦闘を行っていない状態で")));
}

// 245 starts a mission clean: the control state's counters and those of the
// player's characters inside and outside; the enemy's keep theirs.
TEST_F(SlgCharaCommandTest, TheMissionResetClearsEveryPlayerCharactersCounters) {
    // The same value for one character inside, one outside and one enemy, so a single run shows
    // where the reset stops.
    for (CSLGCharacter* c : {chara[1], chara[4], enemy})
        c->MissionCounters().damageDealt = 50;
    SLGCtrl().statCounterB = 6;
    SLGCtrl().turnCount = 3;
    Start("245\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_TRUE(hooks_.fatal.empty());
    EXPECT_EQ(chara[1]->MissionCounters().damageDealt, 0);
    EXPECT_EQ(chara[4]->MissionCounters().damageDealt, 0) << "outside";
    EXPECT_EQ(enemy->MissionCounters().damageDealt, 50);
    EXPECT_EQ(SLGCtrl().statCounterB, 0);
    EXPECT_EQ(SLGCtrl().turnCount, 0);
}

// The story's keeper of the coming event battle's enemy unit.
struct CKeptEnemyHost final : battle::IStoryBattleHost {
    // The commands tested here only make and change the kept unit, so no battle has to be started.
    HRESULT RequestBattle(CTaskInfo*, CTWork_Scenario*, battle::CBattleCommandWork*) override {
        return E_NOTIMPL;
    }
    // Returned by reference, so 321 can put a new unit into the holder and 320 finds it there
    // afterwards.
    CSLGUnitRef& EventEnemy() override { return kept; }
    CSLGUnitRef kept;
};

// 321 makes the event battle's enemy unit from the sample mission's party
// table, a second one replacing it; 320 names its leader's orihalcons and 319
// those of a map enemy unit's role, each healing the character.
TEST_F(SlgCharaCommandTest, EnemyUnitsTakeOrihalconNamesAndTheEventEnemyIsKept) {
    CKeptEnemyHost host;
    battle::SetStoryBattleHost(&host);
    ASSERT_EQ(SLGCtrl().SetMissionID(1), S_OK);
    // 321 takes turns, enemy party and mission. In 320, -1 picks the leader and the names follow
    // from slot 0: 3, 0, 2. 319 names unit and role first, so 0 4 puts name 4 into slot 1. The
    // later lines are refused one by one: unknown unit, roles 3 and 2, turn count 0, party 0.
    Start(
        "321 4 1 1\n321 6 1 1\n320 -1 3 0 2\n"
        "190/1 \"raiders\" \"home\" 2 \"\" 300 1 7 4\n319 \"raiders\" 0 0 4\n"
        "319 \"nobody\" 0 1\n319 \"raiders\" 3 1\n319 \"raiders\" 2 1\n"
        "321 0 1 1\n321 2 0 1\n103\n",
        "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_TRUE(hooks_.fatal.empty());
    CSLGUnit* kept = host.kept.Get();
    ASSERT_NE(kept, nullptr);
    // It is still 6 at the end, so the two refused 321 commands left the kept unit in place.
    EXPECT_EQ(kept->turnValue, 6) << "the second unit";
    EXPECT_EQ(host.kept.Count(), 1) << "the first unit went with its holder";
    EXPECT_EQ(SLGUnitCtrl().enemy.units.sideNext, SLGUnitCtrl().FindUnitByName("raiders", true))
        << "the kept unit is on no side list";
    CSLGCharacter* leader = kept->GetFirstChara();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetOrihalconSlot(0), 3u);
    EXPECT_EQ(leader->GetOrihalconSlot(2), 2u);
    EXPECT_EQ(leader->GetHp(), leader->GetMaxHp());
    CSLGUnit* raiders = SLGUnitCtrl().FindUnitByName("raiders", true);
    ASSERT_NE(raiders, nullptr);
    CSLGCharacter* raider = raiders->GetChara(0);
    ASSERT_NE(raider, nullptr);
    EXPECT_EQ(raider->GetOrihalconSlot(1), 4u);
    EXPECT_EQ(raider->GetHp(), raider->GetMaxHp());
    // These texts are UTF-8 and pass through a loop variable, so they are converted to the code
    // page of the captured reports before the search.
    for (const char* message :
         {"EnemySetOName 命令\n\n敵ユニット \"nobody\" は存在しません。",
          "EnemySetOName 命令\n\nロール 2 にキャラクタはいません。",
          "EnemyCreateEv 命令\n\nターン数（0）は不正です。",
          "EnemyCreateEv 命令\n\n敵パーティ番号（0）、ミッション番号（1）のいずれかが 0 "
          "以下です。"})
        EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(message))) << message;

    // Empties the holder, so that 320 finds no event enemy and reports it.
    host.kept = CSLGUnitRef();
    RunFresh("320 0 1");
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("EnemySetONameEv 命令\n\n敵ユニット（イベント戦闘）は存在しません。")));
    // The host is a local object and must be unregistered before it goes out of scope.
    battle::SetStoryBattleHost(nullptr);
}

TEST_F(SlgCharaCommandTest, RefusalsGoOnOrFailTheRun) {
    struct Case {
        const char* script;
        const char* message;
        bool fatal;
    };
    // A wrong character, key, party or place mostly gives a report and the run goes on, but role
    // 3, one past the last role 2, fails it. A null message means that just the failure is
    // checked. In the solo row 280 first takes the all-rounder bit from party 1, so that 180 has
    // something to refuse.
    const Case cases[] = {
        {"184 \"c1\" 1", text::Cp932("既にキャラクタ（キー=\"c1\"）が存在する"), false},
        {"180 1 3 0 1", text::Cp932("ロール番号が不正です。dwRole = 3"), true},
        {"180 1 0 0 9", text::Cp932("プレイヤーキャラクター 9 は存在していません。"), false},
        // Solo needs the all-rounder bit.
        {"280 1 0\n180 1 0 1 3", nullptr, true},
        {"186 9", text::Cp932("mcrSLGPlayerCharToInSide() の実行に失敗しました。"), true},
        {"198 9 10",
         text::Cp932("指定されたキャラクタＩＤ [9] を持つキャラクタは存在していません。"), false},
        {"316 \"none\" 1", text::Cp932("指定された、[none] のキャラクタが見つかりません。"), false},
        {"324 1 -1 0", text::Cp932("回復量に 0 未満が指定されています。"), false},
        {"178 7 1", text::Cp932("部隊番号指定が不正です。dwID = 7"), false},
        {"190 \"\" \"home\" 0 \"\" 0 1 0 4", text::Cp932("敵部隊名を指定していません。"), false},
        {"190 \"x\" \"nowhere\" 0 \"\" 0 1 0 4",
         text::Cp932("拠点 \"nowhere\" は存在していません。"), false},
        {"224 v0x8001 \"home\" 2 \"nobody\"",
         text::Cp932("指定された \"nobody\" が見つかりません。"), false},
        {"183 0 \"\" \"nowhere\"", text::Cp932("LumoPartyPlace_Common() の実行に失敗しました。"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The returned result is not compared, because rows differ in whether the run goes on;
        // hooks_.fatal tells the two kinds apart and has to start out empty for each row.
        RunFresh(c.script);
        EXPECT_EQ(hooks_.fatal.empty(), !c.fatal);
        if (c.message != nullptr) {
            EXPECT_TRUE(capture_.Contains(c.message));
        }
    }
}

}  // namespace
}  // namespace talvenia::game::slg
