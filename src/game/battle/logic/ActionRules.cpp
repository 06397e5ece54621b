/*
 * Applies what a skill and the defence against it do besides the hit itself: timed effects, field
 * attributes, mana, skill uses and counters. CActionEffects is called in a fixed order: BeforeHits
 * once, then BeforeHit and AfterHit around each target's HP change, then AfterHits once. The sign
 * of a duration decides which of the two times lays an effect, and zero means laid before and
 * removed after. ReplayActivation runs this whole sequence from a recorded entry, then clears up
 * the defeated.
 */
#include "game/battle/logic/ActionRules.h"

#include <algorithm>

#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

constexpr std::uint32_t kReportBoxLevel48 = 48;
// A mana link shares among at most this many targets.
constexpr int kManaLinkTargets = 2;

// A side's signed duration: 0 this action only, negative before the hit.
std::int32_t Duration(const CSkillInfo* k, bool opponent) {
    const std::int32_t turns = opponent ? k->GetEnemyDuration() : k->GetAllyDuration();
    const bool before = opponent ? k->IsEnemyDurationNegative() : k->IsAllyDurationNegative();
    return before ? -turns : turns;
}

// Tells whether a skill has anything to lay on this side. LaySide asks both before and after the
// hit, so a side with nothing neither adds an entry nor removes the newest one, which would belong
// to something else.
bool HasSide(const CSkillInfo* k, bool opponent) {
    for (std::uint32_t i = 0; i < 9; ++i)
        if ((opponent ? k->GetEnemyModifier(i) : k->GetAllyModifier(i)) != 0)
            return true;
    if (opponent && (k->TestFlag(statusbit::kCarried) != 0 ||
                     (k->TestFlag(skillbit::kSilent) != 0 && k->GetTargetLevel() > 0)))
        return true;
    return (opponent ? k->GetEnemyChargeMana() != 0 || k->GetEnemyBattleMana() != 0 ||
                           k->GetEnemyModifierMask() != 0
                     : k->GetAllyChargeMana() != 0 || k->GetAllyBattleMana() != 0 ||
                           k->GetAllyModifierMask() != 0);
}

// The turns arrive without a sign. Carried flags and silence go only to the opponent, and silence
// only with a target level above 0.
void AddSide(CFlowChar* f, const CSkillInfo* k, bool opponent, std::int32_t turns) {
    SEffect e;
    for (std::uint32_t i = 0; i < 9; ++i)
        e.values[i] = opponent ? k->GetEnemyModifier(i) : k->GetAllyModifier(i);
    e.charge = opponent ? k->GetEnemyChargeMana() : k->GetAllyChargeMana();
    if (opponent) {
        e.flags = k->TestFlag(statusbit::kCarried);
        if (k->TestFlag(skillbit::kSilent) != 0 && k->GetTargetLevel() > 0)
            e.silence = k->GetTargetLevel();
    }
    e.colourMask = k->GetFieldAttributeMask();
    e.duration = turns;
    CFlowCharStatus* status = f->Status();
    status->AddEffect(e);
    status->ClearValues(opponent ? k->GetEnemyModifierMask() : k->GetAllyModifierMask());
    f->AddBattleMana(opponent ? k->GetEnemyBattleMana() : k->GetAllyBattleMana());
    f->AddChargeEffect(turns, e.charge);
}

// One side of skill k on f, at its time.
void LaySide(CFlowChar* f, const CSkillInfo* k, bool opponent, bool before) {
    if (k == nullptr || f == nullptr || !f->IsPresent() || !HasSide(k, opponent))
        return;
    const std::int32_t d = Duration(k, opponent);
    if (before) {
        // A duration of -3 is laid here for 3 turns. Zero is laid here too, with 0 turns, and is
        // taken off again after the hit; 3 waits until then.
        if (d <= 0)
            AddSide(f, k, opponent, -d);
    } else if (d > 0) {
        AddSide(f, k, opponent, d);
    } else if (d == 0) {
        // Undoes the zero-duration entry from before the hit. It takes the newest entry, so it
        // relies on nothing newer of that kind having been added in between.
        f->Status()->RemoveNewest(0);
        f->RemoveNewestChargeEffect();
    }
}

void AddUses(CFlowChar* f, std::int32_t n) {
    if (n != 0 && f != nullptr && f->SkillRef() != nullptr)
        f->SkillRef()->AddUses(n);
}

}  // namespace

// Without a defence nothing is covered. The result 7 sets the three lowest bits and 2 only the
// middle one of them.
std::uint32_t CoverageMask(const CSkillInfo* e, const SFlowSide& defending) {
    if (e == nullptr)
        return 0;
    return defending.single || (static_cast<std::uint32_t>(e->GetEnemyTarget()) & word::kEvery) != 0
               ? 7u
               : 2u;
}

