/*
 * Checks how enemy units choose their next place on the map, from the packed command file to the
 * returned CSLGPlace pointer. Rows built by Cmd go through Program into an archive in a temporary
 * folder, SetupEnemyAI fills the shared frame from it, and SLGEnemyMoveLogic runs the routine
 * whose number is in unit.moveAI. The frame and the unit and map controllers are shared state,
 * which ResetAIState clears. A decision does not move the unit: it stays where Stand put it, so
 * consecutive decisions start from the same place.
 */
#include "game/world/model/MapMoveAI.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/MapMoveAIWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/SlgMapBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/world/model/RouteSearch.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/file/File.h"
#include "lib/random/Random15.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

using fixtures::MapMoveAIRow;

// Condition, destination and route indexes the rows use.
enum : std::uint16_t {
    // The values are positions in three separate procedure tables, so they must follow the order
    // of those tables. Numbers repeat between the groups: 4 is kToPlayerUnit as a destination but
    // kStay as a route.
    kAlways = 0,
    kAverageHpBelow = 1,  // arrow 0
    kWaitCount = 12,
    kAdjoins = 13,
    kToPlayerPlace = 1,
    kToEnemyPlace = 2,
    kToTarget = 3,
    kToPlayerUnit = 4,
    kToNearUnit = 5,
    kToLowLevel = 6,
    kByStep = 0,
    kByIP = 2,
    kStay = 4,
};

// An explicit {} is a zero, not the default: for route it gives 0 (kByStep), while leaving the
// argument out gives 4 (kStay). For crc both forms give nullopt.
MapMoveAIRow Cmd(std::uint16_t routine = 1, std::uint16_t condition = 0,
                 std::uint32_t conditionParam = 0, std::uint16_t destination = 0,
                 std::uint32_t destinationParam = 0, std::uint16_t route = 4,
                 std::uint32_t routeParam = 0, std::int16_t next = 0,
                 std::optional<std::uint16_t> crc = std::nullopt) {
    MapMoveAIRow row;
    row.routine = routine;
    row.condition = condition;
    row.conditionParam = conditionParam;
    row.destination = destination;
    row.destinationParam = destinationParam;
    row.route = route;
    row.routeParam = routeParam;
    row.next = next;
    row.crc = crc;
    return row;
}

