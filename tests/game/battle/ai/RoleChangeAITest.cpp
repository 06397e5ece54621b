// The role-change AI on sides built in memory: the table loader, the
// record loop, the conditions, the practices, the closing fill and the
// battle's role-change step.
#include <array>

#include "game/battle/logic/BattleFixture.h"
// The fixture brings in the test framework first.
#include "engine/task/TaskTestSupport.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "game/battle/ai/RoleChangeAI.h"
#include "game/battle/ai/RoleChangeConditions.h"
#include "game/battle/logic/Battle.h"

namespace talvenia::game::battle {

namespace {

using fixtures::RoleChangeAct;
using fixtures::RoleChangeRow;
using Order = std::array<std::int32_t, 3>;

// Highest cost: every test skill costs 0, so nobody is taken.
constexpr RoleChangeAct Nobody(std::uint16_t role) {
    // The fields are role, practice kind and value, so this is a kind 8 practice for the given
    // role that decides nothing and leaves that role to the closing fill.
    return {role, 8, 0};
}

// Slot order matters: practices are tried from slot 0 up, and when two name the same role the
// first that decides wins. Routine and conditions keep the row's defaults, which match routine 1
// and hold.
RoleChangeRow Practices(RoleChangeAct a, RoleChangeAct b, RoleChangeAct c) {
    RoleChangeRow row;
    row.practices[0] = a;
    row.practices[1] = b;
    row.practices[2] = c;
    return row;
}

// Holds one battle flow and the AI context made from it. A test calls Context first, then Run or
// Condition, which work on the stored context_. The AI's answers come back through the two static
// recorders into orders_ and skills_.
class RoleChangeAITest : public BattleFixture {
protected:
    // The AI's side is unit B; its opponent one character with an attack.
    RoleChangeContext& Context(std::vector<slg::CSLGCharacter*> own) {
        // Context does not clear orders_ or skills_, so a test that runs the AI more than once
        // clears them itself.
        SParamBattleX params;
        // The flow is built before the sides below are made from it. A vector of one member makes
        // a single side, while three entries with a null among them still make an ordinary side
        // with an empty position.
        flow_.Build(params, Unit({Member(100, 100, {kAttack, 0, 0})}), Unit(std::move(own), true));
        // Starting from a fresh context also drops the turn, so a test sets the turn after calling
        // Context.
        context_ = RoleChangeContext();
        context_.routineId = 1;
        context_.own = MakeRoleChangeSide(flow_.Defence());
        context_.opponent = MakeRoleChangeSide(flow_.Offence());
        // The callbacks are plain function pointers; the fixture travels as the data pointer and
        // the static recorders cast it back.
        context_.newOrder = &RecordOrder;
        context_.newOrderData = this;
        context_.newSkill = &RecordSkill;
        context_.newSkillData = this;
        return context_;
    }
    // Both tables go into one archive. By default the defence entry is there but has no bytes,
    // since these tests load the offence entry.
    void WriteTable(const fixtures::Bytes& offence, const fixtures::Bytes& defence = {}) {
        fixtures::WriteFileBytes(dir_.File(kRoleChangeArchive),
                                 fixtures::BuildVoskArchive(
                                     {{kRoleChangeOffence, offence}, {kRoleChangeDefence, defence}})
                                     .bytes);
        // A rewritten archive is read afresh.
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
    }
    // Loads the rows into a fresh AI and executes it on context_, which must have been filled by
    // Context. An applied record reorders context_.own, so a second run starts from the order the
    // first one left.
    HRESULT Run(const std::vector<RoleChangeRow>& rows) {
        WriteTable(fixtures::RoleChangeAIFile(rows));
        CRoleChangeAI ai;
        EXPECT_EQ(ai.Load(kRoleChangeArchive, kRoleChangeOffence), S_OK);
        return ai.Execute(&context_);
    }
    // Evaluates one condition against a fresh decision with check-only off: S_OK means it holds,
    // S_FALSE that it does not, and other results are refusals.
    HRESULT Condition(std::uint16_t kind, std::uint16_t predicate, std::int32_t value) {
        RoleDecision decision;
        return RoleChangeEvalCondition(&decision, kind, predicate, value, context_, false, nullptr);
    }
    static HRESULT RecordOrder(std::int32_t a, std::int32_t b, std::int32_t c, void* data) {
        static_cast<RoleChangeAITest*>(data)->orders_.push_back({a, b, c});
        return S_OK;
    }
    static HRESULT RecordSkill(std::int32_t role, std::int32_t column, void* data) {
        static_cast<RoleChangeAITest*>(data)->skills_.push_back({role, column});
        return S_OK;
    }

