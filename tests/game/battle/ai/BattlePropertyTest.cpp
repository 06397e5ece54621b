// Seeded random battles run frame by frame with the role-change AI on the
// computer's side: whatever the parties, HP and mana stay in bounds after
// every step, the battle ends with a result the story knows, and a seed
// plays the same battle twice.
#include <gtest/gtest.h>

#include <string>

#include "engine/task/TaskTestSupport.h"
#include "fixtures/BattlePartyBuilder.h"
#include "fixtures/QuietPartyWindow.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/battle/ai/RoleChangeAI.h"
#include "game/battle/logic/Battle.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::game::battle {

namespace {

// These lists sit at namespace scope because the presentation factory is a plain function pointer
// and has no fixture to reach. Fight clears them before each battle and reads them once it is
// over.
std::vector<SPlayedSection> g_played;
// Chants whose actor holds neither the phase's timing nor one that acts
// inside another action (interrupt, defence).
std::vector<std::string> g_outOfPhase;

// Section 7 is played twice in a turn and maps to the same timing both times. A section without a
// case of its own, such as the closing 6, counts as the end timing.
std::int32_t SectionTiming(std::int32_t section) {
    switch (section) {
        case 0:
            return kTimingStart;
        case 8:
            return kTimingStartTurn;
        case 1:
            return kTimingAttack;
        case 7:
            return kTimingAfter;
        case 3:
            return kTimingSupport;
        case 5:
            return kTimingEndTurn;
        default:
            return kTimingEnd;
    }
}

// Unit A's members, to tell which side attacks; each turn change checked
// against the one before: the sides changed places exactly when the flow
// said so, which is exactly when nobody's attack is disabled, and the
// battle's own note of where the player stands followed.
std::vector<const CCharaInfo*> g_unitA;
std::vector<std::string> g_badExchanges;
// Unlike the lists, these two totals are not cleared by Fight: they run over all the seeds of a
// test, which zeroes them itself.
int g_exchanges = 0;
int g_holds = 0;

// Sides are told apart by pointer identity: one source that is also a member of unit A settles it.
// Null members are skipped, or an empty slot would match an absent member. A side without storage
// yields false.
bool OffenceIsUnitA(CTimingflow& flow) {
    const SFlowSideStorage* storage = flow.Offence().storage;
    for (int slot = 0; storage != nullptr && slot < kSlots; ++slot)
        for (const CCharaInfo* c : g_unitA)
            if (c != nullptr && storage->sources[slot] == c)
                return true;
    return false;
}

// Both sides are searched, so the answer doesn't depend on whether the sides have already changed
// places when it is asked.
bool AnyAttackDisabled(CTimingflow& flow) {
    for (SFlowSide* side : {&flow.Offence(), &flow.Defence()})
        for (const CFlowChar* f : side->members)
            if (f != nullptr && f->HasStatus(statusbit::kAttackDisabled))
                return true;
    return false;
}

// Records like its base and checks as it goes. Each override calls the base first, so the record
// is complete even when a check returns early. Problems are only noted here and asserted by Fight
// after the battle.
class CTimingCheck final : public CRecordingPresentation {
public:
    explicit CTimingCheck(engine::CTaskInfo* battle)
        : CRecordingPresentation(&g_played), battle_(battle) {}
    // Notes who attacks before any exchange; SidesExchanged compares against this note.
    void PrepareTurn() override {
        CRecordingPresentation::PrepareTurn();
        if (CBattle* work = Flowing(); work != nullptr)
            offenceWasA_ = OffenceIsUnitA(*work->flow);
    }
    void SidesExchanged(bool exchanged) override {
        CRecordingPresentation::SidesExchanged(exchanged);
        CBattle* work = Flowing();
        if (work == nullptr)
            return;
        const std::string turn = "turn " + std::to_string(work->flow->TurnNumber()) + ": ";
        // With unit A attacking at PrepareTurn and unit B now, the two answers differ, so the
        // sides moved and the flow must have said true.
        const bool moved = OffenceIsUnitA(*work->flow) != offenceWasA_;
        if (moved != exchanged)
            g_badExchanges.push_back(turn + "said " + std::to_string(exchanged));
        // Exactly one of the two may hold, so equal values are the failure: an exchange despite a
        // disabled attack, or a hold without one.
        if (exchanged == AnyAttackDisabled(*work->flow))
            g_badExchanges.push_back(turn + "against the attack-disabled status");
        // Unit A is the player's party, as Fight builds the other one with the enemy flag.
        if (work->playerIsOffence != OffenceIsUnitA(*work->flow))
            g_badExchanges.push_back(turn + "the player's side lost");
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // chosen global.
        ++(exchanged ? g_exchanges : g_holds);
    }
    void Play(std::int32_t section, const SActionEntry* entries, std::int32_t count) override {
        CRecordingPresentation::Play(section, entries, count);
        CBattle* work = nullptr;
        if (Failed(engine::GetTaskWork(battle_, &work)) || work->flow == nullptr)
            return;
        const std::int32_t timing = SectionTiming(section);
        for (std::int32_t i = 0; i < count; ++i) {
            const SActionEntry& e = entries[i];
            // A position is only meaningful within a side, so the entry's offence flag has to pick
            // the side before the lookup.
            SFlowSide& side = e.offence != 0 ? work->flow->Offence() : work->flow->Defence();
            const CFlowChar* actor = side.At(e.position);
            if (e.kind != kEntryChant || actor == nullptr)
                continue;
            if (actor->timing != timing && actor->timing != kTimingInterrupt &&
                actor->timing != kTimingDefence)
                g_outOfPhase.push_back(std::to_string(section) + "/" +
                                       std::to_string(actor->timing));
        }
    }

private:
    // Null until the battle's work can be had and its flow exists; the callers then skip their
    // check.
    CBattle* Flowing() const {
        CBattle* work = nullptr;
        return Succeeded(engine::GetTaskWork(battle_, &work)) && work->flow != nullptr ? work
                                                                                       : nullptr;
    }

