/*
 * Answers whether one condition of a role-change record holds for the current battle state.
 * RoleChangeEvalCondition refreshes the decision's candidates, turns the kind into a subject (a
 * member, a side or a counter) and passes the predicate on through EvalPredicate. The subjects
 * share one numbering of predicates, each accepting its own part, and the party answers 1 to 38 by
 * asking a Person about its members in turn. S_OK means holds and S_FALSE does not; both are
 * success codes, so the failure tests let them through. A check-only call validates the numbers
 * without evaluating the predicate.
 */
#include "game/battle/ai/RoleChangeConditions.h"

#include <cstdlib>

#include "game/battle/ai/RoleChangeAI.h"
#include "game/battle/logic/Timingflow.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

using lib::ReportErrorHr;
using lib::ReportFailedCall;

namespace {

// Skill flags, tested with TestFlag. kFirstProtection is the lowest of five neighbouring bits,
// 0x40 to 0x400, which predicates 10 to 14 reach by shifting; kSilent at 0x800 lies just past
// them.
constexpr std::uint32_t kAntiVanish = 0x8;
constexpr std::uint32_t kVanish = 0x10;
constexpr std::uint32_t kFirstProtection = 0x40;
constexpr std::uint32_t kSilent = 0x800;
constexpr std::uint32_t kRevive = 0x80000;
// Bits of the word from GetEnemyTarget, a numbering separate from the skill flags above.
// RoleChangePractices.cpp tests kWordBoth and kWordEvery as the literal 0x12000, so a change here
// has to be made there too.
constexpr std::uint32_t kWordOther = 0x1000;
constexpr std::uint32_t kWordEvery = 0x2000;
constexpr std::uint32_t kWordBoth = 0x10000;
// Counters from this on no longer count.
constexpr std::int32_t kCounterEnd = 100;

// S_FALSE passes a Succeeded test, so a caller must compare with S_OK to learn whether the
// condition holds.
HRESULT Holds(bool holds) {
    return holds ? S_OK : S_FALSE;
}

HRESULT NotImplemented() {
    return ReportErrorHr(SRCLOC, E_NOINTERFACE);
}

std::uint32_t Word(const CSkillInfo& k) {
    return static_cast<std::uint32_t>(k.GetEnemyTarget());
}

bool HitsSeveral(const CSkillInfo& k) {
    return (Word(k) & (kWordBoth | kWordEvery)) != 0;
}

bool HitsWhole(const CSkillInfo& k) {
    const std::uint32_t w = Word(k);
    // kWordEvery alone hits several but not the whole: 0x2000 fails here, while 0x3000 and 0x10000
    // pass.
    return (w & kWordBoth) != 0 || ((w & kWordEvery) != 0 && (w & kWordOther) != 0);
}

// The last decimal digit names a role (1 to 3); any other keeps own.
std::int32_t RoleFromValue(std::int32_t value, std::int32_t own) {
    // The remainder is taken before abs, so even the lowest int32 cannot overflow. 12 gives digit
    // 2 and role 1, -3 gives role 2, and 10 gives digit 0 and keeps own.
    const std::int32_t digit = std::abs(value % 10);
    return digit >= 1 && digit <= 3 ? digit - 1 : own;
}

int SideOfTarget(const RoleChangeContext& context, const CFlowChar* target) {
    for (const CFlowChar* f : context.own.members)
        if (f == target)
            return kOwnSide;
    for (const CFlowChar* f : context.opponent.members)
        if (f == target)
            return kOpponentSide;
    // A target found on neither side is reported and then treated as one of the own side, so the
    // caller can go on.
    lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
    return kOwnSide;
}

// Whether the vanish skill k of a member of side would (or would not,
// expectRemoval false) take away a target's skill.
bool VanishTest(const RoleChangeContext& context, int side, const CSkillInfo& k,
                bool expectRemoval) {
    // The sign test comes before Word casts the target to unsigned, where a negative value would
    // look like a set of target bits.
    if (k.TestFlag(kVanish) == 0 || k.GetEnemyTarget() < 0)
        return false;
    const SFlowSide own = AsFlowSide(SideOf(context, side));
    const SFlowSide other = AsFlowSide(SideOf(context, 1 - side));
    CFlowChar* targets[kMaxTargets] = {};
    // The sides are passed as seen by the skill's user: side first, then its opposite, 1 - side.
    const int n = SelectTargets(Word(k), own, other, k.TestFlag(kRevive) != 0, targets);
    for (int i = 0; i < n; ++i) {
        CFlowChar* t = targets[i];
        const std::int32_t role = t->position - 1;
        // Positions count from 1, so role 3 is position 4, the set-up object. It has no skill row
        // of its own and is read from row 2.
        if (role < 0 || role > 3 || !t->IsPresent())
            continue;
        const std::int32_t row = role == 3 ? 2 : role;
        const std::int32_t column = t->Chara()->GetSelectedColumn(row);
        const CSkillRef* cell = column >= 0 ? t->Chara()->GetBeastCell(row, column) : nullptr;
        const CSkillInfo* theirs = cell != nullptr ? cell->GetSkill() : nullptr;
        // A member in role 2 whose selected skill sets something up is passed over, as is a target
        // with no skill to lose.
        if (theirs == nullptr || (theirs->TestFlag(kSkillSetUp) != 0 && role == 2))
            continue;
        if (CanUseSkill(&context, t, SideOfTarget(context, t), row, role == 3, column) == nullptr)
            continue;
        // Removal needs a target level at least the other skill's level and no anti-vanish flag.
        // Level 5 against 5 removes; 4 against 5, or 5 against 5 with the flag, does not. The
        // first target that matches the expectation decides, so with mixed targets both predicate
        // 2 and predicate 3 can hold, and with no testable target neither does.
        if (k.GetTargetLevel() >= theirs->GetLevel()) {
            const bool anti = theirs->TestFlag(kAntiVanish) != 0;
            if (anti != expectRemoval)
                return true;
        } else if (!expectRemoval) {
            return true;
        }
    }
    return false;
}

// The skill test of a Person predicate on the member's selected skill for
// role (members 0 to 2) or the set-up object's for role 2.
template <class Test>
HRESULT PersonSkill(const RoleChangeContext& context, int side, int member, std::int32_t role,
                    Test test) {
    const RoleChangeSide& s = SideOf(context, side);
    // The set-up object is tested on its selected column of row 2 whatever role was asked for, and
    // neither its HP nor allSkills plays a part.
    if (member == kSetUpSlot) {
        CFlowChar* f = s.members[kSetUpSlot];
        if (f == nullptr || !f->IsPresent())
            return S_FALSE;
        const std::int32_t column = f->Chara()->GetSelectedColumn(2);
        const CSkillInfo* k =
            column >= 0 ? CanUseSkill(&context, f, side, 2, true, column) : nullptr;
        return Holds(k != nullptr && test(*k));
    }
    CFlowChar* f = SideMember(s, member);
    if (f == nullptr || !f->IsPresent() || f->Hp() < 1)
        return S_FALSE;
    // With allSkills set, one matching usable column is enough. A test and its opposite can then
    // both hold for the same member, through different columns.
    if (context.allSkills != 0) {
        for (std::int32_t column = 0; column < 3; ++column)
            if (const CSkillInfo* k = CanUseSkill(&context, f, side, role, false, column);
                k != nullptr && test(*k))
                return S_OK;
        return S_FALSE;
    }
    const std::int32_t column = f->Chara()->GetSelectedColumn(role);
    const CSkillInfo* k =
        column >= 0 ? CanUseSkill(&context, f, side, role, false, column) : nullptr;
    return Holds(k != nullptr && test(*k));
}

// The gaps in this numbering belong to the other subjects: 39 to 41 to the party, 42 to 44 to the
// counter.
bool IsPersonPredicate(std::uint32_t index) {
    return index <= 38 || index == 45 || index == 46;
}

}  // namespace