    CTimingflow flow_;
    RoleChangeContext context_;
    // One entry for each order the AI tells. Entry r is the old position of the member who takes
    // role r, so {2, 0, 1} puts the member of position 2 into role 0.
    std::vector<Order> orders_;
    // Pairs of role and skill column, told for a single side in place of a new order.
    std::vector<std::pair<std::int32_t, std::int32_t>> skills_;
};

TEST_F(RoleChangeAITest, TheLoaderRefusesDamagedTables) {
    RoleChangeRow bad;
    bad.crc = 0x1234;
    // The record itself is well formed; its routine number 0 is what gets refused, as a bad
    // argument and not as damaged data.
    RoleChangeRow routine0;
    routine0.routine = 0;
    const struct Case {
        const char* name;
        fixtures::Bytes file;
        HRESULT hr;
    } cases[] = {
        {"only the header", fixtures::RoleChangeAIFile({}), HR_DAMAGED_DATA},
        {"a stray byte", fixtures::RoleChangeAIFile({RoleChangeRow()}, 45), E_FAIL},
        {"a wrong CRC after a good record", fixtures::RoleChangeAIFile({RoleChangeRow(), bad}),
         HR_DAMAGED_DATA},
        {"another tag", fixtures::RoleChangeAIFile({RoleChangeRow()}, std::nullopt, 0x49414358u),
         HR_DAMAGED_DATA},
        {"routine 0", fixtures::RoleChangeAIFile({routine0}), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTable(c.file);
        CRoleChangeAI ai;
        EXPECT_EQ(ai.Load(kRoleChangeArchive, kRoleChangeOffence), c.hr);
        // This also covers the file whose first record is good: one bad record discards the
        // records read before it.
        EXPECT_EQ(ai.FindRoutine(1), nullptr) << "the registry is left empty";
        EXPECT_EQ(ai.FileName(), "???");
        // The context asks for routine 1, so with an empty registry Execute must answer
        // HR_NOT_FOUND and not succeed quietly.
        Context({Member(50, 100, {kAttack, 0, 0}), Member(60, 100, {kAttack, 0, 0})});
        EXPECT_EQ(ai.Execute(&context_), HR_NOT_FOUND);
    }
    CRoleChangeAI ai;
    EXPECT_EQ(ai.Load(nullptr, kRoleChangeOffence), E_INVALIDARG);
}

TEST_F(RoleChangeAITest, RoutinesKeepTheirRecordsInFileOrder) {
    std::vector<RoleChangeRow> rows(4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows 0, 1 and 3 belong to routine 1 and row 2 to routine 7, so routine 1's records are
        // not adjacent in the file.
        rows[i].routine = i == 2 ? 7 : 1;
        // The value serves as a marker of the row's place in the file; nothing here is executed.
        // Routine 1 must therefore read back 0, 1, 3.
        rows[i].conditions[0].value = static_cast<std::uint32_t>(i);
    }
    WriteTable(fixtures::RoleChangeAIFile(rows));
    CRoleChangeAI ai;
    ASSERT_EQ(ai.Load(kRoleChangeArchive, kRoleChangeOffence), S_OK);
    EXPECT_EQ(ai.FileName(), kRoleChangeArchive);
    const CRoleChangeAIRoutine* one = ai.FindRoutine(1);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->GetRecordCount(), 3u);
    EXPECT_EQ(one->GetRecord(0)->conditionValue[0], 0);
    EXPECT_EQ(one->GetRecord(1)->conditionValue[0], 1);
    EXPECT_EQ(one->GetRecord(2)->conditionValue[0], 3);
    // An index equal to the record count gives null.
    EXPECT_EQ(one->GetRecord(3), nullptr);
    ASSERT_NE(ai.FindRoutine(7), nullptr);
    EXPECT_EQ(ai.FindRoutine(7)->GetRecordCount(), 1u);
}

// One record applied to a side of three (or two) members; the new order
// the battle is told.
TEST_F(RoleChangeAITest, ThePracticesDecideTheNewOrder) {
    // The closing fill gives open roles, lowest first, the positions left, lowest first. With HP
    // 50, 60, 90, kind 2 takes position 2 for role 0, then 0 and 1 fill roles 1 and 2: {2, 0, 1}.
    // With 80, 0, 40, kind 3 takes position 2 for role 0, kind 1 holds position 1 in role 1, and
    // position 0 fills role 2: {2, 1, 0}. If kind 1 could hold an empty position, the last case
    // would also end as {2, 1, 0}.
    const struct Case {
        const char* name;
        std::array<std::int32_t, 3> hp;        // 0 at the start: defeated; -1: no member
        std::array<std::int32_t, 3> supports;  // 1: the member has a recovery
        std::array<std::int32_t, 3> attacks;   // the member's attack skill
        RoleChangeRow row;
        Order order;
    } cases[] = {
        {"position 2 into role 0",
         {50, 60, 90},
         {},
         {kAttack, kAttack, kAttack},
         Practices({0, 2, 0}, Nobody(1), Nobody(2)),
         {2, 0, 1}},
        {"nothing decided",
         {50, 60, 90},
         {},
         {kAttack, kAttack, kAttack},
         Practices(Nobody(0), Nobody(1), Nobody(2)),
         {0, 1, 2}},
        {"equal HP keeps the lower position",
         {50, 90, 90},
         {},
         {kAttack, kAttack, kAttack},
         Practices({0, 2, 0}, Nobody(1), Nobody(2)),
         {1, 0, 2}},
        {"lowest HP skips the defeated, kind 1 keeps him",
         {80, 0, 40},
         {},
         {kAttack, kAttack, kAttack},
         Practices({0, 3, 0}, {1, 1, 0}, Nobody(2)),
         {2, 1, 0}},
        {"kind 0 walks the practice order",
         {50, 60, 90},
         {0, 0, 1},
         {kAttack, kAttack, kAttack},
         Practices({1, 0, 0}, Nobody(2), Nobody(0)),
         {0, 2, 1}},
        {"the first of attribute 1",
         {50, 60, 90},
         {},
         {kAttack, kWhiteAttack, kWhiteAttack},
         Practices({0, 14, 0}, Nobody(1), Nobody(2)),
         {1, 0, 2}},
        {"a threshold of HP at most 55",
         {80, 50, 40},
         {},
         {kAttack, kAttack, kAttack},
         Practices({0, 7, 55}, Nobody(1), Nobody(2)),
         {1, 0, 2}},
        {"the same role twice: the first that decides",
         {50, 60, 90},
         {},
         {kAttack, kAttack, kAttack},
         Practices(Nobody(0), {0, 2, 0}, {0, 3, 0}),
         {2, 0, 1}},
        {"an empty position takes what is left",
         {50, -1, 90},
         {},
         {kAttack, kAttack, kAttack},
         Practices({0, 2, 0}, Nobody(1), Nobody(2)),
         {2, 0, 1}},
        {"kind 1 on an empty position leaves the role to the closing fill",
         {50, -1, 90},
         {},
         {kAttack, kAttack, kAttack},
         Practices({0, 2, 0}, {1, 1, 0}, Nobody(2)),
         {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<slg::CSLGCharacter*> own;
        // A negative HP becomes a null entry, not a missing one, so the side keeps three
        // positions.
        for (std::size_t i = 0; i < 3; ++i)
            own.push_back(c.hp[i] < 0 ? nullptr
                                      : Member(c.hp[i], 100,
                                               {c.attacks[i], 0, c.supports[i] != 0 ? kHeal : 0}));
        Context(own);
        orders_.clear();
        ASSERT_EQ(Run({c.row}), S_OK);
        ASSERT_EQ(orders_.size(), 1u);
        EXPECT_EQ(orders_[0], c.order);
        EXPECT_TRUE(skills_.empty()) << "an ordinary side only changes its order";
        // The recorder stores the order without applying it, so the flow's side still stands in
        // the old order and can be compared with the context's reordered members.
        const SFlowSide& side = flow_.Defence();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(context_.own.members[r], side.members[c.order[static_cast<std::size_t>(r)]]);
    }
}

TEST_F(RoleChangeAITest, OnlyTheFirstRecordWhoseConditionsHoldApplies) {
    Context({Member(50, 100, {kAttack, 0, 0}), Member(60, 100, {kAttack, 0, 0}),
             Member(90, 100, {kAttack, 0, 0})});
    // At turn 3 the first record's limit of 2 fails and the second record's minimum of 3 holds.
    context_.turn = 3;
    RoleChangeRow early = Practices({0, 2, 0}, Nobody(1), Nobody(2));
    early.conditions[0] = {11, 44, 2};  // turn index at most 2
    RoleChangeRow later = Practices({0, 3, 0}, Nobody(1), Nobody(2));
    later.conditions[1] = {11, 43, 3};  // at least 3
    // Its default conditions would hold, and it would give {2, 0, 1}. The expected {0, 1, 2} comes
    // from the second record, whose kind 3 puts the lowest HP, 50 at position 0, into role 0.
    RoleChangeRow never = Practices({0, 2, 0}, Nobody(1), Nobody(2));
    ASSERT_EQ(Run({early, later, never}), S_OK);
    EXPECT_EQ(orders_, std::vector<Order>({{0, 1, 2}}));

    // The second condition is evaluated even when the first has failed.
    orders_.clear();
    RoleChangeRow broken = early;
    broken.conditions[1] = {13, 0, 0};
    // The error ends the run: the second record would hold at this turn, yet it is not reached and
    // no order is told.
    EXPECT_EQ(Run({broken, later}), E_NOINTERFACE);
    EXPECT_TRUE(orders_.empty());

    orders_.clear();
    // A routine without a matching record is a normal outcome, not a failure.
    EXPECT_EQ(Run({early}), S_OK);
    EXPECT_TRUE(orders_.empty()) << "no record applied";
}

TEST_F(RoleChangeAITest, AMemberWhoMayNotChangeRolesBlocksTheRun) {
    Context({Member(50, 100, {kAttack, 0, 0}), Member(60, 100, {kAttack, 0, 0}),
             Member(90, 100, {kAttack, 0, 0})});
    SEffect pinned;
    pinned.flags = statusbit::kNoRoleChange;
    pinned.duration = kLasting;
    // The effect goes on the flow's own copy of the member, so it has to follow Context, which
    // builds the flow. Without it the practice below would give {2, 0, 1}; one pinned member is
    // enough to stop the whole change.
    flow_.Defence().members[1]->Status()->AddEffect(pinned);
    EXPECT_EQ(Run({Practices({0, 2, 0}, Nobody(1), Nobody(2))}), S_OK);
    EXPECT_TRUE(orders_.empty());
}

TEST_F(RoleChangeAITest, ASingleSideKeepsItsOrderAndReselectsSkills) {
    slg::CSLGCharacter* alone = Member(40, 100, {kAttack, 0, 0});
    // The second attack lands in column 1 beside kAttack in column 0. It is added before Context
    // so that the flow is built with both.
    ASSERT_EQ(alone->GetBeastInfoAddress()->AddSkill(kWeak), S_OK);
    Context({alone});
    // Kind 0: the last usable attack (column 1); kind 4 decides role 1
    // whatever the HP, with no defence skill to select (-1).
    ASSERT_EQ(Run({Practices({0, 0, 0}, {1, 4, 90}, {2, 1, 0})}), S_OK);
    EXPECT_TRUE(orders_.empty());
    // One entry is expected: role 0 moves to column 1, while roles 1 and 2 tell nothing.
    EXPECT_EQ(skills_, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}}));
}

TEST_F(RoleChangeAITest, RolesLeftUndecidedAreReported) {
    Context({Member(50, 100, {kAttack, 0, 0}), Member(60, 100, {kAttack, 0, 0})});
    RoleDecision d;
    d.candidates[0] = 0;
    d.candidates[1] = 0;  // a candidate twice: no free one remains
    // Position 0 already fills role 0, so the repeated candidate cannot fill role 1, and the check
    // must fail rather than give one member two roles.
    d.member[0] = 0;
    EXPECT_EQ(RoleChangeCheckUndecided(&d, context_, nullptr), E_FAIL);
    EXPECT_TRUE(Logged("未決状態のキャラクターが残ってしまいました。"));
    EXPECT_TRUE(orders_.empty());
    // Without a decision there is nothing to check, and that counts as success.
    EXPECT_EQ(RoleChangeCheckUndecided(nullptr, context_, nullptr), S_OK);
}

TEST_F(RoleChangeAITest, PracticeKindsOutOfRangeFail) {
    Context({Member(50, 100, {kAttack, 0, 0}), Member(60, 100, {kAttack, 0, 0})});
    RoleDecision d;
    EXPECT_EQ(RoleChangeDispatchPractice(d, 0, 33, 0, context_, false, nullptr), E_INVALIDARG);
    // For kind 32 the values 0 and 4 are out of range, and the check-only form must refuse them
    // just as the full form does.
    for (const std::int32_t v : {0, 4})
        for (const bool checkOnly : {false, true})
            EXPECT_EQ(RoleChangeDispatchPractice(d, 0, 32, v, context_, checkOnly, nullptr),
                      E_INVALIDARG);
    EXPECT_EQ(RoleChangeDispatchPractice(d, 0, 32, 1, context_, true, nullptr), S_OK);
    // Roles run from 0 to 2, so role 3 is refused even though its practice kind is valid.
    RoleChangeRow badRole = Practices({3, 1, 0}, Nobody(1), Nobody(2));
    EXPECT_EQ(Run({badRole}), E_INVALIDARG);
}

TEST_F(RoleChangeAITest, ConditionsByKindAndPredicate) {
    Context({Member(50, 100, {kWhiteAttack, 0, kHeal}), Member(0, 100, {kAttack, 0, 0}),
             Member(90, 100, {kAttack, 0, 0})});
    // The turn counter holds up to 99, so this is the last turn on which its predicates are
    // evaluated.
    context_.turn = 99;
    // Kinds 1 to 3 name the own members 0 to 2, kind 9 the own side, kind 11 the turn counter. A
    // predicate past 46 is a bad argument; one in range that does not suit its subject gives
    // E_NOINTERFACE: 39 holds for the side with value 2, because members 0 and 2 stand, but is
    // refused for member 0.
    const struct Case {
        const char* name;
        std::uint16_t kind;
        std::uint16_t predicate;
        std::int32_t value;
        HRESULT hr;
    } cases[] = {
        {"kind 0 holds whatever it names", 0, 99, 7, S_OK},
        {"an unknown kind", 13, 0, 0, E_NOINTERFACE},
        {"a predicate past 46", 1, 47, 0, E_INVALIDARG},
        {"a side predicate of a person", 1, 39, 1, E_NOINTERFACE},
        {"a counter predicate of a side", 9, 42, 1, E_NOINTERFACE},
        {"a person predicate of a counter", 11, 27, 1, E_NOINTERFACE},
        {"turn 99 is counted", 11, 42, 99, S_OK},
        {"attribute 1 of member 0", 1, 17, 0, S_OK},
        {"attribute 2 of member 0", 1, 18, 0, S_FALSE},
        {"the dead member's skill", 2, 27, 0, S_FALSE},
        {"the dead member is down", 2, 38, 0, S_OK},
        {"the living member is not", 3, 38, 0, S_FALSE},
        {"two of the side stand", 9, 39, 2, S_OK},
        {"someone of the side stands", 9, 37, 0, S_OK},
        {"nobody has a set-up object", 4, 37, 0, S_FALSE},
        {"HP 90 percent", 3, 31, 90, S_OK},
        {"the opponent's single attacks", 5, 8, 0, S_FALSE},
        {"hits several targets in role 0", 1, 35, 1, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Condition(c.kind, c.predicate, c.value), c.hr);
    }
    // The check-only form only validates.
    EXPECT_EQ(RoleChangeEvalCondition(nullptr, 2, 27, 0, context_, true, nullptr), S_OK);
    // Check-only still matches the predicate to its kind, without a decision to work on. Predicate
    // 27 on the dead member passes this form although evaluating it above gave S_FALSE.
    EXPECT_EQ(RoleChangeEvalCondition(nullptr, 2, 39, 0, context_, true, nullptr), E_NOINTERFACE);
    EXPECT_TRUE(Logged("指定された実行条件は無効です。"));
    // From turn 100 on the counter no longer holds, nor calls its predicate.
    context_.turn = 100;
    // Predicate 47 would give E_INVALIDARG if it were looked at; S_FALSE shows that the turn limit
    // is tested first.
    EXPECT_EQ(Condition(11, 47, 0), S_FALSE);
    EXPECT_EQ(Condition(11, 42, 100), S_FALSE);
}

TEST_F(RoleChangeAITest, TheTwoAttributeRowsAgree) {
    // Each member is tested in the role of his own position.
    Context({Member(50, 100, {kWhiteAttack, 0, 0}), Member(60, 100, {kAttack, kGuard, 0})});
    // Two rows that were false throughout would agree as well, so the matches are counted:
    // predicate 17 for the white attack and 18 for the guard, whose attribute is 2.
    int held = 0;
    for (std::uint16_t a = 0; a < 5; ++a)
        for (std::uint16_t member = 1; member <= 2; ++member) {
            const HRESULT first = Condition(member, static_cast<std::uint16_t>(17 + a), 0);
            EXPECT_EQ(first, Condition(member, static_cast<std::uint16_t>(22 + a), 0));
            held += first == S_OK ? 1 : 0;
        }
    EXPECT_EQ(held, 2) << "white for member 0, blue for member 1's guard";
}

TEST_F(RoleChangeAITest, ASingleSideTestsOneCharactersRows) {
    // With one character, kinds 1 to 3 pick his attack, defence and support rows instead of three
    // members. Predicate 8 therefore holds for kind 3, the heal, and not for kind 1, the attack.
    Context({Member(50, 100, {kAttack, kGuard, kHeal})});
    EXPECT_EQ(Condition(3, 8, 0), S_OK) << "member 2: the recovery of role 2";
    EXPECT_EQ(Condition(1, 8, 0), S_FALSE) << "member 0: the attack of role 0";
    EXPECT_EQ(Condition(2, 5, 0), S_OK) << "member 1: the guard's reverse";
}

// The battle's own step: the AI side's table runs between turns and the
// unit follows the new order.
class RoleChangeBattleTest : public RoleChangeAITest {
protected:
    // The runner is set through a free function and would outlast the test, so it is taken out
    // again. The tasks are cleared while the fixture's units still exist.
    void TearDown() override {
        SetRoleChangeAIRunner(nullptr);
        tasks_.controller.Clear();
    }
    engine::tasktest::ControllerFixture tasks_;
};

TEST_F(RoleChangeBattleTest, TheComputerChangesRolesBetweenTurns) {
    ASSERT_EQ(InstallRoleChangeAI(), S_OK);
    WriteTable(fixtures::RoleChangeAIFile({Practices({0, 2, 0}, Nobody(1), Nobody(2))}));
    slg::CSLGCharacter* a = Member(50, 100, {kIdle, 0, 0});
    slg::CSLGCharacter* b = Member(60, 100, {kIdle, 0, 0});
    slg::CSLGCharacter* c = Member(90, 100, {kIdle, 0, 0});
    slg::CSLGUnit* enemy = Unit({a, b, c}, true);
    // Names routine 1, the routine of the row written above.
    enemy->tableValueA = 1;
    SParamBattleX params;
    // The change happens between turns, so the battle needs a second turn to reach it.
    params.turnLimit = 2;
    engine::CTaskInfo* battle = nullptr;
    ASSERT_EQ(CreateBattleTask(&battle, params, Unit({Member(100, 100, {kIdle, 0, 0})}), enemy),
              S_OK);
    std::int32_t result = kBattleRunning;
    // The frame limit turns a battle that gets stuck into a failed expectation instead of an
    // endless loop.
    for (int i = 0; i < 400 && result == kBattleRunning; ++i) {
        (void)tasks_.controller.RunFrame();
        result = GetBattleResult(battle);
    }
    EXPECT_EQ(result, kBattleTurnLimit);
    // The idle attacks hurt nobody, so HP stays 50, 60, 90. Kind 2 puts c into role 0, and a and b
    // fill roles 1 and 2 in their old order.
    EXPECT_EQ(enemy->GetChara(0), c);
    EXPECT_EQ(enemy->GetChara(1), a);
    EXPECT_EQ(enemy->GetChara(2), b);
    EXPECT_FALSE(Logged("The role-change AI is not built yet."));
}

TEST_F(RoleChangeBattleTest, NewOrdersNameTheCurrentPositions) {
    slg::CSLGCharacter* a = Member(50, 100, {kIdle, 0, 0});
    slg::CSLGCharacter* c = Member(90, 100, {kIdle, 0, 0});
    CBattle battle;
    battle.unitA = Unit({Member(100, 100, {kIdle, 0, 0})});
    battle.unitB = Unit({a, nullptr, c}, true);
    battle.presentation = std::make_unique<CNullBattlePresentation>();
    CTimingflow flow;
    // The flow is built from the same two units the battle holds, so the test can check that
    // ApplyOrder moves the flow's side and the unit together.
    flow.Build(battle.params, battle.unitA, battle.unitB);
    battle.flow = &flow;
    // At counts positions from 1 while GetChara counts from 0, so At(1) and GetChara(0) are the
    // same place.
    CFlowChar* first = flow.Defence().At(1);
    // Entry r names the position, as it stands now, whose member moves to r: the empty position 1
    // goes to 0 and a goes from 0 to 1.
    const std::int32_t swap[3] = {1, 0, 2};
    ASSERT_EQ(battle.ApplyOrder(false, swap), S_OK);
    EXPECT_EQ(flow.Defence().At(1), nullptr) << "the empty position moved";
    EXPECT_EQ(flow.Defence().At(2), first);
    EXPECT_EQ(battle.unitB->GetChara(1), a);
    EXPECT_EQ(battle.unitB->GetChara(0), nullptr);
    // If the entries named the starting positions, a second call would leave a at position 1.
    // Because they name current ones, the swap undoes itself.
    ASSERT_EQ(battle.ApplyOrder(false, swap), S_OK);
    EXPECT_EQ(flow.Defence().At(1), first) << "the same swap again puts it back";
    EXPECT_EQ(battle.unitB->GetChara(0), a);
}

}  // namespace

}  // namespace talvenia::game::battle
