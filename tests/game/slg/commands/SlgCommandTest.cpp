/*
 * Runs short scripts of numbered strategy-map commands through a scenario task and checks the
 * model, the return value, the log and the fatal list they leave. The model lives in globals such
 * as SLGCtrl() and SLGPlaceCtrl(), so SetUp rebuilds it and RunFresh repeats that for every row of
 * a case table. Tests that need several frames call Start and Frame themselves and compare
 * Position() to see whether the script was held. SlgHandOverTest adds a fake host that stands for
 * the surrounding game and must be removed again before the fixture ends.
 */
#include "game/slg/commands/SlgCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SlgScriptTest.h"
#include "engine/scenario/ScenarioTestSupport.h"
#include "fixtures/SlgMapBuilder.h"
#include "game/slg/commands/SlgAdvHost.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/ScenePoints.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

using engine::TaskResult;

// The base SetUp has to run first, and the commands are registered before any script can use them.
// Owner 3 is put in state 3, which makes "theirs" a hostile place beside the player's "mine".
struct SlgCommandTest : SlgScriptTest {
    void SetUp() override {
        SlgScriptTest::SetUp();
        // This is the first local variable, so X() reads it at index 1 and the scripts name the
        // same one as v0x8001.
        ASSERT_EQ(engine::LocalScenarioVariables().Add("x", 0), S_OK);
        ASSERT_EQ(RegisterSlgScriptCommands(), S_OK);
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        fixtures::SlgMapBuilder map;
        map.AddPoint({"mine"});
        map.AddPoint({"theirs"});
        ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene()), S_OK);
        SLGCtrl().SetOwnerState(3, 3);
        Place("mine")->owner = kPlayerOwner;
        Place("theirs")->owner = 3;
        // The two worths differ so that a sum shows which place was counted: command 214 must
        // return 200, not 300 or 500.
        Place("mine")->value = 300;
        Place("theirs")->value = 200;
    }
    // The model is emptied while the base fixture still stands, so that no place or unit of this
    // test reaches the next one.
    void TearDown() override {
        (void)mcrSLGInitialize();
        SlgScriptTest::TearDown();
    }
    // SetUp and most checks use the result without testing it, so pass a name that is on the
    // current place list.
    static CSLGPlace* Place(const char* name) { return SLGPlaceCtrl().FindPlace(name); }
    // A reference, so the value read is the one the script has just written and not a copy made
    // earlier.
    std::int32_t& X() { return Local(1); }
};

