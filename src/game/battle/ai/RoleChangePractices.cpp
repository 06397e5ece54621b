// The 33 practices: each proposes a free member of the own side for one
// role (and the skill column he would use), or leaves the role open.
#include <climits>
#include <optional>

#include "game/battle/ai/RoleChangeAI.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

using lib::ReportErrorHr;
using lib::ReportFailedCall;

namespace {

// The arguments of one practice call, bundled so that the handlers can share one signature. It
// holds references to the decision and context, so it must not outlive the dispatch that builds
// it.
struct SPractice {
    RoleDecision& d;
    std::int32_t role;
    std::int32_t value;
    RoleChangeContext& context;
};

using PracticeHandler = HRESULT (*)(SPractice& p, std::uint16_t kind);
// A skill's measure for a best-of kind; none when the skill does not count.
using SkillMeasure = std::optional<std::int64_t> (*)(const CSkillInfo& k, std::uint16_t kind);

CFlowChar* Member(const RoleChangeContext& context, std::int32_t candidate) {
    return SideMember(context.own, candidate);
}

// The nonzero maximum HP required here is what lets ByHp divide by it without a test of its own.
bool Eligible(const SPractice& p, std::int32_t candidate) {
    const CFlowChar* f = Member(p.context, candidate);
    return p.d.IsFree(candidate) && f != nullptr && f->IsPresent() && f->MaxHp() != 0 &&
           f->Hp() > 0;
}

// The last usable column of the role over all three.
std::int32_t LastUsable(const SPractice& p, std::int32_t candidate, std::int32_t role) {
    // A negative result means that no column is usable.
    return ChooseSkill(p.context, kOwnSide, role, Member(p.context, candidate), true);
}

// The only way the handlers write to the decision. A skill of -1 records the candidate without
// naming a column.
HRESULT Assign(SPractice& p, std::int32_t candidate, std::int32_t skill) {
    if (const HRESULT hr = p.d.AssignRole(p.role, candidate, skill); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// A single side decides the role with its one character; the kinds differ
// only in the column recorded.
HRESULT Single(SPractice& p, std::uint16_t kind, SkillMeasure measure, bool higher,
               std::int64_t start);

HRESULT OwnPosition(SPractice& p, std::uint16_t) {
    // A single side is assigned even if no usable column is found; the column is then negative.
    if (p.context.own.single)
        return Assign(p, p.role, LastUsable(p, p.role, p.role));
    // The role's own position, then the practice order after it.
    std::int32_t position = p.role;
    // Starts at the role's own position and moves on until a free, living member with a usable
    // skill turns up. Three tries cover the three positions, and a negative position ends the walk
    // early. If nobody fits, S_OK is returned and the role stays open.
    for (int tries = 0; tries < 3 && position >= 0; ++tries) {
        const CFlowChar* f = Member(p.context, position);
        if (p.d.IsFree(position) && f != nullptr && f->Hp() > 0)
            if (const std::int32_t skill = LastUsable(p, position, position); skill >= 0)
                return Assign(p, position, skill);
        position = p.d.NextInPracticeOrder(position);
    }
    return S_OK;
}

// The candidate standing in the role's position: an empty position has
// none and leaves the role to the closing step.
HRESULT KeepOwn(SPractice& p, std::uint16_t) {
    // Relies on the candidates that the condition step filled in for this record. Neither HP nor a
    // usable skill is asked for here.
    const std::int32_t own = p.d.candidates[p.role];
    if (p.context.own.single || p.d.IsFree(own))
        return Assign(p, own, -1);
    return S_OK;
}

// Kinds 2 to 7 measure the character: the eligible candidate with the
// best HP (2, 3) or the first past a threshold (4 to 7).
HRESULT ByHp(SPractice& p, std::uint16_t kind) {
    const bool any = AnySkillMode(p.context);
    if (p.context.own.single) {
        const CFlowChar* f = Member(p.context, p.role);
        // Kind 2 alone records no column when the single character is missing or has no HP; the
        // other kinds look for a usable one regardless.
        const bool dead = kind == 2 && (f == nullptr || f->Hp() <= 0);
        return Assign(p, p.role, dead ? -1 : LastUsable(p, p.role, p.role));
    }
    // The start value loses to any real HP: kind 3 looks for less than INT_MAX, kind 2 for more
    // than 0. The comparisons are strict, so equal HP keeps the lower candidate.
    std::int64_t best = kind == 3 ? INT_MAX : 0;
    std::int32_t chosen = -1;
    std::int32_t chosenSkill = -1;
    for (std::int32_t c = 0; c < 3; ++c) {
        if (!Eligible(p, c))
            continue;
        const CFlowChar* f = Member(p.context, c);
        const std::int32_t skill =
            ChooseSkill(p.context, kOwnSide, p.role, Member(p.context, c), any);
        // HP alone is not enough: a candidate without a skill for the role is passed over, even
        // with the best HP.
        if (skill < 0)
            continue;
        const std::int64_t hp = f->Hp();
        // Rounded down, so 299 of 300 HP is 99 percent and misses a kind 4 threshold of 100.
        const std::int64_t percent = hp * 100 / f->MaxHp();
        bool take = false;
        switch (kind) {
            case 2:
                take = hp > best;
                break;
            case 3:
                take = hp < best;
                break;
            case 4:
                take = percent >= p.value;
                break;
            case 5:
                take = percent <= p.value;
                break;
            case 6:
                take = hp >= p.value;
                break;
            default:
                take = hp <= p.value;
                break;
        }
        if (!take)
            continue;
        chosen = c;
        chosenSkill = skill;
        // Threshold kinds take the first match, not the best. For kind 4 with value 50 and
        // candidates at 40, 50 and 90 percent, candidate 1 is chosen.
        if (kind >= 4)
            break;
        best = hp;
    }
    return chosen >= 0 ? Assign(p, chosen, chosenSkill) : S_OK;
}

std::optional<std::int64_t> Cost(const CSkillInfo& k, std::uint16_t) {
    return k.GetCost();
}
std::optional<std::int64_t> Material(const CSkillInfo& k, std::uint16_t) {
    return k.GetMaterial();
}
std::optional<std::int64_t> Force(const CSkillInfo& k, std::uint16_t) {
    return k.GetForce();
}
std::optional<std::int64_t> TargetLevel(const CSkillInfo& k, std::uint16_t) {
    return k.GetTargetLevel();
}
// First-with kinds: a match measures 1 against a start of 0.
std::optional<std::int64_t> Match(bool matches) {
    // As 1 beats 0 but not another 1, the first matching skill wins and later matches change
    // nothing.
    return matches ? std::optional<std::int64_t>(1) : std::nullopt;
}
std::optional<std::int64_t> HasAttribute(const CSkillInfo& k, std::uint16_t kind) {
    // Kinds 14 to 18 ask for attributes 1 to 5: kind 16 gives 16 - 13 = 3.
    return Match(k.GetAttribute() == kind - 13);
}
std::optional<std::int64_t> SetUpWithAttribute(const CSkillInfo& k, std::uint16_t kind) {
    // Kinds 19 to 23 ask for attributes 1 to 5 again, this time only on skills that set something
    // up.
    return Match(k.TestFlag(kSkillSetUp) != 0 && k.GetAttribute() == kind - 18);
}
std::optional<std::int64_t> Protects(const CSkillInfo& k, std::uint16_t kind) {
    // Kinds 24 to 28 test the bits 0x40 to 0x400, the same ones as condition predicates 10 to 14;
    // kind 26 tests 0x100.
    return Match(k.TestFlag(0x40u << (kind - 24)) != 0);
}
std::optional<std::int64_t> Several(const CSkillInfo& k, std::uint16_t) {
    // 0x12000 is 0x10000 and 0x2000 together, the same test as HitsSeveral in the conditions.
    return Match((static_cast<std::uint32_t>(k.GetEnemyTarget()) & 0x12000u) != 0);
}

// The best column of one candidate by the measure, from the running best;
// ties keep the lower column.
std::int32_t BestColumn(const SPractice& p, std::int32_t candidate, std::uint16_t kind,
                        SkillMeasure measure, bool higher, std::int64_t& best, bool any) {
    CFlowChar* f = Member(p.context, candidate);
    if (f == nullptr || !f->IsPresent())
        return -1;
    std::int32_t chosen = -1;
    auto consider = [&](std::int32_t column) {
        const CSkillInfo* k = CanUseSkill(&p.context, f, kOwnSide, p.role, false, column);
        if (k == nullptr)
            return;
        const std::optional<std::int64_t> m = measure(*k, kind);
        // best is the caller's running best and carries over between candidates, so a returned
        // column means that this candidate beat all earlier ones. If candidate 0 has costs 3, 5, 5
        // and candidate 1 has 5, the highest-cost kind keeps candidate 0 with column 1.
        if (m && (higher ? *m > best : *m < best)) {
            best = *m;
            chosen = column;
        }
    };
    // Outside any-skill mode only the column already selected for the role is measured, and a
    // character with none selected cannot win.
    if (any) {
        for (std::int32_t column = 0; column < 3; ++column)
            consider(column);
    } else if (const std::int32_t column = f->Chara()->GetSelectedColumn(p.role); column >= 0) {
        consider(column);
    }
    return chosen;
}

HRESULT BestOf(SPractice& p, std::uint16_t kind, SkillMeasure measure, bool higher,
               std::int64_t start) {
    if (p.context.own.single)
        return Single(p, kind, measure, higher, start);
    const bool any = AnySkillMode(p.context);
    // The start is a bar that has to be passed: with a start of 0 and higher wanted, a skill
    // measuring 0 does not count, and the role may stay open.
    std::int64_t best = start;
    std::int32_t chosen = -1;
    std::int32_t chosenSkill = -1;
    for (std::int32_t c = 0; c < 3; ++c) {
        if (!Eligible(p, c))
            continue;
        if (const std::int32_t column = BestColumn(p, c, kind, measure, higher, best, any);
            column >= 0) {
            chosen = c;
            // Outside any-skill mode the winner keeps his selected column, so -1 is recorded in
            // place of a number.
            chosenSkill = any ? column : -1;
        }
    }
    return chosen >= 0 ? Assign(p, chosen, chosenSkill) : S_OK;
}

HRESULT Single(SPractice& p, std::uint16_t kind, SkillMeasure measure, bool higher,
               std::int64_t start) {
    std::int64_t best = start;
    // Looks at all three columns whatever the skill mode, and assigns the role even when nothing
    // passed the start; the column is then -1.
    return Assign(p, p.role, BestColumn(p, p.role, kind, measure, higher, best, true));
}

HRESULT SkillNumber(SPractice& p, std::uint16_t) {
    // The value counts skills from 1, so 3 means column 2. The check-only branch of the dispatcher
    // applies the same range.
    if (p.value < 1 || p.value > 3)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const std::int32_t column = p.value - 1;
    if (p.context.own.single) {
        CFlowChar* f = Member(p.context, p.role);
        // A single side needs only a skill in that cell; CanUseSkill is not asked, unlike for the
        // candidates below.
        const CSkillRef* cell =
            f != nullptr && f->IsPresent() ? f->Chara()->GetBeastCell(p.role, column) : nullptr;
        return Assign(p, p.role, cell != nullptr && cell->GetSkill() != nullptr ? column : -1);
    }
    const bool any = AnySkillMode(p.context);
    for (std::int32_t c = 0; c < 3; ++c) {
        if (!Eligible(p, c))
            continue;
        CFlowChar* f = Member(p.context, c);
        // When the mode does not allow any skill, the numbered one must already be the candidate's
        // selected column.
        if (!any && f->Chara()->GetSelectedColumn(p.role) != column)
            continue;
        if (CanUseSkill(&p.context, f, kOwnSide, p.role, false, column) != nullptr)
            return Assign(p, c, any ? column : -1);
    }
    return S_OK;
}

// Fixes measure, direction and start at compile time, so that each variant has the plain handler
// signature the table needs.
template <SkillMeasure M, bool Higher, std::int64_t Start>
HRESULT Measured(SPractice& p, std::uint16_t kind) {
    return BestOf(p, kind, M, Higher, Start);
}

// Starts for the kinds where 0 would be a wrong bar: target level begins at kMin, so that zero or
// negative levels can still win.
constexpr std::int64_t kMax = INT_MAX;
constexpr std::int64_t kMin = INT_MIN;

// By kind 0 to 32.
constexpr PracticeHandler RoleChangePracticeTable[kPracticeKinds] = {
    &OwnPosition,
    &KeepOwn,
    &ByHp,
    &ByHp,
    &ByHp,
    &ByHp,
    &ByHp,
    &ByHp,
    &Measured<&Cost, true, 0>,
    &Measured<&Cost, false, kMax>,
    &Measured<&Material, true, 0>,
    &Measured<&Material, false, kMax>,
    &Measured<&Force, true, 0>,
    &Measured<&Force, false, kMax>,
    &Measured<&HasAttribute, true, 0>,
    &Measured<&HasAttribute, true, 0>,
    &Measured<&HasAttribute, true, 0>,
    &Measured<&HasAttribute, true, 0>,
    &Measured<&HasAttribute, true, 0>,
    &Measured<&SetUpWithAttribute, true, 0>,
    &Measured<&SetUpWithAttribute, true, 0>,
    &Measured<&SetUpWithAttribute, true, 0>,
    &Measured<&SetUpWithAttribute, true, 0>,
    &Measured<&SetUpWithAttribute, true, 0>,
    &Measured<&Protects, true, 0>,
    &Measured<&Protects, true, 0>,
    &Measured<&Protects, true, 0>,
    &Measured<&Protects, true, 0>,
    &Measured<&Protects, true, 0>,
    &Measured<&TargetLevel, true, kMin>,
    &Measured<&TargetLevel, false, kMax>,
    &Measured<&Several, true, 0>,
    &SkillNumber,
};

}  // namespace

HRESULT RoleChangeDispatchPractice(RoleDecision& decision, std::int32_t role, std::uint16_t kind,
                                   std::int32_t value, RoleChangeContext& context, bool checkOnly,
                                   const RoleChangeRunInfo*) {
    // Guards the table index below. The entries are placed by kind, and several handlers compute
    // with the kind itself, so reordering the table changes what they test.
    if (kind >= kPracticeKinds)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Checking leaves the decision untouched. Kind 32 is the one kind whose value is tested here;
    // the others accept any value.
    if (checkOnly)
        return kind == 32 && (value < 1 || value > 3) ? ReportErrorHr(SRCLOC, E_INVALIDARG) : S_OK;
    SPractice p{decision, role, value, context};
    // Success does not mean that the role was filled: a handler that finds nobody also returns
    // S_OK and leaves the decision as it was.
    const HRESULT hr = RoleChangePracticeTable[kind](p, kind);
    if (Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        // The first-with and target-level kinds go on as if nothing was decided.
        return kind >= 14 && kind <= 31 ? S_OK : hr;
    }
    return hr;
}

}  // namespace talvenia::game::battle