// k must not be null. An equal level is enough: a target level of 5 works on a skill of level 5
// but not on one of level 6.
bool VanishWorks(const CSkillInfo* k, const CFlowChar* partner) {
    const CSkillInfo* theirs = partner != nullptr ? partner->Skill() : nullptr;
    return theirs != nullptr && partner->setUp == 0 &&
           theirs->TestFlag(skillbit::kAntiVanish) == 0 &&
           theirs->GetLevel() <= k->GetTargetLevel();
}

// The field values go in from index 4, after four zeros, so they take the five colour places of
// the nine modifiers. The time comes from the skill's opponent duration.
void CActionEffects::Field(const CSkillInfo* k, bool before) {
    std::int32_t values[9] = {};
    if (k == nullptr || !k->GetFieldAttributes(values + 4))
        return;
    const std::int32_t d = Duration(k, true);
    // A duration of 0 passes at both times: added in the first call, removed in the second.
    if (before ? d > 0 : d < 0)
        return;
    for (SFlowSide* side : sides_)
        for (int slot = 0; slot < kSlots; ++slot) {
            CFlowChar* f = side->members[slot];
            // A single side's one status takes it once.
            if (f == nullptr || !f->IsPresent() || (side->single && slot > 0 && slot < 3))
                continue;
            CFlowCharStatus* status = f->Status();
            if (!before && d == 0) {
                status->RemoveNewest(1);
                continue;
            }
            status->AddFieldEffect(values, before ? -d : d);
            status->ClearNewestAttributes(k->GetFieldAttributeMask());
        }
}

// The defence may be null, since Field and LaySide both accept that. The skill may not, because
// later steps read it directly.
void CActionEffects::BeforeHits(int covered) {
    if (!on_)
        return;
    Field(skill_, true);
    Field(defence_, true);
    LaySide(actor_, skill_, false, true);
    // The defence's effect on its opponent is laid on the actor once for each covered target, so
    // two covered targets lay it twice.
    for (int i = 0; i < covered; ++i)
        LaySide(actor_, defence_, true, true);
}

void CActionEffects::BeforeHit(CFlowChar* d, bool covered) {
    if (!on_)
        return;
    LaySide(d, skill_, true, true);
    if (covered)
        LaySide(d, defence_, false, true);
    AddUses(d, skill_->GetEnemySkillUses() +
                   (covered && defence_ != nullptr ? defence_->GetAllySkillUses() : 0));
}

void CActionEffects::AfterHit(CFlowChar* d, bool covered) {
    if (!on_)
        return;
    LaySide(d, skill_, true, false);
    if (covered)
        LaySide(d, defence_, false, false);
}

void CActionEffects::AfterHits(int covered) {
    if (!on_)
        return;
    AddUses(actor_, skill_->GetAllySkillUses() +
                        (defence_ != nullptr ? defence_->GetEnemySkillUses() * covered : 0));
    // Goes through as many times as BeforeHits did. With two zero durations the defence's entries
    // went on last, so they must come off before the skill's own.
    for (int i = 0; i < covered; ++i)
        LaySide(actor_, defence_, true, false);
    LaySide(actor_, skill_, false, false);
    Field(skill_, false);
    Field(defence_, false);
}

// Gives all of the actor's mana to at most two targets. The target pointers must not be null.
void ManaLink(CFlowChar* a, const CSkillInfo* k, CFlowChar* const* targets, int count,
              SActionEntry& entry) {
    if (count > kManaLinkTargets) {
        lib::ReportBox(SRCLOC, nullptr, kReportBoxLevel48, nullptr,
                       text::Cp932("マナリンク:　ターゲットの人数が不適切です。人数を %d から %d "
                                   "にします。\n\nキャラクタ名: %s\nスキル名: %s"),
                       count, kManaLinkTargets, a->IsPresent() ? a->Chara()->GetName() : "",
                       k->GetName());
        count = kManaLinkTargets;
    }
    // Read before anything is given out, because the actor's mana is set to 0 at the end, even if
    // no living target took a share.
    const std::int32_t m = a->mana;
    if (count > 0 && targets[0]->IsPresent() && targets[0]->Chara()->HasFlagsA(kCharaLeader)) {
        // One character standing in all three positions: both shares are
        // its own, given to its first two flow characters.
        CFlowChar* t = targets[0];
        CFlowChar* first = t->trio[0] != nullptr ? t->trio[0] : t;
        CFlowChar* second = t->trio[1] != nullptr ? t->trio[1] : t;
        first->AddBattleMana(m / 2);
        second->AddBattleMana(m - m / 2);
        // Here the record gets 1 and not the amount given.
        entry.targets[0].manaShare = 1;
        a->SetBattleMana(0);
        return;
    }
    int living[kManaLinkTargets] = {};
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (!targets[i]->IsDefeated())
            living[n++] = i;
    for (int j = 0; j < n; ++j) {
        // The second share takes the remainder, so no mana is lost: 7 is split into 3 and 4. A
        // sole survivor gets all 7.
        const std::int32_t share = n == 1 ? m : (j == 0 ? m / 2 : m - m / 2);
        targets[living[j]]->AddBattleMana(share);
        entry.targets[living[j]].manaShare = share;
    }
    a->SetBattleMana(0);
}

