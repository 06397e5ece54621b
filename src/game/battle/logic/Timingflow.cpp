/*
 * Runs a battle's phases on two side records and writes down what happened as a list of entries.
 * Build fills the sides from the units; a phase then empties the list, looks for members whose
 * skill can start and passes them to Act. Act pays for the skill, lets interrupts and, in the
 * attack and support phases, the defender answer through further Act calls, and then hits the
 * targets. A member must be Idle to start, which keeps it from acting twice until its state is set
 * back. WriteBack carries the results to the units.
 */
#include "game/battle/logic/Timingflow.h"

#include <algorithm>
#include <initializer_list>

#include "engine/task/TaskUtility.h"
#include "game/battle/logic/ActionRules.h"
#include "game/world/model/SlgUnit.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

using engine::CTaskInfo;

namespace {

constexpr std::int32_t kTypeAttack = 1;
constexpr std::int32_t kTypeDefence = 2;
constexpr std::int32_t kTypeSupport = 3;

// The status's value of the skill's attribute (1 white ... 5 black).
std::int32_t AttributeOf(const CFlowChar* f, const CSkillInfo* k) {
    const std::int32_t a = k->GetAttribute();
    return a >= 1 && a <= 5 ? f->Status()->attributes[a - 1] : 0;
}

// Multiplies in 64 bits and cuts off at each division. Value 500, power 10, attribute 20: 5000 /
// 10 = 500, then 500 * 120 / 1000 = 60.
std::int32_t Plain(std::int32_t value, std::int32_t power, std::int32_t attribute) {
    return static_cast<std::int32_t>(std::int64_t{value} * power / 10 * (attribute + 100) / 1000);
}

// Like Plain, but scaled by the target's HP with 100 as the even point: value 500, power 10 and
// attribute 20 give 60 at 100 HP and 120 at 200 HP.
std::int32_t Proportional(std::int32_t value, std::int32_t power, std::int32_t hp,
                          std::int32_t attribute) {
    const std::int64_t base = std::int64_t{value} * power * hp / 1000;
    return static_cast<std::int32_t>(base * (attribute + 100) / 100 / 10);
}

// Reviving turns the HP test round: such a skill finds the fallen and passes over those still
// standing.
bool Qualifies(const CFlowChar* f, bool revive) {
    return f != nullptr && f->IsPresent() && (revive ? f->Hp() < 1 : f->Hp() >= 1);
}

// Whether the trigger g's action may start m's reacting skill.
bool BootPasses(const CFlowChar* m, const CFlowChar* g) {
    const CSkillInfo* k = m->Skill();
    const CSkillInfo* s = g->Skill();
    if (s == nullptr)
        return false;
    // 1 asks for a trigger from m's own side, 2 for one from the opposing side; other values take
    // both.
    const std::int32_t side = k->GetBoot(1);
    if ((side == 1 && g->offence != m->offence) || (side == 2 && g->offence == m->offence))
        return false;
    const bool support = s->GetType() == kTypeSupport;
    const bool fromSlot = g->position == 4;
    const bool vanish = s->TestFlag(skillbit::kVanish) != 0;
    switch (k->GetBoot(2)) {
        case 0:
            return true;
        case 1:
            return s->GetType() == kTypeAttack;
        case 2:
            return s->GetType() == kTypeDefence;
        case 3:
            return support;
        case 4:
            return support && !fromSlot && g->timing == kTimingSupport;
        case 5:
            return support && s->TestFlag(skillbit::kRecovery) != 0;
        case 6:
            return support && g->timing == kTimingInterrupt;
        case 7:
            return support && fromSlot;
        case 8:
            return support && vanish;
        case 9:
            return support && vanish && !fromSlot;
        default:
            return false;
    }
}

// An interrupt reacting to a set-up with an "X" word acts on no one.
bool XRule(const CFlowChar* m, const CFlowChar* trigger) {
    const CSkillInfo* k = m->Skill();
    return k != nullptr && m->timing == kTimingInterrupt &&
           (static_cast<std::uint32_t>(k->GetEnemyTarget()) & word::kX) != 0 &&
           trigger != nullptr && trigger != m && trigger->position == 4;
}

bool AfterConditionHolds(const CSkillInfo* k, CFlowChar* const* targets, int n) {
    switch (k->GetAfterCondition()) {
        case 1:
            return n > 0;
        case 2:
            // One target at or below the given percentage of its full HP is enough: with 350 and
            // an argument of 50, a target at 175 passes and one at 176 does not.
            for (int i = 0; i < n; ++i)
                if (std::int64_t{targets[i]->MaxHp()} * k->GetAfterArgument() / 100 >=
                    targets[i]->Hp())
                    return true;
            return false;
        default:
            return true;
    }
}

void Push(CFlowChar* f, CFlowChar* (&out)[kMaxTargets], int& n) {
    if (n < kMaxTargets && std::find(out, out + n, f) == out + n)
        out[n++] = f;
}

}  // namespace