HRESULT CRCAIPracticeCondition_Person::SetSubject(int side, int member) {
    // Both indexes are checked before either is stored, so a refused call leaves the former
    // subject in place.
    if (side < 0 || side > 1 || member < 0 || member > kSetUpSlot)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    side_ = side;
    member_ = member;
    return S_OK;
}

HRESULT CRCAIPracticeCondition_Person::Predicate(std::uint32_t index,
                                                 const RoleChangePredicateArgs& args) {
    if (!IsPersonPredicate(index))
        return NotImplemented();
    // This return comes before the context is read, so a check covers the predicate number but not
    // the value. Index 0 is the empty predicate and holds for any subject.
    if (args.checkOnly || index == 0)
        return S_OK;
    const RoleChangeContext& context = *args.context;
    const std::int32_t v = args.value;
    // A member is judged by the skill for the role matching his own slot; the set-up object counts
    // as role 2.
    const std::int32_t own = member_ == kSetUpSlot ? 2 : member_;
    const RoleChangeSide& s = SideOf(context, side_);
    auto skill = [&](std::int32_t role, auto test) {
        return PersonSkill(context, side_, member_, role, test);
    };
    auto flag = [&](std::uint32_t mask) {
        return skill(own, [mask](const CSkillInfo& k) { return k.TestFlag(mask) != 0; });
    };
    switch (index) {
        case 1:
            // Any nonzero value moves the question from the member's own role to role 2.
            return skill(v != 0 ? 2 : own,
                         [](const CSkillInfo& k) { return k.TestFlag(kVanish) != 0; });
        case 2:
        case 3:
            return skill(own, [&](const CSkillInfo& k) {
                return VanishTest(context, side_, k, index == 2);
            });
        case 4:
            return flag(kAntiVanish);
        case 5:
            return skill(own, [](const CSkillInfo& k) { return k.GetReverseRate() > 0; });
        case 6:
            // Protection colours are looked up on the skill for role 0, whatever the member's own
            // slot.
            return skill(0, [](const CSkillInfo& k) { return k.GetProtectColours() != 0; });
        case 7:
            return flag(kSilent);
        case 8:
            return flag(kSkillHealing);
        case 9:
            return flag(kRevive);
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            // The shift picks one protection bit: index 10 gives 0x40, 12 gives 0x100 and 14 gives
            // 0x400.
            return flag(kFirstProtection << (index - 10));
        case 15:
            return skill(own, [](const CSkillInfo& k) { return k.GetForce() < k.GetMaterial(); });
        case 16:
            return skill(own, [](const CSkillInfo& k) { return k.GetMaterial() < k.GetForce(); });
        case 27:
            return skill(own, [v](const CSkillInfo& k) { return k.GetLevel() >= v; });
        case 28:
            return skill(own, [v](const CSkillInfo& k) { return k.GetLevel() <= v; });
        case 29:
            return skill(own, [v](const CSkillInfo& k) { return k.GetTargetLevel() >= v; });
        case 30:
            return skill(own, [v](const CSkillInfo& k) { return k.GetTargetLevel() <= v; });
        case 31:
        case 32: {
            const CFlowChar* f = member_ == kSetUpSlot ? nullptr : SideMember(s, member_);
            // A missing member or a zero maximum answers no to both 31 and 32, so neither is the
            // plain opposite of the other. The test also keeps the division below from dividing by
            // zero.
            if (f == nullptr || !f->IsPresent() || f->MaxHp() == 0)
                return S_FALSE;
            // Widened to 64 bits before multiplying, and rounded down: 299 of 300 HP is 99
            // percent, so a value of 100 asks for full HP.
            const std::int64_t percent = std::int64_t{f->Hp()} * 100 / f->MaxHp();
            return Holds(index == 31 ? percent >= v : percent <= v);
        }
        case 33:
            // In 33 to 36 the value names the role whose skill is tested, not a threshold. Without
            // a usable skill the negated forms 34 and 36 fail as well.
            return skill(RoleFromValue(v, own), [](const CSkillInfo& k) { return HitsWhole(k); });
        case 34:
            return skill(RoleFromValue(v, own), [](const CSkillInfo& k) { return !HitsWhole(k); });
        case 35:
            return skill(RoleFromValue(v, own), [](const CSkillInfo& k) { return HitsSeveral(k); });
        case 36:
            return skill(RoleFromValue(v, own),
                         [](const CSkillInfo& k) { return !HitsSeveral(k); });
        case 37:
        case 38: {
            bool alive = false;
            if (member_ == kSetUpSlot) {
                // For the set-up object, being in its slot is enough. Unlike the skill tests, 38
                // is the exact opposite of 37, so a missing member counts as not alive.
                alive = s.members[kSetUpSlot] != nullptr;
            } else {
                const CFlowChar* f = SideMember(s, member_);
                alive = f != nullptr && f->IsPresent() && f->Hp() >= 1;
            }
            return Holds(index == 37 ? alive : !alive);
        }
        case 45:
        case 46: {
            const CFlowChar* f = member_ == kSetUpSlot ? nullptr : s.members[member_];
            if (f == nullptr || !f->IsPresent() || f->MaxHp() == 0)
                return S_FALSE;
            // Mana is compared as a raw amount, not as a percentage of anything.
            return Holds(index == 45 ? f->mana >= v : f->mana <= v);
        }
        default: {
            // 17 to 26: attributes 1 to 5, twice.
            const std::int32_t attribute = static_cast<std::int32_t>((index - 17) % 5) + 1;
            return skill(
                own, [attribute](const CSkillInfo& k) { return k.GetAttribute() == attribute; });
        }
    }
}