// Besides the routines this takes away the procedure tables, by passing null tables with zero
// counts. A test that fills the frame by hand therefore gets HR_NOT_READY until it calls SetProc.
void ResetAIState() {
    MapMoveAIFrame().Clear();
    (void)MapMoveAIFrame().SetProc(nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    SLGUnitCtrl().ClearParties();
    SLGUnitCtrl().ClearAll();
    SLGCtrl().Reset();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
    lib::ResetRandomState();
}

// start(0) - mid(1) - fort(2, player base); start - ally(3, friend base) -
// camp(4, enemy base); mid - camp. IP: mid 1500, ally 500, the rest 1000.
struct AIMap {
    AIMap() {
        fixtures::SlgMapBuilder map;
        map.AddPoint({"start", 0, 0, 1000});
        map.AddPoint({"mid", 0, 0, 1500});
        map.AddPoint({"fort", 1, kPlayerOwner, 1000});
        map.AddPoint({"ally", 1, 5, 500});
        map.AddPoint({"camp", 2, 4, 1000});
        // Link order fixes the slots that settle ties: start has mid in slot 0 and ally in slot 1.
        // Both reach camp in 2 steps, but by IP mid costs 1500 and ally 500, so the two kinds of
        // route leave start differently.
        map.Link(0, 1);
        map.Link(1, 2);
        map.Link(0, 3);
        map.Link(3, 4);
        map.Link(1, 4);
        EXPECT_EQ(places.MakePlaceList(map.Scene()), S_OK);
        // Makes ally count as a place of the player's side, one step from start, while the
        // player's own fort is two steps away.
        SLGCtrl().SetOwnerState(5, EALLIENCETYPE_Friend);
    }
    CSLGPlace* operator[](int i) { return &places.GetPlaces()[i]; }
    CSLGPlaceCtrl places;
};

class MapMoveAITest : public ::testing::Test {
protected:
    // The side flag has to be set before Stand, which reads it to choose the enemy or the player
    // list. 5000 IP covers every place on the map, the dearest being 1500.
    MapMoveAITest() {
        unit.stateFlags |= unitbit::kEnemySide;
        unit.owner = 4;
        unit.ip = 5000;
        Stand(unit, map[0]);
    }
    // The body runs before the members are destroyed, so both units let go of their places while
    // map still exists.
    ~MapMoveAITest() override {
        for (CSLGUnit* u : {&unit, &party})
            u->places[kCurrent] = nullptr;
    }
    // Leaves the old place before entering the new one, so that a unit is not listed on two
    // places. On the first call there is no current place and nothing to leave.
    static void Stand(CSLGUnit& u, CSLGPlace* place) {
        if (CSLGPlace* old = u.places[kCurrent])
            old->RemoveUnit(&u);
        u.places[kCurrent] = place;
        EXPECT_EQ(u.IsEnemy() ? place->AddEnemyUnit(&u) : place->AddPlayerUnit(&u), S_OK);
    }
    // The member as "mmai.bin" of "mmai.arc" in the data folder.
    void Install(const fixtures::Bytes& member) {
        fixtures::WriteFileBytes(dir_.File(kMapMoveAIArchive),
                                 fixtures::BuildVoskArchive({{kMapMoveAIMember, member}}).bytes);
        // One test may write this archive several times under the same name, so state kept from
        // the earlier file must go before the next load.
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
    }
    // Returns the result of the load instead of asserting it, so that a caller can expect S_OK or
    // stop the test itself.
    HRESULT Program(const std::vector<MapMoveAIRow>& rows) {
        Install(fixtures::MapMoveAIFile(rows));
        return SetupEnemyAI(kMapMoveAIArchive, kMapMoveAIMember);
    }
    // The vector owns the characters and the units' roles get raw pointers. Each character is its
    // own allocation, so earlier pointers stay valid when the vector grows.
    CSLGCharacter* Chara(int hp, int maxHp = 100, std::uint32_t level = 1) {
        auto& c = charas.emplace_back(std::make_unique<CSLGCharacter>());
        c->SetMaxHpBase(maxHp);
        c->SetHp(hp);
        c->SetLevel(level);
        return c.get();
    }

    // Declared first, so it is constructed before map, whose constructor writes an owner state
    // into the shared controller, and destroyed after all the other members.
    fixtures::ScopedReset reset_{&ResetAIState};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    AIMap map;
    CSLGUnit unit;
    CSLGUnit party;
    std::vector<std::unique_ptr<CSLGCharacter>> charas;
};

TEST_F(MapMoveAITest, RecordsJoinTheirRoutinesInFileOrder) {
    // The records of routine 7 are split by one of routine 2, so the loader has to gather 2
    // commands for it and keep their order. The large parameters and the -7 show that full width
    // and sign survive.
    ASSERT_EQ(Program({Cmd(7, kWaitCount, 0xFFFFFFFF), Cmd(2, {}, {}, kToTarget, {}, kByIP, {}, -7),
                       Cmd(7, 19, 9, 7, 0x12345678, 3, 0xABCDEF01, 2)}),
              S_OK);
    CMapMoveAIFrame& frame = MapMoveAIFrame();
    EXPECT_STREQ(frame.GetFileName(), kMapMoveAIArchive);
    EXPECT_STREQ(frame.GetContentName(), kMapMoveAIMember);
    EXPECT_EQ(frame.CountRoutines(), 2u);
    const CMapMoveAIRoutine* seven = frame.FindRoutine(7);
    ASSERT_NE(seven, nullptr);
    ASSERT_EQ(seven->GetCount(), 2u);
    EXPECT_EQ(seven->GetCommand(0)->conditionParam, 0xFFFFFFFFu);
    const SMapMoveAICommand& c = *seven->GetCommand(1);
    EXPECT_EQ(c.conditionIndex, 19u);
    EXPECT_EQ(c.conditionParam, 9u);
    EXPECT_EQ(c.destinationIndex, 7u);
    EXPECT_EQ(c.destinationParam, 0x12345678u);
    EXPECT_EQ(c.routeIndex, 3u);
    EXPECT_EQ(c.routeParam, 0xABCDEF01u);
    EXPECT_EQ(c.nextRoutine, 2);
    EXPECT_EQ(seven->GetCommand(2), nullptr);
    EXPECT_EQ(frame.FindRoutine(2)->GetCommand(0)->nextRoutine, -7);
    EXPECT_EQ(frame.FindRoutine(1), nullptr);

    // Any version loads.
    Install(fixtures::MapMoveAIFile({Cmd()}, {}, 0xFFFFFFFF));
    // The second load replaces the program: 1 routine remains, where adding to routines 7 and 2
    // would give 3.
    EXPECT_EQ(frame.Load(kMapMoveAIArchive, kMapMoveAIMember), S_OK);
    EXPECT_EQ(frame.CountRoutines(), 1u);
}

TEST_F(MapMoveAITest, DamagedFilesFailWithTheirCodeAndLeaveTheFrameEmpty) {
    const std::vector<MapMoveAIRow> two = {Cmd(1), Cmd(2)};
    std::vector<MapMoveAIRow> full(1000, Cmd(3));
    std::vector<MapMoveAIRow> over = full;
    over.push_back(Cmd(3));
    fixtures::Bytes wrongTag = fixtures::MapMoveAIFile(two);
    wrongTag[0] = 'X';
    const fixtures::Bytes twoFile = fixtures::MapMoveAIFile(two);
    struct Case {
        const char* what;
        fixtures::Bytes file;
        HRESULT expected;
    };
    std::vector<Case> cases = {
        {"a size not a multiple of 24", fixtures::MapMoveAIFile(two, 49), E_FAIL},
        {"a record cut short", fixtures::MapMoveAIFile(two, 47), E_FAIL},
        {"a stored CRC that differs",
         fixtures::MapMoveAIFile({Cmd(1, {}, {}, {}, {}, {}, {}, {}, 0x1234)}), HR_DAMAGED_DATA},
        {"routine number 0", fixtures::MapMoveAIFile({Cmd(1), Cmd(0)}), E_INVALIDARG},
        {"1001 records in a routine", fixtures::MapMoveAIFile(over), E_FAIL},
        {"another tag", wrongTag, HR_DAMAGED_DATA},
        {"a header without records", fixtures::MapMoveAIFile({}), HR_DAMAGED_DATA},
        {"a header cut short", fixtures::Bytes(twoFile.begin(), twoFile.begin() + 10),
         HR_DAMAGED_DATA},
    };
    // Two records take 48 bytes, so the sizes run from 47 down to 25: the first record is whole
    // each time and the second is partial.
    for (std::size_t cut = 1; cut < 24; ++cut)
        cases.push_back(
            {"every cut of the last record", fixtures::MapMoveAIFile(two, 48 - cut), E_FAIL});
    CMapMoveAIFrame& frame = MapMoveAIFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good program goes in first, so an empty frame afterwards shows that the failed load
        // dropped the old routines. In the case of routine number 0 it also shows that the valid
        // routine 1 ahead of it was not kept.
        ASSERT_EQ(Program(two), S_OK);
        Install(c.file);
        EXPECT_EQ(frame.Load(kMapMoveAIArchive, kMapMoveAIMember), c.expected);
        EXPECT_EQ(frame.CountRoutines(), 0u);
        EXPECT_STREQ(frame.GetFileName(), "???");
    }
    EXPECT_EQ(Program(full), S_OK) << "1000 records fill a routine";
    EXPECT_EQ(frame.FindRoutine(3)->GetCount(), 1000u);
    EXPECT_TRUE(Failed(frame.Load(kMapMoveAIArchive, "missing.bin")));
    EXPECT_EQ(frame.Load(nullptr, kMapMoveAIMember), E_INVALIDARG);
    EXPECT_EQ(SetupEnemyAI(kMapMoveAIArchive, nullptr), E_INVALIDARG);
}