// Fills out from the front and returns the count; CanActivate and Act give up on 0 unless XRule
// applies. own and other are seen from the acting member, not from who attacks this turn. The
// blocks are tried in order, so a word with several of these bits follows the first one that fits.
int SelectTargets(std::uint32_t w, const SFlowSide& own, const SFlowSide& other, bool revive,
                  CFlowChar* (&out)[kMaxTargets]) {
    int n = 0;
    if ((w & word::kBoth) != 0) {
        for (const SFlowSide* s : {&own, &other})
            for (int p = 1; p <= 3; ++p)
                if (CFlowChar* f = s->At(p); Qualifies(f, revive))
                    // A single side's character is taken once.
                    Push(s->single ? s->At(1) : f, out, n);
        return n;
    }
    const SFlowSide& side = (w & word::kOther) != 0 ? other : own;
    auto flagged = [&](int p) { return (w & (1u << (p - 1))) != 0; };
    if ((w & word::kEvery) != 0 && !side.single) {
        // Without kHurt the gate is open from the start. With it, one flagged member below full HP
        // opens it for the whole flagged group, the unhurt included.
        bool hurt = (w & word::kHurt) == 0;
        for (int p = 1; p <= 3 && !hurt; ++p)
            if (CFlowChar* f = side.At(p);
                flagged(p) && Qualifies(f, revive) && f->Hp() < f->MaxHp())
                hurt = true;
        if (!hurt)
            return 0;
        for (int p = 1; p <= 3; ++p)
            if (CFlowChar* f = side.At(p); flagged(p) && Qualifies(f, revive))
                Push(f, out, n);
        return n;
    }
    if ((w & word::kVariable) != 0) {
        if ((w & word::kHurt) != 0) {
            CFlowChar* best = nullptr;
            // Starting at 1000 with a strict comparison leaves out members at full HP and gives a
            // tie to the lower position. 150 of 200 is 750 and beats 90 of 100 at 900.
            std::int64_t bestRatio = 1000;
            for (int p = 1; p <= 3; ++p) {
                CFlowChar* f = side.At(p);
                if (!Qualifies(f, false))
                    continue;
                const std::int64_t ratio = std::int64_t{f->Hp()} * 1000 / f->MaxHp();
                if (ratio < bestRatio) {
                    bestRatio = ratio;
                    best = f;
                }
            }
            if (best != nullptr)
                Push(best, out, n);
            return n;
        }
        // The defender first, then of attacker and supporter the weaker one
        // (an empty position counts as the strongest; a tie takes 3).
        auto hp = [&](int p) {
            const CFlowChar* f = side.At(p);
            return f != nullptr && f->IsPresent() ? f->Hp() : INT32_MAX;
        };
        // A defeated attacker or supporter sorts ahead of a standing one, but without revive
        // Qualifies turns it down and the next position gets its chance.
        const int order[3] = {2, hp(1) < hp(3) ? 1 : 3, hp(1) < hp(3) ? 3 : 1};
        for (int p : order)
            if (CFlowChar* f = side.At(p); Qualifies(f, revive)) {
                Push(f, out, n);
                break;
            }
        return n;
    }
    // One target at most, the lowest flagged position that qualifies. kEvery gets this far for a
    // single side alone, whose one character must not be taken three times.
    if ((w & word::kPositions) != 0 || (w & word::kEvery) != 0) {
        for (int p = 1; p <= 3; ++p)
            if (CFlowChar* f = side.At(p); flagged(p) && Qualifies(f, revive)) {
                Push(f, out, n);
                break;
            }
    }
    return n;
}

// The working record of one Act call. It lives on that call's stack, so an interrupt or defence
// started inside has its own, while the pending protection and reverse rate belong to the flow and
// outlast it.
struct CTimingflow::SAction {
    CFlowChar* actor = nullptr;
    // The action this one reacts to, or the actor itself.
    CFlowChar* partner = nullptr;
    const CSkillInfo* skill = nullptr;
    // 1 in the attack phase, 2 in the support phase, otherwise 0; Defend is asked when it is not
    // 0.
    int mainKind = 0;
    CFlowChar* targets[kMaxTargets] = {};
    int targetCount = 0;
    // Stays null unless a defence was started and came through its own interrupts.
    const CSkillInfo* defence = nullptr;
    std::uint32_t mask = 0;
    bool blocked = false;
    bool pierced = false;
    std::int32_t reverse = 0;
    // Gathered over the hits and taken from the actor once, after the last target.
    std::int32_t counterSum = 0;
};

void CTimingflow::Build(const SParamBattleX& params, slg::CSLGUnit* unitA, slg::CSLGUnit* unitB) {
    flags_ = params.storyUnits != nullptr ? 1u : 0u;
    turnLimit_ = params.turnLimit;
    turnIndex_ = 0;
    swapParity_ = 0;
    outcome_ = kUndecided;
    BuildFlowSide(storage_[0], unitA, true, 0, offence_);
    BuildFlowSide(storage_[1], unitB, false, 1, defence_);
    // The field attributes start at index 4 and leave the first four places 0, while the defence's
    // modifiers start at index 0.
    std::int32_t field[9] = {};
    std::copy(std::begin(params.fieldAttributes), std::end(params.fieldAttributes), field + 4);
    std::int32_t modifiers[9] = {};
    std::copy(std::begin(params.defenceModifiers), std::end(params.defenceModifiers), modifiers);
    for (SFlowSide* side : {&offence_, &defence_})
        for (int slot = 0; slot < 3; ++slot) {
            // A single side's one status takes each effect once.
            if (side->single && slot > 0)
                break;
            CFlowChar* f = side->members[slot];
            if (f == nullptr || !f->IsPresent())
                continue;
            f->Status()->AddFieldEffect(field, kLasting);
            if (side == &defence_) {
                f->Status()->AddFieldEffect(modifiers, kLasting);
                f->AddBattleMana(params.defenceManaBonus);
            }
        }
}

