// One battle turn of two full sides (three members each with a skill in
// every row, seeded by the battle party builder), turn limit 99, the
// role-change AI deciding both sides' orders between turns, no
// presentation. No library does this work: the time per turn is printed
// against its aim of 0.1 ms on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixtures/BattlePartyBuilder.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "fixtures/VoskWriter.h"
#include "game/battle/ai/RoleChangeAI.h"
#include "game/battle/logic/Timingflow.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::battle {

namespace {

// Builds two full sides from generated tables and times the battle flow turn by turn. SBattleWorld
// writes the archives to a temporary folder, points the data folder there, loads the skill set and
// fills two units with characters it owns. BM_BattleTurn keeps one such world for the process and
// hands its units to a flow local to the call, so the world has to stand before the flow is built.
// Each iteration runs the phases in a fixed order and ends with both sides' role changes; the
// building of a new battle is left out of the time.
constexpr std::uint8_t kLimit = 99;

struct SBattleWorld {
    SBattleWorld() {
        folder = std::filesystem::temp_directory_path() /
                 ("talvenia-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        fixtures::BattlePartyBuilder builder(7);
        std::vector<fixtures::Bytes> skills;
        for (const fixtures::SkillRow& row : builder.Skills(18))
            skills.push_back(fixtures::SkillRecord(row));
        fixtures::RoleChangeRow rule;
        rule.practices[0] = {0, 2, 0};
        rule.practices[1] = {1, 3, 0};
        rule.practices[2] = {2, 0, 0};
        const fixtures::Bytes table = fixtures::RoleChangeAIFile({rule});
        const auto write = [&](const char* name, const std::vector<fixtures::VoskMember>& members) {
            fixtures::WriteFileBytes((folder / name).string(),
                                     fixtures::BuildVoskArchive(members).bytes);
        };
        write(kInfoArchive,
              {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord({})})}});
        write(kSkillArchive, {{"set0", fixtures::GameTable(skills)}});
        write(kRoleChangeArchive, {{kRoleChangeOffence, table}, {kRoleChangeDefence, table}});
        // The archives are on disk before this line and the skill load comes after it, as that
        // load is given a member's name and no folder. path::string() ends without a slash here,
        // so one is added.
        lib::SetHdDataFolder((folder.string() + "/").c_str());
        (void)SkillSet(0).LoadTableFromArchive("set0", 0);
        for (slg::CSLGUnit& unit : units)
            Fill(unit, builder.Party(true));
    }
    ~SBattleWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void Fill(slg::CSLGUnit& unit, const fixtures::BattlePartySpec& spec) {
        for (std::size_t r = 0; r < spec.members.size(); ++r) {
            auto c = std::make_unique<slg::CSLGCharacter>();
            c->SetMaxHpBase(1000000);  // nobody falls: every turn is a full one
            c->SetHp(1000000);
            c->SetMana(spec.members[r].mana);
            c->SetAttack(100);
            c->SetDefence(100);
            c->SetIntellect(100);
            c->SetResistance(100);
            (void)TUtilityGodBreastData(*c->GetBeastInfoAddress(), 1);
            // Ids of zero or below are passed over, so a member may get fewer skills than its list
            // has entries.
            for (const std::int32_t id : spec.members[r].skills)
                if (id > 0)
                    (void)c->GetBeastInfoAddress()->AddSkill(id);
            (void)unit.SetChara(c.get(), static_cast<int>(r));
            // The unit was handed a raw pointer; ownership goes here. Growth of the vector moves
            // the unique_ptrs and not the characters, so earlier pointers stay good.
            members.push_back(std::move(c));
        }
        unit.tableValueA = 1;
    }
    // Presents the battle from one side's view: the caller swaps own and other between the two
    // calls of a turn. The routine is that of the deciding side, and each call asks the flow for
    // its own run count.
    static void ChangeRoles(SFlowSide& own, SFlowSide& other, CTimingflow& flow, bool offence) {
        RoleChangeContext context;
        context.turn = flow.TurnIndex();
        context.turnLimit = flow.TurnLimit();
        context.runCount = flow.NextRoleChangeRun();
        context.routineId = own.aiRoutine;
        context.own = MakeRoleChangeSide(own);
        context.opponent = MakeRoleChangeSide(other);
        (void)RunRoleChangeTable(context, offence);
    }

    std::filesystem::path folder;
    std::vector<std::unique_ptr<slg::CSLGCharacter>> members;
    // Declared after members, so the units are destroyed before the characters they were given.
    slg::CSLGUnit units[2];
};

void BM_BattleTurn(benchmark::State& state) {
    static SBattleWorld* world = new SBattleWorld;  // lives for the run
    CTimingflow flow;
    SParamBattleX params;
    params.turnLimit = kLimit;
    std::int64_t turns = 0;
    for (auto _ : state) {
        // Turns 0, 99, 198 and so on begin a new battle. The count starts at 0 in each call, so
        // the new flow is built before its first phase runs.
        if (turns % kLimit == 0) {
            state.PauseTiming();
            flow.Build(params, &world->units[0], &world->units[1]);
            flow.RunBattleStart();
            state.ResumeTiming();
        }
        flow.RunStartTurn();
        flow.RunAttack();
        flow.RunAfter();
        flow.RunSupport();
        flow.RunAfter();
        flow.RunEndTurn();
        (void)flow.ExchangeSides();
        flow.NextTurnBookkeeping();
        // These come after the exchange and the bookkeeping, so Offence() and Defence() are read
        // as the flow stands for the next turn.
        SBattleWorld::ChangeRoles(flow.Offence(), flow.Defence(), flow, true);
        SBattleWorld::ChangeRoles(flow.Defence(), flow.Offence(), flow, false);
        benchmark::DoNotOptimize(flow.Entries());
        ++turns;
    }
    // An iteration is one turn: its CPU time against the aim.
    state.SetLabel("aim: 100 us a turn");
}
// One thread, since a second would run a flow of its own over the same two units of the shared
// world.
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond)->Threads(1);

}  // namespace

}  // namespace talvenia::game::battle