TEST_F(MapMoveAITest, FrameOperationsCheckTheirArguments) {
    CMapMoveAIFrame& frame = MapMoveAIFrame();
    // A null table is refused when its count is not zero; null with 0 is the cleared state that
    // ResetAIState asks for.
    EXPECT_EQ(frame.SetProc(nullptr, 1, nullptr, 0, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(frame.AddRoutine(0), E_INVALIDARG);
    CMapMoveAIRoutine* routine = nullptr;
    ASSERT_EQ(frame.AddRoutine(4, &routine), S_OK);
    EXPECT_EQ(frame.AddRoutine(4), HR_OBJECT_ALREADY_EXISTS);
    EXPECT_EQ(frame.AddCommand(routine, nullptr), E_INVALIDARG);
    SMapMoveAICommand badCondition;
    // The index is one past the last condition. AddCommand accepts it, since the frame has no
    // table yet, and the error surfaces when Execute reaches the command with the tables in place.
    badCondition.conditionIndex = kMapMoveAIConditions;
    ASSERT_EQ(frame.AddCommand(routine, &badCondition), S_OK);
    EXPECT_EQ(frame.Execute(4, &unit), HR_NOT_READY) << "no apply procedure yet";
    ASSERT_EQ(frame.SetProc(MapMoveAIConditionTable(), kMapMoveAIConditions,
                            MapMoveAIDestinationTable(), kMapMoveAIDestinations,
                            MapMoveAIRouteTable(), kMapMoveAIRoutes, MapMoveAIApplyProc),
              S_OK);
    EXPECT_EQ(frame.Execute(5, &unit), HR_NOT_FOUND);
    EXPECT_EQ(frame.Execute(4, &unit), E_FAIL) << "a condition past the table";
    EXPECT_EQ(IsArrowCheck(1, 1, 5, nullptr), E_FAIL);
    EXPECT_EQ(MapMoveAIApplyProc(nullptr, nullptr, 0, nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains("dwRoutineID    : 4"));
    // No file was loaded here, the routine having been added by hand, so the report shows the
    // placeholder name.
    EXPECT_TRUE(capture_.Contains("pFileName      : ???"));
}

TEST_F(MapMoveAITest, AUnitThatCannotPayItsPlaceStays) {
    ASSERT_EQ(Program({Cmd(1, {}, {}, kToTarget, {}, kByStep)}), S_OK);
    unit.moveAI = 1;
    unit.places[kDestination] = map[2];
    // Leaving start takes its 1000 IP: 999 is one short and 1000 is just enough. The same limit
    // holds for moveAI 0, which otherwise moves at random.
    unit.ip = 999;
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), nullptr);
    unit.ip = 1000;
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), map[1]);
    unit.moveAI = 0;
    unit.ip = 999;
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), nullptr) << "not even at random";
    EXPECT_EQ(SLGEnemyMoveLogic(nullptr), nullptr);
}

