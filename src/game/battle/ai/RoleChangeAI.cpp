/*
 * Connects the rule engine of CRoleChangeAIFrame to the battle. RunRoleChangeTable loads the
 * offence or defence table into a fresh CRoleChangeAI, and Execute checks the sides before it runs
 * the routine the context names. When a record has decided, or none has matched, the engine calls
 * RoleChangeCheckUndecided, which fills the open roles, tells the callbacks and reorders the own
 * members in place. CanUseSkill and ChooseSkill supply the skill for a role.
 */
#include "game/battle/ai/RoleChangeAI.h"

#include "game/battle/logic/Timingflow.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

using lib::ReportErrorHr;
using lib::ReportFailedCall;

namespace {

constexpr std::int32_t kTypeSupport = 3;
constexpr std::uint32_t kRevive = 0x80000;

// Fills the fourth place that SetRoutines asks for and does nothing.
HRESULT ReservedRoutine() {
    return S_OK;
}

// The side check: a single side stands in all three roles, another needs
// someone.
bool SideIsSound(const RoleChangeSide& side) {
    int present = 0;
    for (int r = 0; r < 3; ++r)
        present += side.members[r] != nullptr ? 1 : 0;
    // A single side with only its first place filled counts 1 and is refused, while a normal side
    // with one member out of three passes.
    return side.single ? present == 3 : present > 0;
}

}  // namespace

// Copies every slot, not just the three roles, so the target selection also sees the set-up slot.
// The characters themselves are shared, not copied.
SFlowSide AsFlowSide(const RoleChangeSide& side) {
    SFlowSide flow;
    flow.single = side.single;
    for (int slot = 0; slot < kSlots; ++slot)
        flow.members[slot] = side.members[slot];
    return flow;
}

CRoleChangeAI::CRoleChangeAI() {
    (void)SetRoutines(&RoleChangeEvalCondition, &RoleChangeDispatchPractice,
                      &RoleChangeCheckUndecided, &ReservedRoutine);
}