// The result is never null, so callers fill it without a test. With the table full, an end entry
// overwrites the last one, and other kinds share a spare record that is cleared at each use.
SActionEntry* CTimingflow::AddEntry(std::uint8_t kind, const CFlowChar* actor) {
    SActionEntry* e = nullptr;
    if (entryCount_ < kMaxEntries)
        e = &entries_[entryCount_++];
    else if (kind == kEntryEnd)
        e = &entries_[kMaxEntries - 1];  // the end always closes the list
    if (e == nullptr)
        e = &dropped_;  // past the table: the action still counts
    *e = SActionEntry();
    e->kind = kind;
    if (actor != nullptr) {
        e->offence = actor->offence;
        e->position = static_cast<std::uint8_t>(actor->position);
    }
    return e;
}

void CTimingflow::CheckOutcome() {
    auto standing = [](const SFlowSide& side) {
        bool present = false;
        for (int p = 1; p <= 3; ++p)
            if (const CFlowChar* f = side.At(p); f != nullptr && f->IsPresent()) {
                present = true;
                if (!f->IsDefeated())
                    return true;
            }
        // A side with no one present counts as standing, so an empty side does not lose by itself.
        return !present;
    };
    // One bit for each side still standing, so kUndecided has to be both bits together; 0 means
    // that neither side stands.
    outcome_ = (standing(SideOf(true)) ? kOutcomeA : 0) | (standing(SideOf(false)) ? kOutcomeB : 0);
    if (outcome_ != kUndecided)
        (void)AddEntry(kEntryEnd, nullptr);
}

// Puts the defenders back to Idle after a phase so that they can answer again in the next one. The
// other members keep their state until EndTurnBookkeeping, which stops them from acting twice in a
// turn.
void CTimingflow::ResetDefenders() {
    for (SFlowSide* side : {&offence_, &defence_})
        if (CFlowChar* d = side->At(2); d != nullptr && !d->IsDefeated())
            d->state = ActionState::Idle;
}

// Tests, without changing anything, whether m could start its skill now. trigger is the action to
// be interrupted, or null in the phase searches. The caller must set the state to Selected before
// Act, or the same member would be found again.
bool CTimingflow::CanActivate(CFlowChar* m, std::int32_t timing, const CFlowChar* trigger) {
    if (m == nullptr || m->IsDefeated() || m->state != ActionState::Idle)
        return false;
    const CSkillInfo* k = m->Skill();
    if (k == nullptr || m->SkillRef()->GetUses() < 1 || m->mana < k->GetCost())
        return false;
    // A silence of 2 stops support skills of levels 1 and 2 and lets level 3 through.
    if (k->GetType() == kTypeSupport && k->GetLevel() <= m->Status()->silence)
        return false;
    if (m->timing != timing || m->waiting != 0)
        return false;
    // The HP cost must leave something over: 20 percent of a full 250 is 50, so a member at 50 HP
    // is refused and one at 51 accepted.
    if (k->GetDamageHp() > 0 &&
        m->Hp() <= static_cast<std::int32_t>(std::int64_t{m->MaxHp()} * k->GetDamageHp() / 100))
        return false;
    // Setting up needs a free slot and nothing more from here on; targets are looked for when the
    // set-up itself acts.
    if (m->setUp != 0 && m->position != 4)
        return OwnSide(m).members[kSetUpSlot] == nullptr;  // one set-up a side
    if (trigger != nullptr && !BootPasses(m, trigger))
        return false;
    CFlowChar* targets[kMaxTargets];
    int n = 0;
    // Under XRule n stays 0 without refusing the skill, though an after-condition of 1 or 2 still
    // fails on it.
    if (!XRule(m, trigger)) {
        n = SelectTargets(static_cast<std::uint32_t>(k->GetEnemyTarget()), OwnSide(m), OtherSide(m),
                          k->TestFlag(skillbit::kRevive) != 0, targets);
        if (n == 0)
            return false;
    }
    return AfterConditionHolds(k, targets, n);
}

void CTimingflow::Search(std::int32_t timing, CFlowChar* const* order, int count) {
    // Starts again from the front after each action, since that may have changed who can act. The
    // loop ends because a member that has acted is no longer Idle.
    for (;;) {
        CFlowChar* actor = nullptr;
        for (int i = 0; i < count && actor == nullptr; ++i)
            if (CanActivate(order[i], timing, nullptr))
                actor = order[i];
        if (actor == nullptr)
            break;
        actor->state = ActionState::Selected;
        Act(actor, 0, nullptr);
    }
    CheckOutcome();
}

void CTimingflow::ActOnce(CFlowChar* actor, std::int32_t timing, int mainKind) {
    if (!CanActivate(actor, timing, nullptr))
        return;
    actor->state = ActionState::Selected;
    Act(actor, mainKind, nullptr);
    CheckOutcome();
}