TEST_F(MapMoveAITest, TheFirstCommandWhoseConditionHoldsDecides) {
    // The order of the records is their priority. While the wait count is 0 the first command of
    // routine 1 does not hold, so the second sends the unit to the nearest place of the player's
    // side, which is ally at 1 step rather than fort at 2.
    ASSERT_EQ(Program({Cmd(1, kWaitCount, 2, kToTarget, {}, kByStep),
                       Cmd(1, {}, {}, kToPlayerPlace, {}, kByStep), Cmd(2, kWaitCount, 1)}),
              S_OK);
    unit.moveAI = 1;
    unit.places[kDestination] = map[4];
    // The friend base next door is strictly nearer than the player's fort.
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), map[3]);
    EXPECT_EQ(unit.places[kNext], map[3]) << "a destination is remembered as the next place";
    // Now the first command holds and heads for camp, which is 2 steps away through mid as well as
    // through ally.
    unit.waitCount = 2;
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), map[1]) << "a tie by steps goes to the lower link slot";

    unit.moveAI = 2;
    unit.waitCount = 0;
    // Set beforehand, so that the null below proves the decision clears it even when it finds no
    // command.
    SLGCtrl().moveTargetPlace = map[2];
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), nullptr) << "no command applies";
    EXPECT_EQ(SLGCtrl().moveTargetPlace, nullptr);
}