HRESULT CRoleChangeAI::Execute(RoleChangeContext* context) {
    // Both sides are tested before a routine runs, because later steps read the members by role.
    if (context == nullptr || !SideIsSound(context->own) || !SideIsSound(context->opponent))
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // One member under this status keeps the whole side as it stands, and that counts as success.
    // A single side has no order to change and is not held back.
    if (!context->own.single)
        for (int r = 0; r < 3; ++r)
            if (const CFlowChar* f = context->own.members[r];
                f != nullptr && f->HasStatus(statusbit::kNoRoleChange))
                return S_OK;
    if (const HRESULT hr = RunRoutine(context->routineId, *context); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

bool AnySkillMode(const RoleChangeContext& context) {
    return context.own.single || context.allSkills != 0;
}

const RoleChangeSide& SideOf(const RoleChangeContext& context, int side) {
    return side == kOwnSide ? context.own : context.opponent;
}

// On a single side the numbers 0 to 2 all name the one character; higher slots are still looked up
// by their own number. A number out of range gives null.
CFlowChar* SideMember(const RoleChangeSide& side, std::int32_t member) {
    if (member < 0 || member >= kSlots)
        return nullptr;
    return side.single && member < 3 ? side.members[0] : side.members[member];
}

// Runs through the reasons against a skill and returns null at the first that applies. Every test
// reads the present state, so the answer holds only until the battle changes it.
const CSkillInfo* CanUseSkill(const RoleChangeContext* context, CFlowChar* chara, int side,
                              std::int32_t role, bool setUpCheckOff, std::int32_t column) {
    if (context == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        return nullptr;
    }
    if (chara == nullptr || !chara->IsPresent())
        return nullptr;
    const CSkillRef* cell = chara->Chara()->GetBeastCell(role, column);
    const CSkillInfo* skill = cell != nullptr ? cell->GetSkill() : nullptr;
    if (skill == nullptr || skill->GetGlobalId() <= 0)
        return nullptr;
    // Silence blocks support skills up to its own level: silence 2 stops levels 1 and 2 but lets
    // level 3 through.
    if (skill->GetType() == kTypeSupport && chara->Status()->silence >= skill->GetLevel())
        return nullptr;
    // The cost is a percentage of the maximum HP and must leave at least 1 HP. With 250 maximum
    // and 30 percent it is 75, so 75 HP is too few and 76 is enough. The 64-bit product cannot
    // overflow on the way.
    if (skill->GetDamageHp() > 0 &&
        std::int64_t{chara->MaxHp()} * skill->GetDamageHp() / 100 >= chara->Hp())
        return nullptr;
    const RoleChangeSide& own = SideOf(*context, side);
    // In role 2 a set-up skill needs the set-up slot to be empty, unless the caller turns this
    // test off.
    if (!setUpCheckOff && role == 2 && skill->TestFlag(kSkillSetUp) != 0 &&
        own.members[kSetUpSlot] != nullptr)
        return nullptr;
    // Role 1 is accepted without looking for a target; the other roles go on to the target test.
    if (role == 1)
        return skill;
    if (skill->GetEnemyTarget() < 0)
        return nullptr;
    const SFlowSide mine = AsFlowSide(own);
    const SFlowSide other = AsFlowSide(SideOf(*context, 1 - side));
    CFlowChar* targets[kMaxTargets] = {};
    // Only the number of targets matters here; the list itself is dropped.
    return SelectTargets(static_cast<std::uint32_t>(skill->GetEnemyTarget()), mine, other,
                         skill->TestFlag(kRevive) != 0, targets) > 0
               ? skill
               : nullptr;
}

std::int32_t ChooseSkill(const RoleChangeContext& context, int side, std::int32_t role,
                         CFlowChar* chara, bool anySkill, RoleChangeSkillFilter filter) {
    auto usable = [&](std::int32_t column) {
        const CSkillInfo* skill = CanUseSkill(&context, chara, side, role, false, column);
        return skill != nullptr && (filter == nullptr || filter(*skill));
    };
    if (!anySkill) {
        // The character is tested here because the selected column is read from him before
        // CanUseSkill could refuse a null.
        if (chara == nullptr || !chara->IsPresent())
            return -1;
        const std::int32_t column = chara->Chara()->GetSelectedColumn(role);
        return column >= 0 && usable(column) ? column : -1;
    }
    // Later columns overwrite earlier ones: with columns 0 and 1 usable the result is 1. A null
    // character makes every column fail and gives -1.
    std::int32_t chosen = -1;
    for (std::int32_t column = 0; column < 3; ++column)
        if (usable(column))
            chosen = column;
    return chosen;
}

HRESULT RoleChangeCheckUndecided(RoleDecision* decision, RoleChangeContext& context,
                                 const RoleChangeRunInfo*) {
    // No record matched, so the order stays as it is and no callback is called.
    if (decision == nullptr)
        return S_OK;
    RoleDecision& d = *decision;
    const bool any = AnySkillMode(context);
    RoleChangeSide& own = context.own;
    // Counted before the loop, because each AssignRole lowers the count.
    const std::int32_t open = d.CountUndecided();
    for (std::int32_t role = 0, filled = 0; role < 3 && filled < open; ++role) {
        if (d.member[role] != -1)
            continue;
        const std::int32_t candidate = d.FirstFreeCandidate();
        if (candidate == -1)
            continue;
        // The skill may come back as -1; the role is then still given to the candidate, only
        // without a skill.
        const std::int32_t skill =
            ChooseSkill(context, kOwnSide, role, SideMember(own, candidate), any);
        if (const HRESULT hr = d.AssignRole(role, candidate, skill); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
        ++filled;
    }
    if (d.CountUndecided() > 0)
        return lib::ReportHr(E_FAIL, SRCLOC, lib::ReportLevel::Error, "%s",
                             text::Cp932("未決状態のキャラクターが残ってしまいました。"));
    // Skills are announced only when the order callback is set as well, and only in any-skill
    // mode.
    const bool callbacks = context.newOrder != nullptr;
    auto newSkills = [&](bool needMember) -> HRESULT {
        if (!callbacks || !any || context.newSkill == nullptr)
            return S_OK;
        for (std::int32_t role = 0; role < 3; ++role)
            if (d.skill[role] >= 0 && (!needMember || d.member[role] >= 0))
                if (const HRESULT hr = context.newSkill(role, d.skill[role], context.newSkillData);
                    Failed(hr))
                    return ReportFailedCall(SRCLOC, hr);
        return S_OK;
    };
    if (own.single) {
        if (own.members[0] == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        return newSkills(false);
    }
    // order[r] is the old position that moves into role r. Positions nobody claimed go to the
    // roles still at -1, which keeps every member on the side: {2, -1, 0} becomes {2, 1, 0}. The
    // entries index an array of three below, so they must be 0 to 2.
    std::int32_t order[3] = {d.member[0], d.member[1], d.member[2]};
    for (std::int32_t position = 0; position < 3; ++position) {
        bool used = false;
        for (std::int32_t m : d.member)
            used = used || m == position;
        for (std::int32_t r = 0; r < 3 && !used; ++r)
            if (order[r] == -1) {
                order[r] = position;
                used = true;
            }
    }
    // The callbacks come before the members move, so if one fails the side keeps its old order.
    if (callbacks)
        if (const HRESULT hr = context.newOrder(order[0], order[1], order[2], context.newOrderData);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = newSkills(true); Failed(hr))
        return hr;
    // The copy is needed because the places are overwritten one by one. With order {2, 1, 0} the
    // members A, B, C become C, B, A.
    CFlowChar* before[3] = {own.members[0], own.members[1], own.members[2]};
    for (std::int32_t r = 0; r < 3; ++r)
        own.members[r] = before[order[r]];
    return S_OK;
}

// The table is read anew on each call. After a failed load it is empty, so a run that gets as far
// as the lookup ends with HR_NOT_FOUND.
HRESULT RunRoleChangeTable(RoleChangeContext& context, bool offensive) {
    CRoleChangeAI ai;
    // Failures have reported themselves; the battle goes on without them.
    (void)ai.Load(kRoleChangeArchive, offensive ? kRoleChangeOffence : kRoleChangeDefence);
    return ai.Execute(&context);
}

HRESULT InstallRoleChangeAI() {
    SetRoleChangeAIRunner(&RunRoleChangeTable);
    return S_OK;
}

}  // namespace talvenia::game::battle