// The order is the priority, earlier members first. It holds the members as they stood at the
// call, so a set-up installed during the search can join this phase as an interrupter but is not
// searched itself.
void CTimingflow::RunSearchPhase(std::int32_t timing, std::initializer_list<CFlowChar*> order) {
    ClearEntries();
    Search(timing, order.begin(), static_cast<int>(order.size()));
    ResetDefenders();
}

void CTimingflow::RunBattleStart() {
    RunSearchPhase(kTimingStart, {offence_.At(3), defence_.At(3), offence_.At(4), defence_.At(4)});
}

void CTimingflow::RunBattleEnd() {
    RunSearchPhase(kTimingEnd, {offence_.At(3), defence_.At(3), offence_.At(4), defence_.At(4)});
}

void CTimingflow::RunAfter() {
    RunSearchPhase(kTimingAfter, {defence_.At(3), offence_.At(3), defence_.At(4), offence_.At(4)});
}

void CTimingflow::RunStartTurn() {
    RunSearchPhase(kTimingStartTurn, {offence_.At(3), offence_.At(4)});
}

void CTimingflow::RunAttack() {
    ClearEntries();
    // Kind 1 lets the opposing defender step in; the phase searches pass 0 and meet interrupts
    // alone.
    ActOnce(offence_.At(1), kTimingAttack, 1);
    ResetDefenders();
}

void CTimingflow::RunSupport() {
    ClearEntries();
    ActOnce(offence_.At(3), kTimingSupport, 2);
    ResetDefenders();
}

void CTimingflow::RunEndTurn() {
    ClearEntries();
    CFlowChar* const order[] = {offence_.At(3), offence_.At(4)};
    Search(kTimingEndTurn, order, 2);
    EndTurnBookkeeping();
}

void CTimingflow::EndTurnBookkeeping() {
    // turnIndex_ counts finished turns, so it is raised before the limit is tested. At the limit,
    // states and set-ups stay as they are.
    ++turnIndex_;
    if (TurnLimitReached()) {
        (void)AddEntry(kEntryEnd, nullptr);
        return;
    }
    for (SFlowSide* side : {&offence_, &defence_}) {
        // The defeated too: one revived in a later turn acts again.
        for (int p = 1; p <= 3; ++p)
            if (CFlowChar* f = side->At(p); f != nullptr)
                f->state = ActionState::Idle;
        CFlowChar* setUp = side->members[kSetUpSlot];
        // A set-up that has acted is no longer Idle and leaves here, making room for another; one
        // that is still waiting stays.
        if (setUp != nullptr && (setUp->Skill() == nullptr || setUp->SkillRef()->GetUses() < 1 ||
                                 setUp->state != ActionState::Idle || setUp->IsDefeated())) {
            setUp->Status()->RemoveSkillEffects();
            side->members[kSetUpSlot] = nullptr;
        }
    }
}

void CTimingflow::PrepareBattle() {
    ClearEntries();
    ChargeSide(offence_);
    ChargeSide(defence_);
    if (CFlowChar* d = defence_.At(2); d != nullptr && !d->IsDefeated())
        d->AddBattleMana(2);
}

// Ages effects and waits, then swaps the roles. The ageing is done even when the exchange is
// refused, and false tells the caller that the sides stayed as they were.
bool CTimingflow::ExchangeSides() {
    ClearEntries();
    if (CFlowChar* d = defence_.At(2); d != nullptr) {
        // Forgets the defence already paid for, so the next one costs mana and a use again.
        d->defended = 0;
        pendingProtection_ = 0;
        pendingReverse_ = 0;
    }
    bool disabled = false;
    for (SFlowSide* side : {&offence_, &defence_})
        for (int slot = 0; slot < kSlots; ++slot) {
            CFlowChar* f = side->members[slot];
            if (f == nullptr)
                continue;
            // A single side's one status ages once.
            if (!(side->single && slot > 0 && slot < 3))
                f->Status()->Age(slot == kSetUpSlot);
            f->AgeChargeEffects();
            if (f->waiting > 0)
                --f->waiting;
            disabled = disabled || f->HasStatus(statusbit::kAttackDisabled);
        }
    if (disabled)
        return false;
    swapParity_ ^= 1;
    // The side records change places whole, and the characters' own flags must follow, because
    // BootPasses and IsCovered compare them.
    std::swap(offence_, defence_);
    for (SFlowSide* side : {&offence_, &defence_})
        for (CFlowChar* f : side->members)
            if (f != nullptr)
                f->offence ^= 1;
    return true;
}

void CTimingflow::NextTurnBookkeeping() {
    ClearEntries();
    if (turnIndex_ == 2) {
        TakeChargeRecord(offence_, 2);
        TakeChargeRecord(defence_, 3);
    }
    // After the first turn the index is 1 and nobody is charged here; from 2 on the side that now
    // attacks is.
    if (turnIndex_ > 1)
        ChargeSide(offence_);
}

void CTimingflow::SwapPositions(SFlowSide& side, std::int32_t a, std::int32_t b) {
    // Positions outside 1 to 3, equal ones and single sides are passed over without an error.
    if (a < 1 || a > 3 || b < 1 || b > 3 || a == b || side.single)
        return;
    // The members' own positions must change along with the slots, since coverage bits and entries
    // are made from them.
    std::swap(side.members[a - 1], side.members[b - 1]);
    for (int p : {a, b})
        if (CFlowChar* f = side.At(p); f != nullptr)
            f->ChangePosition(p);
}