TEST_F(MapMoveAITest, DestinationsAndRoutes) {
    // Routine n: one command with destination n - 1 and route 2 (IP).
    std::vector<MapMoveAIRow> rows;
    // Routine 0 is refused, so numbers start at 1, and the calls below add 1 to a destination
    // index to get its routine. The destination parameter 1 means party 1, stored in party[0].
    for (std::uint16_t d = 0; d < kMapMoveAIDestinations; ++d)
        rows.push_back(Cmd(static_cast<std::uint16_t>(d + 1), {}, {}, d, 1, kByIP));
    rows.push_back(Cmd(20, {}, {}, kToEnemyPlace, {}, kByStep));
    rows.push_back(Cmd(21, {}, {}, kToPlayerUnit, 8));
    ASSERT_EQ(Program(rows), S_OK);
    SLGUnitCtrl().party[0] = &party;
    Stand(party, map[2]);
    party.roles[0] = Chara(10, 100, 30);
    const auto decide = [&](int routine) {
        unit.moveAI = routine;
        return SLGEnemyMoveLogic(&unit);
    };
    // A command that keeps the unit where it is returns the current place, not nullptr. Null
    // stands for a decision without a result, as when IP is short, no command applies or the party
    // number is wrong.
    EXPECT_EQ(decide(1), map[0]) << "wait stays";
    // By IP the fort costs 1500 through mid, against 500 + 1000 + 1500 = 3000 through ally, camp
    // and mid. The party is the sole player unit on the map, so the near and low level
    // destinations lead the same way.
    EXPECT_EQ(decide(kToPlayerUnit + 1), map[1]) << "party 1 at the fort";
    EXPECT_EQ(decide(kToNearUnit + 1), map[1]);
    EXPECT_EQ(decide(kToLowLevel + 1), map[1]);
    EXPECT_EQ(decide(8), map[0]) << "reservation";
    // By IP the way to camp through ally (500) beats mid's (1500); by steps
    // the tie goes to the lower link slot.
    unit.places[kDestination] = map[4];
    EXPECT_EQ(decide(kToTarget + 1), map[3]);
    EXPECT_EQ(decide(20), map[1]);
    Stand(unit, map[4]);
    EXPECT_EQ(decide(kToTarget + 1), map[4]) << "already at the target";
    EXPECT_EQ(decide(20), map[4]) << "on its own alliance's base: no enemy place";
    EXPECT_EQ(decide(21), nullptr) << "party 8 does not exist";
    EXPECT_TRUE(capture_.Contains(text::Cp932("指定されたユニット番号が不正です。")));
}

TEST_F(MapMoveAITest, NegativeNextSwitchesTheAIAndRunsItAtOnce) {
    // Routine 1 by itself would keep the unit on start, so a result of map[1] has to come from
    // routine 3 within the same call. The -3 is stored in moveAI as 3.
    ASSERT_EQ(Program({Cmd(1, {}, {}, kToTarget, {}, kStay, {}, -3),
                       Cmd(3, {}, {}, kToTarget, {}, kByStep)}),
              S_OK);
    unit.moveAI = 1;
    unit.places[kDestination] = map[2];
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), map[1]);
    EXPECT_EQ(unit.moveAI, 3);
}

TEST_F(MapMoveAITest, ARoutineEnteredTwiceInADecisionIsACycleAndTheUnitStays) {
    const auto step = [](std::uint16_t routine, std::int16_t next) {
        return Cmd(routine, {}, {}, kToTarget, {}, kByStep, {}, next);
    };
    unit.places[kDestination] = map[2];
    // The first program goes 1, 2, 1. The second goes 1, 2, 3 and then takes the -2, which enters
    // routine 2 again, so a switch of AI does not start the cycle check afresh.
    for (const std::vector<MapMoveAIRow>& rows :
         {std::vector<MapMoveAIRow>{step(1, 2), step(2, 1)},
          std::vector<MapMoveAIRow>{step(1, 2), step(2, 3), step(3, -2)}}) {
        capture_.Clear();
        ASSERT_EQ(Program(rows), S_OK);
        unit.moveAI = 1;
        EXPECT_EQ(SLGEnemyMoveLogic(&unit), nullptr);
        EXPECT_TRUE(capture_.Contains(text::Cp932("移動ＡＩルーチンの循環を検出しました。")));
    }
    // This is the -2 of the second program: the switch remains in moveAI although the decision
    // ended without a move.
    EXPECT_EQ(unit.moveAI, 2);

    // A chain longer than the limit is given up rather than recursing on.
    std::vector<MapMoveAIRow> chain;
    // Routines 1 to 401 are all different, so it is the length of the chain and not a cycle that
    // ends this decision.
    for (std::uint16_t r = 1; r <= 400; ++r)
        chain.push_back(step(r, static_cast<std::int16_t>(r + 1)));
    chain.push_back(step(401, 0));
    ASSERT_EQ(Program(chain), S_OK);
    unit.moveAI = 1;
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), nullptr);
    // Routine 100 still names 101 as its next, so the shortened chain needs that routine as its
    // end. A chain of 101 is run through, which puts the limit above 100 and below 401.
    chain.resize(100);
    chain.push_back(step(101, 0));
    ASSERT_EQ(Program(chain), S_OK);
    EXPECT_EQ(SLGEnemyMoveLogic(&unit), map[1]);
}