HRESULT CRCAIPracticeCondition_Party::SetSide(int side) {
    if (side < 0 || side > 1)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    side_ = side;
    return S_OK;
}

HRESULT CRCAIPracticeCondition_Party::Predicate(std::uint32_t index,
                                                const RoleChangePredicateArgs& args) {
    if (index > 41)
        return NotImplemented();
    if (args.checkOnly || index == 0)
        return S_OK;
    if (index <= 38) {
        // Any of members 0 to 2; the set-up object is not tried.
        CRCAIPracticeCondition_Person person;
        // One member who meets the predicate settles it, so 38 holds as soon as any of the three
        // is not alive. A failure stops the search at once.
        for (int member = 0; member < 3; ++member) {
            (void)person.SetSubject(side_, member);
            const HRESULT hr = person.Predicate(index, args);
            if (Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            if (hr == S_OK)
                return S_OK;
        }
        return S_FALSE;
    }
    const RoleChangeSide& s = SideOf(*args.context, side_);
    std::int32_t living = 0;
    // A single side is counted by its first slot alone and yields 1 or 0, so asking it for two or
    // more living members does not hold.
    if (s.single) {
        living = s.members[0] != nullptr && s.members[0]->Hp() > 0 ? 1 : 0;
    } else {
        for (int r = 0; r < 3; ++r)
            living += s.members[r] != nullptr && s.members[r]->Hp() > 0 ? 1 : 0;
    }
    const std::int32_t v = args.value;
    // 39 is equal, 40 at least, 41 at most. With two living and a value of 2 all three hold; with
    // a value of 3 only 41 does.
    return Holds(index == 39 ? living == v : index == 40 ? living >= v : living <= v);
}

HRESULT CRCAIPracticeCondition_Counter::Predicate(std::uint32_t index,
                                                  const RoleChangePredicateArgs& args) {
    if (index != 0 && (index < 42 || index > 44))
        return NotImplemented();
    if (args.checkOnly || index == 0)
        return S_OK;
    const std::int32_t v = args.value;
    return Holds(index == 42 ? count_ == v : index == 43 ? count_ >= v : count_ <= v);
}

HRESULT EvalPredicate(CRCAIPracticeConditionInterface& subject, std::uint32_t index,
                      const RoleChangePredicateArgs& args) {
    // Rejects numbers outside the shared range as an invalid argument; a number in range that the
    // subject does not answer comes back as E_NOINTERFACE instead.
    if (index >= kPredicates)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    const HRESULT hr = subject.Predicate(index, args);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return hr;
}

HRESULT RoleChangeEvalCondition(RoleDecision* decision, std::uint16_t kind, std::uint16_t predicate,
                                std::int32_t value, RoleChangeContext& context, bool checkOnly,
                                const RoleChangeRunInfo* info) {
    // Runs for every kind, 0 included, because the KeepOwn practice reads these candidates later.
    // An empty slot becomes -1, while a single side offers all three positions.
    if (decision != nullptr)
        for (int p = 0; p < 3; ++p)
            decision->candidates[p] =
                context.own.single || context.own.members[p] != nullptr ? p : -1;
    const RoleChangePredicateArgs args{decision, value, &context, checkOnly, info};
    HRESULT hr = S_OK;
    if (kind == 0) {
        return S_OK;
    } else if (kind >= 1 && kind <= 8) {
        CRCAIPracticeCondition_Person person;
        // Kinds 1 to 4 are the own side's slots 0 to 3 and 5 to 8 the opponent's: kind 6 gives (6
        // - 1) % 4 = 1, the opponent's slot 1.
        hr = person.SetSubject(kind <= 4 ? kOwnSide : kOpponentSide, (kind - 1) % 4);
        if (Succeeded(hr))
            hr = EvalPredicate(person, predicate, args);
    } else if (kind == 9 || kind == 10) {
        CRCAIPracticeCondition_Party party;
        hr = party.SetSide(kind == 9 ? kOwnSide : kOpponentSide);
        if (Succeeded(hr))
            hr = EvalPredicate(party, predicate, args);
    } else if (kind == 11 || kind == 12) {
        const std::int32_t count = kind == 11 ? context.turn : context.runCount;
        // From 100 on the condition does not hold whatever the predicate, the empty one and "at
        // least" included; 99 is still compared.
        if (count >= kCounterEnd)
            return S_FALSE;
        CRCAIPracticeCondition_Counter counter;
        (void)counter.SetCount(count);
        hr = EvalPredicate(counter, predicate, args);
    } else {
        hr = ReportErrorHr(SRCLOC, E_NOINTERFACE);
    }
    if (Failed(hr)) {
        lib::ReportHResultError(SRCLOC, hr);
        // Only a check adds the message naming the routine and record, so that a bad table entry
        // can be found. Without info the text goes out with no position.
        if (checkOnly && info != nullptr)
            lib::Report(SRCLOC, lib::ReportLevel::Error,
                        text::Cp932("指定された実行条件は無効です。: id=%u, index=%u"),
                        static_cast<unsigned>(info->routineId), info->recordIndex);
        else if (checkOnly)
            lib::Report(SRCLOC, lib::ReportLevel::Error, "%s",
                        text::Cp932("指定された実行条件は無効です。"));
    }
    return hr;
}

}  // namespace talvenia::game::battle