// Settles the positions from the front by swaps: A, B, C ordered as C, A, B becomes C, B, A and
// then C, A, B. A wanted member that is not found further back leaves its position as it is.
void CTimingflow::Reorder(SFlowSide& side, CFlowChar* const (&order)[3]) {
    // An empty position (null) moves like a member.
    for (int p = 1; p <= 3; ++p) {
        if (side.At(p) == order[p - 1])
            continue;
        for (int q = p + 1; q <= 3; ++q)
            if (side.At(q) == order[p - 1]) {
                SwapPositions(side, p, q);
                break;
            }
    }
}

void CTimingflow::ChangeSkillColumn(SFlowSide& side, std::int32_t position, std::int32_t column) {
    if (CFlowChar* f = side.At(position); f != nullptr && position <= 3)
        f->ChangeSkillColumn(column);
}

// Puts a copy of the character into the set-up slot with a status of its own, so the installer
// stays in its role and the set-up can later act beside it. An occupied slot is left alone.
void CTimingflow::InstallSetUp(CFlowChar* a) {
    SFlowSide& side = OwnSide(a);
    if (side.members[kSetUpSlot] != nullptr)
        return;
    const CSkillInfo* k = a->Skill();
    SFlowSideStorage& s = *side.storage;
    s.charas[kSetUpSlot] = *a->Chara();
    s.statuses[kSetUpSlot].Attach(&s.charas[kSetUpSlot]);
    s.statuses[kSetUpSlot].effects = a->Status()->effects;
    s.statuses[kSetUpSlot].Recompute();
    CFlowChar& f = s.flows[kSetUpSlot];
    f.Reset();
    f.SetUp(&s.statuses[kSetUpSlot], 4, a->position - 1);
    f.homeA = a->homeA;
    f.offence = a->offence;
    // Cleared so that the set-up's own action runs the skill and can meet interrupts, instead of
    // installing once more.
    f.setUp = 0;
    if (f.SkillRef() != nullptr)
        f.SkillRef()->SetUses(1);
    f.timing = k->GetBoot(3);
    // CanActivate refuses the set-up while this is not 0, and ExchangeSides takes 1 off at each
    // call: with 2 it can act after the second call.
    f.waiting = k->GetBootTurn();
    // Gives the cost in advance, because Act charges a set-up like any other actor.
    f.AddBattleMana(k->GetCost());
    side.members[kSetUpSlot] = &f;
}

// Lets the opposing position 2 answer a main action. False means that the action is over and both
// discards are already written; true lets Act go on, with x.defence set or left null.
bool CTimingflow::Defend(SAction& x) {
    SFlowSide& other = OtherSide(x.actor);
    CFlowChar* d = other.At(2);
    const CSkillInfo* k = x.skill;
    const CSkillInfo* e = d != nullptr ? d->Skill() : nullptr;
    if ((static_cast<std::uint32_t>(k->GetEnemyTarget()) & word::kOther) == 0 ||
        k->TestFlag(skillbit::kAntiDefence | skillbit::kManaBurst) != 0 || e == nullptr ||
        d->IsDefeated() || d->state != ActionState::Idle)
        return true;
    // A defender whose defended mark is still set has paid already, so neither uses nor mana are
    // asked of it again.
    if (d->defended == 0 && (d->SkillRef()->GetUses() < 1 || d->mana < e->GetCost()))
        return true;
    const bool power = (k->GetMaterial() > 0 || k->GetForce() > 0) &&
                       k->TestFlag(skillbit::kRecovery | skillbit::kRevive) == 0;
    // Without protecting colours a defence can only work against damage, so it stays out when the
    // skill deals none or heals.
    if (e->GetProtectColours() == 0 && !power)
        return true;
    x.mask = CoverageMask(e, other);
    bool covers = false;
    for (int i = 0; i < x.targetCount; ++i)
        covers = covers || (&OwnSide(x.targets[i]) == &other &&
                            (x.mask & (1u << (x.targets[i]->position - 1))) != 0);
    if (!covers)
        return true;
    d->state = ActionState::Selected;
    // The defence runs as an action of its own with the attacker as partner, so it can be
    // interrupted. Act leaves a defence that comes through at Selected, which is what the next
    // line reads.
    Act(d, 0, x.actor);
    x.defence = d->state == ActionState::Selected && !d->IsDefeated() ? e : nullptr;
    const bool actorGone = x.actor->state > ActionState::Selected || x.actor->Skill() == nullptr;
    if (actorGone && !x.actor->IsDefeated()) {
        (void)AddEntry(kEntryDiscarded, d);
        (void)AddEntry(kEntryDiscarded, x.actor);
        return false;
    }
    // Chosen again, since interrupts to the defence may have changed who can be hit.
    x.targetCount = SelectTargets(static_cast<std::uint32_t>(k->GetEnemyTarget()), OwnSide(x.actor),
                                  other, k->TestFlag(skillbit::kRevive) != 0, x.targets);
    if (x.targetCount == 0) {
        x.actor->state = ActionState::Discarded;
        (void)AddEntry(kEntryDiscarded, d);
        (void)AddEntry(kEntryDiscarded, x.actor);
        return false;
    }
    if (x.defence != nullptr) {
        (void)AddEntry(kEntryDefence, d);
        // The first defence sets these values; a second one before the exchange goes on with
        // whatever the first action left of them.
        if (d->defended == 0) {
            d->defended = 1;
            pendingProtection_ = e->GetProtectColours();
            pendingReverse_ = e->GetReverseRate();
        }
    }
    return true;
}