TEST_F(MapMoveAITest, AnUnknownAIIsClearedAndTheUnitMovesAtRandom) {
    ASSERT_EQ(Program({Cmd(1)}), S_OK);
    CopyName(unit.name, "%s%n");
    unit.moveAI = 9;
    CSLGPlace* const moved = SLGEnemyMoveLogic(&unit);
    EXPECT_EQ(unit.moveAI, 0);
    EXPECT_TRUE(moved == nullptr || moved == map[1] || moved == map[3]);
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("ユニット \"%s%n\" に指定されたＡＩ \"9\" は存在しません。")))
        << "the name is text, never a format";
    // With two open neighbours a unit stays one time in three.
    int stays = 0;
    // The AI is 0 by now, so each call goes straight to the random choice. With a chance of one
    // third, 3000 draws have a standard deviation of about 26, and the margin of 120 is more than
    // four of those.
    for (int i = 0; i < 3000; ++i)
        stays += SLGEnemyMoveLogic(&unit) == nullptr ? 1 : 0;
    EXPECT_NEAR(stays, 1000, 120);
}

TEST_F(MapMoveAITest, ConditionsOnHpMembersAndNeighbours) {
    const MapMoveConditionProc* conditions = MapMoveAIConditionTable();
    struct Case {
        int condition;
        std::vector<int> hps;  // of 100, -1: a character without maximum HP
        std::uint32_t param;
        HRESULT expected;
    };
    // A character without maximum HP adds 0 to the average but still counts as a member: {100, -1}
    // gives 50, which is not below 50, while {99, -1} is. Condition 11 leaves out members at 0 HP,
    // so {0, 40, 10} counts 2, and a parameter of 4 is more than the three slots can hold.
    const Case cases[] = {
        {kAverageHpBelow, {49}, 50, S_OK},
        {kAverageHpBelow, {50}, 50, S_FALSE},
        {kAverageHpBelow, {100, -1}, 50, S_FALSE},
        {kAverageHpBelow, {99, -1}, 50, S_OK},
        {kAverageHpBelow, {}, 50, S_FALSE},
        {2, {50}, 50, S_OK},  // at or below
        {3, {50}, 50, S_OK},  // at exactly
        {3, {51}, 50, S_FALSE},
        {4, {50}, 50, S_OK},      // at or above
        {5, {50}, 50, S_FALSE},   // above
        {6, {80, 40}, 50, S_OK},  // a member below
        {6, {80, 60}, 50, S_FALSE},
        {11, {0, 40, 10}, 2, S_OK},
        {11, {0, 40, 10}, 3, S_FALSE},
        {11, {40}, 4, E_INVALIDARG},
        {15, {10}, 50, S_FALSE},  // not on a base
        {kAlways, {}, 0, S_OK},
        {kWaitCount, {}, 0, S_OK},
        {kWaitCount, {}, 1, S_FALSE},
        {14, {}, 0, S_OK},  // away from its origin, on no base
        {kAdjoins, {}, 0, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "condition " << c.condition << " param " << c.param);
        // Every slot is written for every case, with null where the case has no member, so nobody
        // is left over from the case before.
        for (int r = 0; r < 3; ++r)
            unit.roles[r] = r < static_cast<int>(c.hps.size())
                                ? (c.hps[r] < 0 ? Chara(50, 0) : Chara(c.hps[r]))
                                : nullptr;
        EXPECT_EQ(conditions[c.condition](c.param, &unit, nullptr, nullptr), c.expected);
    }
    unit.roles[0] = unit.roles[1] = unit.roles[2] = nullptr;
    Stand(party, map[1]);
    EXPECT_EQ(conditions[kAdjoins](0, &unit, nullptr, nullptr), S_OK) << "a player unit next door";
    unit.stateFlags |= 1u << 8;
    EXPECT_EQ(conditions[kAdjoins](0, &unit, nullptr, nullptr), S_FALSE)
        << "bit 8 looks for enemy units";
    unit.places[kOrigin] = map[0];
    EXPECT_EQ(conditions[14](0, &unit, nullptr, nullptr), S_FALSE) << "on its origin";
    // Each entry refuses a null unit, even kAlways, which looks at nothing else in the cases
    // above.
    for (int c = 0; c < kMapMoveAIConditions; ++c)
        EXPECT_EQ(conditions[c](0, nullptr, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace talvenia::game::slg