void CancelSetUp(SFlowSide& side) {
    if (CFlowChar* s = side.members[kSetUpSlot]; s != nullptr)
        s->state = ActionState::Discarded;
}

void CleanUpDefeated(CFlowChar* f) {
    if (f == nullptr || !f->IsPresent() || !f->IsDefeated())
        return;
    f->Status()->RemoveSkillEffects();
    f->SetBattleMana(0);
}

// Must run after the HP change, as it compares the target's present HP with hpBefore.
void ApplyHitCounters(CCharaInfo& attacker, CCharaInfo& target, std::int32_t material,
                      std::int32_t force, std::int32_t blockMaterial, std::int32_t blockForce,
                      std::int32_t applied, std::int32_t hpBefore) {
    // Needs HP above 0 beforehand, so hitting a target that was already down does not count as
    // another defeat.
    if (hpBefore > 0 && target.GetHp() < 1)
        attacker.AddEnemiesDefeated(1);
    if (applied < 1)
        return;
    // Damage beyond the remaining HP is not counted: 50 applied to 30 HP is 30 dealt. With
    // material 40 against a block of 25 and force 10 against 20, 25 + 10 = 35 is blocked and 65
    // goes down as taken.
    const std::int32_t dealt = std::min(applied, hpBefore);
    const std::int32_t blocked = std::min(material, blockMaterial) + std::min(force, blockForce);
    attacker.AddDamageDealt(dealt);
    target.AddDamageBlocked(blocked);
    target.AddDamageTaken(dealt + blocked);
}

// Repeats a recorded activation on the flow characters. With scriptDriven the timed effects and
// skill uses stay off, but HP, mana link and set-up cancels are still carried out.
void ReplayActivation(const SActionEntry& entry, CFlowChar* a, const CSkillInfo* e,
                      SFlowSide& offence, SFlowSide& defenceSide, bool scriptDriven) {
    const CSkillInfo* k = a != nullptr ? a->Skill() : nullptr;
    if (k == nullptr)
        return;
    const int count = std::min<int>(entry.targetCount, kMaxTargets);
    CFlowChar* targets[kMaxTargets] = {};
    int covered = 0;
    for (int i = 0; i < count; ++i) {
        const STargetRecord& r = entry.targets[i];
        targets[i] = ((r.flags & targetbit::kOffence) != 0 ? offence : defenceSide).At(r.position);
        // Has to be counted before the replay loop, because BeforeHits needs the total.
        covered += (r.flags & targetbit::kCovered) != 0 ? 1 : 0;
    }
    CActionEffects effects(!scriptDriven, offence, defenceSide, a, k, e);
    effects.BeforeHits(covered);
    std::int32_t counterSum = 0;
    for (int i = 0; i < count; ++i) {
        const STargetRecord& r = entry.targets[i];
        CFlowChar* d = targets[i];
        // A blocked target gets no effects and no HP change, and its counter is not added to the
        // sum either.
        if (d == nullptr || (r.flags & targetbit::kBlocked) != 0)
            continue;
        const bool isCovered = (r.flags & targetbit::kCovered) != 0;
        effects.BeforeHit(d, isCovered);
        if (r.reverse != 0)
            (void)d->ChangeHp(-r.reverse, false);
        // Recorded damage is positive, so it is negated here; a healing value of -20 raises HP by
        // 20.
        if ((r.flags & targetbit::kValue) != 0)
            (void)d->ChangeHp(-r.value, false);
        counterSum += r.counter;
        effects.AfterHit(d, isCovered);
    }
    if (entry.hpCost != 0)
        (void)a->ChangeHp(-entry.hpCost, false);
    // The counters of all targets hit the actor as one sum, after the HP cost. An actor brought
    // down by the cost takes none.
    if (!a->IsDefeated() && counterSum > 0)
        (void)a->ChangeHp(-counterSum, true);
    // The battle has reported a list too long already; the records say
    // who the first two were.
    CFlowChar* present[kManaLinkTargets] = {};
    int n = 0;
    for (int i = 0; i < count && n < kManaLinkTargets; ++i)
        if (targets[i] != nullptr)
            present[n++] = targets[i];
    // ManaLink writes the shares into the entry it is given, so it gets a copy and the recorded
    // entry stays unchanged.
    SActionEntry scratch = entry;
    if (k->TestFlag(skillbit::kManaLink) != 0)
        ManaLink(a, k, present, n, scratch);
    SFlowSide& own = a->offence != 0 ? offence : defenceSide;
    SFlowSide& other = a->offence != 0 ? defenceSide : offence;
    if ((entry.setUpCancel & 8) != 0)
        CancelSetUp(other);
    if ((entry.setUpCancel & 4) != 0)
        CancelSetUp(own);
    effects.AfterHits(covered);
    // Comes last so that effects laid by AfterHits are also removed from the defeated. Null
    // targets and repeated ones do no harm here.
    CleanUpDefeated(a);
    for (int i = 0; i < count; ++i)
        CleanUpDefeated(targets[i]);
}

}  // namespace talvenia::game::battle