void CTimingflow::Interrupts(SAction& x) {
    CFlowChar* a = x.actor;
    // The order is built anew in each pass, so a set-up installed by one interrupt can answer in
    // the next. Supporters come before set-ups, and within both the side opposing the actor comes
    // first.
    for (;;) {
        SFlowSide& first = OtherSide(a);
        SFlowSide& second = OwnSide(a);
        CFlowChar* const order[] = {first.At(3), second.At(3), first.At(4), second.At(4)};
        CFlowChar* interrupter = nullptr;
        for (CFlowChar* m : order)
            if (CanActivate(m, kTimingInterrupt, a)) {
                interrupter = m;
                break;
            }
        if (interrupter == nullptr)
            return;
        interrupter->state = ActionState::Selected;
        // The interrupt goes through Act and can be interrupted itself, so chains nest.
        Act(interrupter, 0, a);
        // The actor may have been stopped, lost its skill or fallen; Act looks at the same three
        // signs and writes the discard.
        if (a->state > ActionState::Selected || a->Skill() == nullptr || a->IsDefeated())
            return;
        // An actor under XRule is discarded by a single answer, whatever that answer did.
        if (XRule(a, x.partner)) {
            a->state = ActionState::Discarded;
            return;
        }
    }
}

// A target on the actor's own side is never covered, even when the skill reaches both sides.
// Position 2 tests the mask value 2, position 3 the value 4.
bool CTimingflow::IsCovered(const SAction& x, const CFlowChar* d) const {
    return x.defence != nullptr && d->offence != x.actor->offence &&
           (x.mask & (1u << (d->position - 1))) != 0;
}