    engine::CTaskInfo* battle_;
    bool offenceWasA_ = true;
};

std::unique_ptr<IBattlePresentation> MakeRecording(const SBattlePresentationArgs& args) {
    return std::make_unique<CTimingCheck>(args.battle);
}

// Battle start, whole turns of start turn, attack, after, support, after
// and end turn, then the battle's end unless a stalemate ended it.
bool TurnsRunInOrder(const std::vector<SPlayedSection>& played) {
    std::vector<std::int32_t> sections;
    for (const SPlayedSection& s : played)
        sections.push_back(s.section);
    // The emptiness test must come first, as front() here and back() below need an element.
    if (sections.empty() || sections.front() != 0)
        return false;
    // From here on, end is one past the last turn section, leaving out a closing 6 if there is
    // one.
    std::size_t end = sections.size();
    if (sections.back() == 6)
        --end;
    static constexpr std::int32_t kTurn[] = {8, 1, 7, 3, 7, 5};
    // The opening section is taken off before dividing. Two turns with a closing section make 14
    // entries: end is 13, and 12 divides by the 6 sections of a turn. A turn cut short leaves a
    // remainder and fails.
    if ((end - 1) % std::size(kTurn) != 0)
        return false;
    // Index 1 meets the first entry of kTurn, and index 7 wraps round to it for the second turn.
    for (std::size_t i = 1; i < end; ++i)
        if (sections[i] != kTurn[(i - 1) % std::size(kTurn)])
            return false;
    return true;
}

void ResetTables() {
    ReleaseGameTables();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

class BattlePropertyTest : public ::testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the unit control is cleared
    // while the units and characters still exist.
    ~BattlePropertyTest() override { slg::SLGUnitCtrl().ClearAll(); }
    // The factory and the runner are set outside the fixture and would otherwise carry over into
    // the next test.
    void TearDown() override {
        SetBattlePresentationFactory(nullptr);
        SetRoleChangeAIRunner(nullptr);
        tasks_.controller.Clear();
    }

    struct SOutcome {
        // Starting as running lets the frame loop begin. A battle that never finishes returns with
        // this value, which the test accepts for no seed.
        std::int32_t result = kBattleRunning;
        std::string log;
    };

    // The skills and tables of a seed, then one battle of its two parties.
    SOutcome Fight(std::uint32_t seed, std::uint8_t limit) {
        // Skills, party A and party B are drawn from this one builder in that order. Changing the
        // order, or adding a draw between them, may change what a given seed plays.
        fixtures::BattlePartyBuilder builder(seed);
        std::vector<fixtures::Bytes> skills;
        for (fixtures::SkillRow row : builder.Skills(12)) {
            // Every other seed's attacks disable the target side's next
            // attacks (the skill flag is the status bit it gives), for the
            // row's own opponent duration.
            if (seed % 2 == 0 && row.type == 1)
                row.flags |= statusbit::kAttackDisabled;
            skills.push_back(fixtures::SkillRecord(row));
        }
        fixtures::RoleChangeRow strongest;
        strongest.practices[0] = {0, 2, 0};
        strongest.practices[1] = {1, 3, 0};
        strongest.practices[2] = {2, 0, 0};
        const fixtures::Bytes table = fixtures::RoleChangeAIFile({strongest});
        fixtures::WriteFileBytes(
            dir_.File(kInfoArchive),
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord({})})}})
                .bytes);
        fixtures::WriteFileBytes(
            dir_.File(kSkillArchive),
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(skills)}}).bytes);
        fixtures::WriteFileBytes(
            dir_.File(kRoleChangeArchive),
            fixtures::BuildVoskArchive({{kRoleChangeOffence, table}, {kRoleChangeDefence, table}})
                .bytes);
        ResetTables();
        // Has to follow ResetTables, which sets the folder itself, and precede the skill load,
        // which reads from the archive written above.
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        EXPECT_EQ(SkillSet(0).LoadTableFromArchive("set0", 0), S_OK);
        SetRoleChangeAIRunner(&RunRoleChangeTable);
        SetBattlePresentationFactory(&MakeRecording);
        g_played.clear();
        g_outOfPhase.clear();

        slg::CSLGUnit* a = Unit(builder.Party());
        // Filled before the battle task exists, since the presentation's checks depend on it.
        // Slots without a character go in as null.
        g_unitA.clear();
        for (int r = 0; r < 3; ++r)
            g_unitA.push_back(a->GetChara(r));
        g_badExchanges.clear();
        slg::CSLGUnit* b = Unit(builder.Party(), true);
        SParamBattleX params;
        params.turnLimit = limit;
        // The task keeps hold of this variable and nulls it when it ends, as checked below, so it
        // must outlive the task.
        engine::CTaskInfo* node = nullptr;
        EXPECT_EQ(CreateBattleTask(&node, params, a, b), S_OK);
        SOutcome out;
        // The frame cap turns a battle that hangs into a failed result instead of an endless test.
        for (int frame = 0; frame < 4000 && out.result == kBattleRunning; ++frame) {
            (void)tasks_.controller.RunFrame();
            CBattle* battle = nullptr;
            if (Succeeded(engine::GetTaskWork(node, &battle)) && battle->flow != nullptr)
                for (SFlowSide* side : {&battle->flow->Offence(), &battle->flow->Defence()})
                    InBounds(*side, frame);
            out.result = GetBattleResult(node);
        }
        EXPECT_TRUE(TurnsRunInOrder(g_played));
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(g_outOfPhase.empty()) << g_outOfPhase.front();
        EXPECT_TRUE(g_badExchanges.empty()) << g_badExchanges.front();
        // An entry of kind 2 at position 0 with target values 30 and 5, in section 1, is logged as
        // "1:2/0,30,5 ". Sections without entries still leave their number, so a difference in
        // phases shows as well.
        for (const SPlayedSection& s : g_played) {
            out.log += std::to_string(s.section) + ":";
            for (const SActionEntry& e : s.entries) {
                out.log += std::to_string(e.kind) + "/" + std::to_string(e.position);
                for (int t = 0; t < e.targetCount; ++t)
                    out.log += "," + std::to_string(e.targets[t].value);
                out.log += " ";
            }
        }
        (void)tasks_.controller.RunFrame();  // the result ended the task
        EXPECT_EQ(node, nullptr);
        slg::SLGUnitCtrl().ClearAll();
        // The defeated enemies the write-back took out were deleted with them.
        for (auto& m : members_) {
            // A character in no unit's slots is already deleted, so its pointer is given up
            // without a second delete. Only addresses are compared, and the search must run before
            // units_ is cleared.
            bool held = false;
            for (const auto& u : units_)
                for (int r = 0; r < 3; ++r)
                    held = held || u->GetChara(r) == m.get();
            if (!held)
                (void)m.release();
        }
        units_.clear();
        members_.clear();
        return out;
    }

    // A separate void function because the ASSERT macros return from the function they stand in,
    // which Fight, returning a value, doesn't allow. A failure ends the check of this side only;
    // the battle runs on.
    static void InBounds(const SFlowSide& side, int frame) {
        for (const CFlowChar* f : side.members) {
            if (f == nullptr || !f->IsPresent())
                continue;
            ASSERT_GE(f->Hp(), 0) << "frame " << frame;
            ASSERT_LE(f->Hp(), f->MaxHp()) << "frame " << frame;
            ASSERT_GE(f->mana, 0) << "frame " << frame;
            ASSERT_LE(f->mana, 99) << "frame " << frame;
        }
    }

    // The unit gets a raw pointer to each character while members_ keeps the ownership. The
    // member's index in the spec is its slot.
    slg::CSLGUnit* Unit(const fixtures::BattlePartySpec& spec, bool enemy = false) {
        auto u = std::make_unique<slg::CSLGUnit>();
        for (std::size_t r = 0; r < spec.members.size(); ++r) {
            const fixtures::BattleMemberSpec& m = spec.members[r];
            auto c = std::make_unique<slg::CSLGCharacter>();
            c->SetMaxHpBase(m.maxHp);
            c->SetHp(m.hp);
            c->SetMana(m.mana);
            // The four stats are the same for everyone, so members differ only in HP, mana and
            // skills.
            c->SetAttack(100);
            c->SetDefence(100);
            c->SetIntellect(100);
            c->SetResistance(100);
            EXPECT_EQ(TUtilityGodBreastData(*c->GetBeastInfoAddress(), 1), S_OK);
            for (const std::int32_t id : m.skills) {
                // Ids of zero or below stand for no skill and are passed over.
                if (id > 0) {
                    EXPECT_EQ(c->GetBeastInfoAddress()->AddSkill(id), S_OK);
                }
            }
            EXPECT_EQ(u->SetChara(c.get(), static_cast<int>(r)), S_OK);
            members_.push_back(std::move(c));
        }
        if (spec.members.size() == 1)
            u->stateFlags |= slg::unitbit::kEnabled;
        if (enemy)
            u->stateFlags |= slg::unitbit::kEnemySide;
        u->tableValueA = spec.aiRoutine;
        units_.push_back(std::move(u));
        // u is empty after the move, so the pointer comes from the vector. It stays valid as the
        // vector grows, because the unit itself lives on the heap.
        return units_.back().get();
    }

    fixtures::ScopedReset reset_{&ResetTables};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    engine::tasktest::ControllerFixture tasks_;
    fixtures::QuietPartyWindow partyWindow_;
    // Declared before units_, so on destruction the units go first, while the characters they
    // point to still exist.
    std::vector<std::unique_ptr<slg::CSLGCharacter>> members_;
    std::vector<std::unique_ptr<slg::CSLGUnit>> units_;
};