TEST_F(SlgCommandTest, CommandsChangeTheModelAndTheScriptGoesOn) {
    struct Case {
        const char* script;
        std::function<void()> check;
    };
    // The checks are stored as functions because they must read the globals after the script has
    // run, not while the table is built.
    const Case cases[] = {
        {"205 0 9000",
         [] {
             for (int n = 1; n <= kPartyCount; ++n)
                 EXPECT_EQ(mcrSLGGetPlayerUnit(n)->GetIP(), kIPLimit);
         }},
        {"205 9 100", [] { EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 0); }},
        {"290 9", [this] { EXPECT_EQ(Rv(), 0); }},
        {"289 2 0\n290 2", [this] { EXPECT_EQ(Rv(), 0); }},
        {"290 2", [this] { EXPECT_EQ(Rv(), 1); }},
        {"326/1 2000000000", [] { EXPECT_EQ(SLGCtrl().manaPending, kCounterLimit); }},
        {"326/2 -5", [] { EXPECT_EQ(SLGCtrl().mana, -5); }},
        {"326/3 7", [] { EXPECT_EQ(SLGCtrl().mana, 0); }},
        {"218 40\n220 5\n219 v0x8001",
         [this] {
             // The 40 ends up in x and in the running total, while the mana itself is the 5 from
             // command 220, which the total leaves out.
             EXPECT_EQ(X(), 40);
             EXPECT_EQ(SLGCtrl().mana, 5);
             EXPECT_EQ(SLGCtrl().manaGainedTotal, 40);
         }},
        // A player place given to a hostile owner gains nothing; an enemy
        // place taken by the player gains its worth.
        {"214 \"mine\" 3 \"theirs\" 47 \"nowhere\" 1", [this] { EXPECT_EQ(Rv(), 200); }},
        {"216 48 1\n216 4 2",
         [] {
             EXPECT_EQ(SLGCtrl().GetOwnerState(4), 2);
             EXPECT_EQ(SLGCtrl().GetOwnerState(47), 1);
         }},
        {"217 v0x8001 3 0", [this] { EXPECT_EQ(X(), 3); }},
        {"310 3 \"mine\" 1 2 3", [] { EXPECT_EQ(Place("mine")->value, 300); }},
        {"310 1 \"mine\" 1 2 3 \"nowhere\" 1 1 1", [] { EXPECT_EQ(Place("mine")->value, 2); }},
        {"328 \"theirs\" 5 9",
         [] {
             // Both values are stored one below the script's argument: 5 becomes 4 and 9 becomes
             // 8.
             EXPECT_EQ(Place("theirs")->valueD, 4);
             EXPECT_EQ(Place("theirs")->valueE, 8);
         }},
        {"210 \"theirs\" 0\n228 v0x8001 \"theirs\"",
         [this] {
             // A 0 given to command 210 sets the closed bit, and command 228 then reads the same
             // state back into x as 0.
             EXPECT_NE(Place("theirs")->placeFlags & kPlaceClosed, 0u);
             EXPECT_EQ(X(), 0);
         }},
        {"274 1\n282 0", [] { EXPECT_EQ(SLGCtrl().controlFlags, (1u << 24) | 1u); }},
        {"275 9",
         [] {
             // Choosing the display owner has a second effect: the state of that owner becomes 1.
             EXPECT_EQ(SLGCtrl().playerDisplayOwner, 9);
             EXPECT_EQ(SLGCtrl().GetOwnerState(9), 1);
         }},
        {"330 4\n287 v0x8001", [this] { EXPECT_EQ(X(), 4); }},
        {"297 5 1", [] { EXPECT_TRUE(SLGCtrl().TestOwnerFlag(5)); }},
        {"284 \"first\" \"lbl\" \"\"\n284 \"first\" \"x\" \"y\"\n301 \"m\" \"brief\"",
         [] {
             // The second 284 repeats the name "first" and adds no tutorial. Tutorials are
             // numbered from 1. The expected "slg" stands in neither 284 line: it is the name
             // under which RunFresh starts the script.
             ASSERT_EQ(SLGTutorial().CountTutorials(), 1);
             EXPECT_EQ(SLGTutorial().GetTutorial(1)->text[1], "slg");
             EXPECT_TRUE(SLGTutorial().IsMissionInfoSet());
         }},
        {"209/1 0\n208",
         [] {
             // Party units are numbered from 1 up to and including kPartyCount.
             for (int n = 1; n <= kPartyCount; ++n) {
                 const CSLGUnit* u = mcrSLGGetPlayerUnit(n);
                 EXPECT_EQ(u->GetPlace(kDestination), nullptr);
                 EXPECT_EQ(u->stateFlags & unitbit::kOrderPending, 0u) << "reset after the lock";
             }
         }},
        {"209/0 0", [] { EXPECT_NE(mcrSLGGetPlayerUnit(3)->stateFlags & unitbit::kLockEdit, 0u); }},
        {"207/1 2 \"theirs\" 1",
         [] {
             // One order sets the place as origin and destination alike and marks the unit both as
             // returning and as having an order pending.
             const CSLGUnit* u = mcrSLGGetPlayerUnit(2);
             EXPECT_EQ(u->GetPlace(kOrigin), Place("theirs"));
             EXPECT_EQ(u->GetPlace(kDestination), Place("theirs"));
             EXPECT_NE(u->stateFlags & unitbit::kReturnOrder, 0u);
             EXPECT_NE(u->stateFlags & unitbit::kOrderPending, 0u);
         }},
        {"175",
         [] {
             // Bytes 4 to 7 of the record hold the state flags with the lowest byte first. The
             // shifted bytes add up to an int, so the flags are cast to int for the comparison.
             // Text starts at byte 8.
             const std::uint8_t* r = mcrSLGGetPlayerUnit(1)->pushRecord;
             EXPECT_EQ(r[4] | (r[5] << 8) | (r[6] << 16) | (r[7] << 24),
                       static_cast<int>(mcrSLGGetPlayerUnit(1)->stateFlags));
             EXPECT_STREQ(reinterpret_cast<const char*>(r + 8), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // RunFresh clears the fatal list after its SetUp, so the next check sees just what this
        // script caused.
        EXPECT_EQ(RunFresh(c.script), TaskResult::Continue);
        EXPECT_TRUE(hooks_.fatal.empty());
        // Called without a null test, so a new row needs a check function.
        c.check();
    }
}

TEST_F(SlgCommandTest, RecoveryIsAShareOfTheMaximumAndStopsThere) {
    CSLGCharacter* low = nullptr;
    CSLGCharacter* high = nullptr;
    // The loop goes over the addresses of the two pointers, so that it can fill low and high
    // themselves.
    for (CSLGCharacter** c : {&low, &high}) {
        *c = new CSLGCharacter;
        (*c)->SetMaxHpBase(100);
        SLGUnitCtrl().AddCharacterToSide(false, *c, "Hero");
    }
    low->SetHp(30);
    high->SetHp(90);
    // The character leaves the side's list before it is appended to the outside list, as it is
    // linked into one list at a time. Characters outside have to recover too.
    high->Unlink();
    SLGUnitCtrl().player.outside.Append(high);
    // With a maximum of 100, a share of 50 gives 50 points: 30 becomes 80, and 90 would become 140
    // but stops at 100. The second command, with 0, leaves these values alone and only writes a
    // message.
    Start("206 50\n206 0\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(low->GetHp(), 80);
    EXPECT_EQ(high->GetHp(), 100);
    EXPECT_TRUE(capture_.Contains(text::Cp932("回復量に 0 が指定されています。")));
}

TEST_F(SlgCommandTest, RefusalsFailTheRunOrHoldTheScript) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The converted texts are kept as plain pointers until the loop reads them, so the buffer
    // behind one Cp932 call must outlive the later calls. Number 48 is refused here, while the
    // table above still uses owner 47.
    const Case cases[] = {
        {"290 0", text::Cp932("指定されたユニットＩＤ [0] を持つユニットは存在していません。")},
        {"297 48 1", text::Cp932("指定された勢力番号が不正です。 index = 48")},
        {"328 \"mine\" 1", text::Cp932("指定された引数の個数が不正です。")},
        {"222 \"nowhere\"", text::Cp932("拠点 \"nowhere\" は存在していません。")},
        {"209/5 1", text::Cp932("指定されたコマンド番号が不正です。 (dwMode = 5)")},
        {"182 1 3", text::Cp932("プロール番号が不正です。dwRole = 3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunFresh(c.script);
        // Exactly one E_FAIL is expected. The result of the frame is not compared, because a
        // refusal may either fail the run or hold the script.
        EXPECT_EQ(hooks_.fatal, std::vector<HRESULT>{E_FAIL});
        EXPECT_TRUE(capture_.Contains(c.message));
    }
}

TEST_F(SlgCommandTest, EventCommandsRegisterOrReportAndGoOn) {
    struct Case {
        const char* script;
        std::size_t keys;
        const char* message;
    };
    // Command 253 passes seven parameters, from "a" to 16, where nine are needed, hence [7/9].
    // Command 309 registers two keys from a single call.
    const Case cases[] = {
        // Kind index 11: total turns; a skipped element takes no place.
        {"251 \"a\" \"\" 11 0 5 \"\" 16 65536 32768 0 \"\"", 1, nullptr},
        {"252 \"a\" \"\" 5 256 0 \"mine\" 16 65536", 1, nullptr},
        {"253 \"a\" \"\" 11 0 5 \"\" 16", 0,
         text::Cp932("与えられたパラメータの個数が異常です。[7/9]")},
        {"254 \"a\" \"\" 12 0 5 \"\" 16 0", 0,
         text::Cp932("指定されたイベントの組み合わせは実行出来ません。")},
        {"279 \"short\" \"\"", 1, nullptr},
        {"309 \"a\" \"\" \"Hero\" \"b\" \"\" \"Heroine\" \"c\"", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(RunFresh(c.script), TaskResult::Continue);
        EXPECT_TRUE(hooks_.fatal.empty());
        // An exact count works because RunFresh starts from an empty stack. A refused event must
        // add no key, yet the script goes on without a fatal error.
        EXPECT_EQ(SLGEventStack().KeyCount(), c.keys);
        if (c.message != nullptr) {
            EXPECT_TRUE(capture_.Contains(c.message));
        }
    }
}

TEST_F(SlgCommandTest, RouteProtectionBlocksAndOpensOneLink) {
    fixtures::SlgMapBuilder map;
    map.AddPoint({"a"});
    map.AddPoint({"b"});
    map.AddPoint({"c"});
    // The numbers are positions in the order of AddPoint, so this joins "a" and "b" and leaves "c"
    // without a link.
    map.Link(0, 1);
    ASSERT_EQ(SLGPlaceCtrl().MakePlaceList(map.Scene("linked")), S_OK);
    // Looked up after MakePlaceList, since the pointers must belong to the new list and not to the
    // one from SetUp.
    CSLGPlace* a = Place("a");
    CSLGPlace* b = Place("b");
    // The first command blocks an existing link. The second names two known places with no link
    // between them, which is reported in the log but does not fail the run.
    Start("212 \"a\" \"b\" 1\n212 \"a\" \"c\" 1\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    // A block is recorded three times: in both places, each pointing at the other, and as a bit on
    // the link they share. Opening must undo all three.
    EXPECT_EQ(a->linkBlocked[0], b);
    EXPECT_EQ(b->linkBlocked[0], a);
    EXPECT_NE(static_cast<std::uint32_t>(a->point->links[0]->linkFlags) & kLinkBlockedBit, 0u);
    EXPECT_TRUE(capture_.Contains(text::Cp932("は接続されていない可能性があります。")));
    EXPECT_TRUE(hooks_.fatal.empty());

    // Command 213 takes no places and opens the blocked link again. The unknown name "zz" then
    // fails the run, unlike the unlinked "c". The script gets a new name because its text differs
    // from the first.
    Start("213\n212 \"a\" \"zz\" 1\n103\n", "slg2");
    Frame();
    EXPECT_EQ(a->linkBlocked[0], nullptr);
    EXPECT_EQ(b->linkBlocked[0], nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(a->point->links[0]->linkFlags) & kLinkBlockedBit, 0u);
    EXPECT_EQ(hooks_.fatal, std::vector<HRESULT>{E_FAIL});
}

// The answers come from public fields that a test sets beforehand, and the counters show how often
// the script called the host.
struct FakeAdvHost : ISlgAdvHost {
    bool IsSlgRunning() const override { return running; }
    bool IsSubAdventure() const override { return sub; }
    bool HasSlgMainTask() const override { return running; }
    bool IsDisplayBusy() const override { return false; }
    HRESULT ResumeSlgEvent() override {
        ++resumed;
        return S_OK;
    }
    // Keeps the slot even when loadResult is a failure, so a test can check the request apart from
    // its outcome.
    HRESULT LoadLocalSave(std::uint32_t slot) override {
        loaded = slot;
        return loadResult;
    }
    void ReturnToTitle() override { ++titles; }
    bool running = false;
    bool sub = false;
    HRESULT loadResult = S_OK;
    std::uint32_t loaded = 0;
    int resumed = 0;
    int titles = 0;
};

struct SlgHandOverTest : SlgCommandTest {
    void SetUp() override {
        SlgCommandTest::SetUp();
        // The override points at a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        SetSlgAdvHostOverride(&host);
    }
    void TearDown() override {
        SetSlgAdvHostOverride(nullptr);
        SetMapSceneSource(nullptr);
        SlgCommandTest::TearDown();
    }
    FakeAdvHost host;
};

TEST_F(SlgHandOverTest, TheRetryLoadHoldsTheScriptOrGoesToTheTitle) {
    Start("302\n205 1 100\n103\n", "slg");
    // Taken before the first frame, so it is the position of command 302 itself.
    const std::uint32_t at = Position();
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(host.loaded, 2000u);
    EXPECT_EQ(Position(), at) << "the load replaces the scenario";
    // Command 205 would have set this to 100, so 0 shows that the script did not get past the load
    // in either frame.
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 0);

    // The model starts afresh, but host is a plain member and keeps its fields. Its title count is
    // still 0, because the first load succeeded.
    TearDown();
    SetUp();
    // The code for a file that was not found. A failed load is answered by the return to the title
    // and is not a fatal error.
    host.loadResult = MakeHResult(0x80070002);
    Start("302\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(host.titles, 1);
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("リトライ用のセーブデータをロード出来ませんでした。タイトルへ戻ります。")));
    EXPECT_TRUE(hooks_.fatal.empty());
}

TEST_F(SlgHandOverTest, WaitEventHandsTheFrameToTheMapOnlyWhileItRuns) {
    Start("238\n205 1 100\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_TRUE(capture_.Contains(text::Cp932("ADV およびサブ・アドベンチャー中に SlgWaitEvent")));
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 100) << "a story scene goes on";

    TearDown();
    SetUp();
    // Set after SetUp and before the first frame. The same script now waits instead of going on.
    host.running = true;
    Start("238\n205 1 100\n103\n", "slg");
    const std::uint32_t at = Position();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Frame(), TaskResult::Continue);
    // Three frames pass but the story is resumed once, so the waiting command must remember that
    // it has already asked.
    EXPECT_EQ(host.resumed, 1);
    EXPECT_EQ(Position(), at) << "idle until the story is asked to go on";
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 0);
}

TEST_F(SlgHandOverTest, ANewMapSceneDropsTheEnemiesAndTheOldPlaces) {
    // Stands in for reading a map file: it knows "map02.bin" alone and fails for other names,
    // which the last part of the test uses.
    SetMapSceneSource([](const char* file, SMapScene* out) {
        if (std::string(file) != "map02.bin")
            return E_FAIL;
        fixtures::SlgMapBuilder map;
        map.AddPoint({"gate"});
        *out = map.Scene("map02.bin");
        return S_OK;
    });
    // The party is kept through the change of map and just loses its place, so this pointer is
    // used again afterwards.
    CSLGUnit* party = mcrSLGGetPlayerUnit(1);
    ASSERT_EQ(mcrSLGVisitUnit(party, Place("mine"), 0), S_OK);
    ASSERT_EQ(SLGUnitCtrl().MakeUnit("e", true, Place("theirs"), nullptr, 0, 0, 3, nullptr, nullptr,
                                     nullptr, 0, nullptr),
              S_OK);
    // While the map runs the command is refused with a message, and the enemy made above must
    // still be there.
    host.running = true;
    Start("230 \"map02.bin\" \"gate\"\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_TRUE(capture_.Contains(text::Cp932("SLG 実行中はマップを切り換えることができません。")));
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 1);

    host.running = false;
    Start("230 \"map02.bin\" \"gate\"\n103\n", "slg");
    EXPECT_EQ(Frame(), TaskResult::Continue);
    EXPECT_EQ(SLGUnitCtrl().CountEnemyUnits(), 0);
    EXPECT_EQ(party->places[kCurrent], nullptr);
    EXPECT_STREQ(SLGCtrl().defaultPlace->GetName(), "gate");

    // The text has changed, so the file name changes too; the run before could reuse "slg" because
    // its script was the same.
    Start("230 \"map03.bin\" \"\"\n103\n", "slg2");
    Frame();
    EXPECT_EQ(hooks_.fatal, std::vector<HRESULT>{E_FAIL});
    EXPECT_TRUE(capture_.Contains(
        text::Cp932("\"map03.bin\" をアクティブなシーンにセット出来ませんでした。")));
}

HRESULT Halting(engine::CTaskInfo*, CTWork_Scenario* work, std::uint8_t*) {
    return HaltScript(work);
}

TEST_F(SlgCommandTest, AHaltedScriptStaysAtItsCommand) {
    // The no-op command lends its id to the halting handler.
    constexpr std::uint32_t kBorrowed = 188;
    // The command table outlives this test, so the handler found here is put back at the end.
    // Otherwise later scripts would halt at 188.
    const engine::ScriptCommandHandler own = engine::GetScriptCommandTable()[kBorrowed];
    ASSERT_EQ(engine::RegisterScriptCommand(kBorrowed, &Halting), S_OK);
    Start("188\n205 1 100\n103\n", "slg");
    const std::uint32_t at = Position();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Frame(), TaskResult::Continue);
        // Checked in every frame: the handler is called again each time and must not let the
        // position move on.
        EXPECT_EQ(Position(), at);
    }
    EXPECT_EQ(mcrSLGGetPlayerUnit(1)->GetIP(), 0);
    EXPECT_TRUE(hooks_.fatal.empty());
    ASSERT_EQ(engine::RegisterScriptCommand(kBorrowed, own), S_OK);
}

}  // namespace
}  // namespace talvenia::game::slg