// Carries out one action from payment to clean-up. The caller has set the actor to Selected;
// nothing is returned, so Defend and Interrupts read the characters' states afterwards to learn
// how it went.
void CTimingflow::Act(CFlowChar* a, int mainKind, CFlowChar* partner) {
    // The actor joins its partner's ring for the length of its action, so
    // the interrupts it meets are chained to it in turn.
    struct SRingLink {
        CFlowChar* actor;
        // Runs on the early returns below too, so a finished action does not stay in the ring.
        ~SRingLink() { actor->Unlink(); }
    } link{a};
    if (partner != nullptr && partner != a)
        partner->InsertRingNode(a, true);
    SAction x;
    x.actor = a;
    // Without a partner this is the actor itself, so x.partner is not null further down.
    x.partner = a->Partner() != nullptr ? a->Partner() : a;
    x.skill = a->Skill();
    x.mainKind = mainKind;
    const CSkillInfo* k = x.skill;
    (void)AddEntry(kEntryChant, a);
    // Paid before the interrupts, so a discarded action has still cost its mana and one use. A
    // defender still marked as defended does not pay twice.
    if (a->defended == 0 && k != nullptr) {
        a->AddBattleMana(-k->GetCost());
        a->SkillRef()->UseOnce();
    }
    if (k != nullptr && k->TestFlag(skillbit::kAntiInterrupt) == 0 && a->setUp == 0)
        Interrupts(x);
    if (k == nullptr || a->state > ActionState::Selected || a->IsDefeated() ||
        a->Skill() == nullptr) {
        (void)AddEntry(kEntryDiscarded, a);
        return;
    }
    // A defence ends here at Selected, the sign for Defend that it holds; its effect is worked
    // into the attacker's hits.
    if (k->GetType() == kTypeDefence)
        return;
    if (a->setUp != 0 && a->position <= 3) {
        (void)AddEntry(kEntryActivation, a);
        a->state = ActionState::Activated;
        InstallSetUp(a);
        return;
    }
    SFlowSide& own = OwnSide(a);
    SFlowSide& other = OtherSide(a);
    if (!XRule(a, x.partner)) {
        // The interrupts may have changed who stands, so the targets seen by CanActivate are not
        // relied on.
        x.targetCount = SelectTargets(static_cast<std::uint32_t>(k->GetEnemyTarget()), own, other,
                                      k->TestFlag(skillbit::kRevive) != 0, x.targets);
        if (x.targetCount == 0) {
            (void)AddEntry(kEntryDiscarded, a);
            a->state = ActionState::Discarded;
            return;
        }
        if (mainKind != 0 && !Defend(x))
            return;
    }
    a->state = ActionState::Activated;
    if (x.defence != nullptr) {
        const std::int32_t attribute = k->GetAttribute();
        // Attributes 1 to 5 give the bits 0x40 to 0x400; others give 0, which is neither pierced
        // nor blocked.
        const std::uint32_t bit = attribute >= 1 && attribute <= 5 ? 0x40u << (attribute - 1) : 0u;
        // Read before the attack strips its own colours from the protection; blocked is read
        // after. Protection 0xC0 against attribute 1: with colours 0x40 it is pierced and 0x80
        // remains, with colours 0 it stays blocked, which Hit tests first.
        x.pierced = (pendingProtection_ & bit) != 0;
        pendingProtection_ &= ~k->GetProtectColours();
        x.blocked = (pendingProtection_ & bit) != 0;
    }
    if (k->TestFlag(skillbit::kNoReverse) != 0)
        pendingReverse_ = 0;
    x.reverse = pendingReverse_;
    const bool vanish = k->TestFlag(skillbit::kVanish) != 0;
    // The actor is Activated by now, so a vanish that fails has still used up its action.
    if (vanish && !VanishWorks(k, x.partner)) {
        (void)AddEntry(kEntryDiscarded, a);
        return;
    }
    SActionEntry* entry = AddEntry(kEntryActivation, a);
    entry->defended = x.defence != nullptr ? 1 : 0;
    entry->targetCount = static_cast<std::uint8_t>(x.targetCount);
    int covered = 0;
    for (int i = 0; i < x.targetCount; ++i)
        covered += IsCovered(x, x.targets[i]) ? 1 : 0;
    CActionEffects effects(!IsScriptDriven(), offence_, defence_, a, k, x.defence);
    effects.BeforeHits(covered);
    if (CFlowChar* p = x.partner; vanish && (p->position == 3 || p->position == 4)) {
        p->state = ActionState::Vanished;
        entry->self.flags = targetbit::kVanished | (p->offence != 0 ? targetbit::kOffence : 0);
        entry->self.position = p->position;
    }
    for (int i = 0; i < x.targetCount; ++i)
        Hit(x, effects, x.targets[i], entry->targets[i]);
    if (k->GetDamageHp() != 0) {
        // Taken after the hits. CanActivate asked for more HP than this, but interrupts may have
        // lowered it since, so the actor can fall here.
        entry->hpCost =
            static_cast<std::int32_t>(std::int64_t{a->MaxHp()} * k->GetDamageHp() / 100);
        (void)a->ChangeHp(-entry->hpCost, false);
    }
    // Taken as one sum after the hits, so a counter that fells the actor does not spare the later
    // targets.
    if (!a->IsDefeated() && x.counterSum > 0)
        (void)a->ChangeHp(-x.counterSum, true);
    if (a->IsDefeated())
        a->state = ActionState::Discarded;
    if (k->TestFlag(skillbit::kManaLink) != 0)
        ManaLink(a, k, x.targets, x.targetCount, *entry);
    if (k->TestFlag(skillbit::kCancelOther) != 0) {
        CancelSetUp(other);
        entry->setUpCancel |= 8;
    }
    if (k->TestFlag(skillbit::kCancelOwn) != 0) {
        CancelSetUp(own);
        entry->setUpCancel |= 4;
    }
    // The entry keeps the direction of a pool change, not its size: 0 for none, 1 for down, 2 for
    // up.
    auto sign = [](std::int32_t d) -> std::uint8_t { return d == 0 ? 0 : (d < 0 ? 1 : 2); };
    other.poolIp += k->GetEnemyPoolIp();
    own.poolIp += k->GetAllyPoolIp();
    entry->ownPoolChange = sign(k->GetAllyPoolIp());
    entry->otherPoolChange = sign(k->GetEnemyPoolIp());
    effects.AfterHits(covered);
    CleanUpDefeated(a);
    for (int i = 0; i < x.targetCount; ++i)
        CleanUpDefeated(x.targets[i]);
}

void CTimingflow::Hit(SAction& x, CActionEffects& effects, CFlowChar* d, STargetRecord& r) {
    const bool covered = IsCovered(x, d);
    r.flags = d->offence ? targetbit::kOffence : 0;
    r.position = d->position;
    if (covered)
        r.flags |= targetbit::kCovered;
    // A blocked target keeps its flags in the entry but gets neither the effects around a hit nor
    // a value.
    if (covered && x.blocked) {
        r.flags |= targetbit::kBlocked;
        return;
    }
    if (x.pierced)
        r.flags |= targetbit::kPierced;
    effects.BeforeHit(d, covered);
    HitValue(x, d, r);
    effects.AfterHit(d, covered);
}

void CTimingflow::HitValue(SAction& x, CFlowChar* d, STargetRecord& r) {
    const CSkillInfo* k = x.skill;
    if (k->TestFlag(skillbit::kManaBurst) != 0) {
        if (k->GetForce() > 0) {
            // A percentage of the HP left, rounded to the nearest and not reduced by blocking: 33
            // percent of 150 is (4950 + 50) / 100 = 50.
            r.value = static_cast<std::int32_t>((std::int64_t{d->Hp()} * k->GetForce() + 50) / 100);
            r.flags |= targetbit::kValue;
            if (!d->ChangeHp(-r.value, false))
                d->state = ActionState::Discarded;
        }
        return;
    }
    if (k->TestFlag(skillbit::kRecovery | skillbit::kRevive) != 0) {
        if (k->GetForce() > 0) {
            const auto heal =
                static_cast<std::int32_t>((std::int64_t{d->MaxHp()} * k->GetForce() + 50) / 100);
            // Healing is stored negative, as damage is positive: 30 percent of a full 250 is 75,
            // recorded as -75.
            r.value = -heal;
            r.flags |= targetbit::kValue;
            (void)d->ChangeHp(heal, false);
        }
        return;
    }
    Damage(x, d, r);
}