TEST_F(BattlePropertyTest, SeededBattlesStayInBoundsAndEndWithAKnownResult) {
    g_exchanges = 0;
    g_holds = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const bool unlimited = seed % 3 == 0;
        // The added 1 keeps the limit from being 0: seed 7 gives 1 turn and seed 5 gives 6. Seeds
        // 3, 6, 9 and 12 play without a limit, and so may not end in a turn limit result.
        const std::uint8_t limit =
            unlimited ? kUnlimitedTurns : static_cast<std::uint8_t>(seed % 7 + 1);
        const SOutcome first = Fight(seed, limit);
        if (unlimited) {
            EXPECT_TRUE(first.result == kBattleVictory || first.result == kBattleDefeat)
                << first.result;
        } else {
            EXPECT_TRUE(first.result == kBattleVictory || first.result == kBattleDefeat ||
                        first.result == kBattleTurnLimit)
                << first.result;
        }
        // The second run rebuilds archives, tables and parties from the seed, so a difference
        // points to state left over from the first run or to an unseeded choice.
        const SOutcome again = Fight(seed, limit);
        EXPECT_EQ(again.result, first.result);
        EXPECT_EQ(again.log, first.log);
    }
    // Without at least one exchange and one hold, the checks in SidesExchanged could pass with one
    // of their two cases never met.
    EXPECT_GT(g_exchanges, 0);
    EXPECT_GT(g_holds, 0) << "no seed disabled an attack: the hold went untried";
}

}  // namespace

}  // namespace talvenia::game::battle