void CTimingflow::Damage(SAction& x, CFlowChar* d, STargetRecord& r) {
    const CSkillInfo* k = x.skill;
    CFlowChar* a = x.actor;
    if (k->GetMaterial() < 1 && k->GetForce() < 1)
        return;
    const std::int32_t attr = AttributeOf(a, k);
    const std::int32_t* av = a->Status()->values;
    const std::int32_t m = k->TestFlag(skillbit::kProportionalMaterial) != 0
                               ? Proportional(av[0], k->GetMaterial(), d->Hp(), attr)
                               : Plain(av[0], k->GetMaterial(), attr);
    const std::int32_t f = k->TestFlag(skillbit::kProportionalForce) != 0
                               ? Proportional(av[2], k->GetForce(), d->Hp(), attr)
                               : Plain(av[2], k->GetForce(), attr);
    std::int32_t blockM = 0;
    std::int32_t blockF = 0;
    // The defence in force shapes only the hits on what it covers: a wide
    // attack's other targets take theirs plain, with no reverse or counter.
    const CSkillInfo* e = IsCovered(x, d) ? x.defence : nullptr;
    if (e != nullptr && d->offence != a->offence) {
        const std::int32_t dattr = AttributeOf(d, e);
        blockM = Plain(d->Status()->values[1], e->GetMaterial(), dattr);
        blockF = Plain(d->Status()->values[3], e->GetForce(), dattr);
    }
    // Each part stops at 0 by itself, so what one block has left over does not help the other: 60
    // and 20 against blocks of 30 and 50 leave 30, not 0.
    const std::int32_t whole = std::max(m - blockM, 0) + std::max(f - blockF, 0);
    std::int32_t total = whole;
    if (a->HasStatus(statusbit::kDamageHalf))
        total >>= 1;
    bool reversed = false;
    if (e != nullptr && x.reverse >= 1) {
        r.flags |= targetbit::kReversed;
        // Worked out from the strength before blocking: 80 at 50 percent gives the target 40 HP,
        // stored as -40. The damage is still dealt afterwards.
        r.reverse = -static_cast<std::int32_t>((std::int64_t{m + f} * x.reverse + 50) / 100);
        (void)d->ChangeHp(-r.reverse, false);
        reversed = true;
    }
    // Also taken from the strength before blocking, so even a fully blocked attack costs the actor
    // HP.
    if (e != nullptr && e->GetCounterRate() > 0 && k->GetType() == kTypeAttack) {
        r.counter =
            static_cast<std::int32_t>((std::int64_t{m + f} * e->GetCounterRate() + 50) / 100);
        x.counterSum += r.counter;
    }
    // whole is used here and not total, so the halving by the actor's status does not spoil a
    // clean hit.
    if (x.mainKind != 0 && whole == m + f && !reversed)
        r.flags |= targetbit::kCleanHit;
    r.value = total;
    r.flags |= targetbit::kValue;
    // Read after the reverse has been given. It tells a target felled by this hit from one that
    // was already down, which must not be marked as knocked out again.
    const std::int32_t before = d->Hp();
    (void)d->ChangeHp(-total, false);
    if (d->Hp() < 1) {
        d->state = ActionState::Discarded;
        if (before > 0)
            d->Status()->flags |= kKnockedOut;
    }
    ApplyHitCounters(*a->Chara(), *d->Chara(), m, f, blockM, blockF, total, before);
}

void CTimingflow::WriteBack(slg::CSLGUnit* unitA, slg::CSLGUnit* unitB) {
    for (bool a : {true, false}) {
        slg::CSLGUnit* unit = a ? unitA : unitB;
        SFlowSide& side = SideOf(a);
        if (unit == nullptr)
            continue;
        const SFlowSideStorage& s = *side.storage;
        // Position swaps moved the pointers in members, not the storage, so source and copy still
        // match by slot. The set-up's copy is not written back.
        for (int slot = 0; slot < 3; ++slot)
            if (s.sources[slot] != nullptr)
                s.sources[slot]->CopyValues(s.charas[slot]);
        // poolIp is not cleared here, so a second call would hand it out again.
        unit->AddIP(side.poolIp);
    }
}

HRESULT TMakeTimingflow(CTaskInfo** slot, CTaskInfo* parent, const SParamBattleX& params,
                        slg::CSLGUnit* unitA, slg::CSLGUnit* unitB) {
    CTaskInfo* node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<CTimingflow> alloc;
    auto* work = node != nullptr ? dynamic_cast<CTimingflow*>(engine::AttachWork(
                                       node, &engine::ReleaseWorkCallback, alloc))
                                 : nullptr;
    if (node == nullptr || work == nullptr) {
        engine::ReleaseTask(node, SRCLOC);
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    }
    // Built before the node is linked, so the parent does not get a half-filled battle. The task's
    // own move and draw do nothing; the phases run when they are called.
    work->Build(params, unitA, unitB);
    node->SetMovePriority(10);
    node->SetMoveFunc(&engine::NullMove, nullptr);
    node->SetDrawFunc(&engine::NullDraw, nullptr);
    engine::LinkTask(parent, node);
    return S_OK;
}

}  // namespace talvenia::game::battle
