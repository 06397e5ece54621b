/*
 * Derives a member's battle figures from its character and its effects. The status methods that
 * change the effect list end in Recompute, which rebuilds flags, maximum HP, values, attributes
 * and charge from the whole list, so nothing has to be undone when an effect goes. Flow characters
 * read those results through the status given to SetUp, which also fetches skill and mana through
 * it, so Attach has to come first.
 */
#include "game/battle/logic/FlowChar.h"

#include <algorithm>

namespace talvenia::game::battle {

namespace {

std::int32_t ClampMana(std::int32_t v) {
    return std::clamp(v, 0, 99);
}

// Drops an effect whose time is up: 100 or more lasts, 0 goes at once,
// otherwise one turn less.
template <class T>
void AgeList(std::vector<T>& list, bool (*ages)(const T&)) {
    std::erase_if(list, [ages](T& e) {
        if ((ages != nullptr && !ages(e)) || e.duration >= kLasting)
            return false;
        if (e.duration <= 0)
            return true;
        // A duration of 3 outlives two calls and goes on the third.
        return --e.duration == 0;
    });
}

}  // namespace

void CFlowCharStatus::Attach(CCharaInfo* chara) {
    *this = CFlowCharStatus();
    chara_ = chara;
    Recompute();
}

void CFlowCharStatus::AddFieldEffect(const std::int32_t (&v)[9], std::int32_t duration) {
    SEffect e;
    e.kind = 1;
    std::copy(std::begin(v), std::end(v), e.values);
    e.duration = duration;
    AddEffect(e);
}

void CFlowCharStatus::AddEffect(const SEffect& effect) {
    // RemoveNewest, ClearNewestAttributes and the attribute steps in Recompute rely on the newest
    // being in front.
    effects.insert(effects.begin(), effect);
    Recompute();
}

void CFlowCharStatus::RemoveSkillEffects() {
    std::erase_if(effects, [](const SEffect& e) { return e.kind != 1; });
    Recompute();
}

void CFlowCharStatus::RemoveNewest(std::int32_t kind) {
    if (auto e = std::find_if(effects.begin(), effects.end(),
                              [kind](const SEffect& x) { return x.kind == kind; });
        e != effects.end())
        effects.erase(e);
    Recompute();
}

// Bits 0 to 3 are the four values and 4 to 8 the attributes, so 0x1F0 clears all five attributes.
// The effects stay listed with their flags, charge and duration.
void CFlowCharStatus::ClearValues(std::uint32_t mask) {
    for (SEffect& e : effects)
        for (std::uint32_t i = 0; i < 9; ++i)
            if ((mask & (1u << i)) != 0)
                e.values[i] = 0;
    Recompute();
}

// Bit 0 here means values[4], unlike in ClearValues, and the newest effect is taken whatever its
// kind.
void CFlowCharStatus::ClearNewestAttributes(std::uint32_t mask) {
    if (effects.empty())
        return;
    for (std::uint32_t i = 0; i < 5; ++i)
        if ((mask & (1u << i)) != 0)
            effects.front().values[4 + i] = 0;
    Recompute();
}

void CFlowCharStatus::Age(bool fieldOnly) {
    AgeList<SEffect>(effects, fieldOnly ? +[](const SEffect& e) { return e.kind == 1; } : nullptr);
    Recompute();
}

void CFlowCharStatus::Recompute() {
    statusFlags = 0;
    colourMask = 0;
    silence = 0;
    std::int32_t sums[9] = {};
    std::int32_t chargeChange = 0;
    // This pass comes first because the equipment bit gathered here decides how maximum HP, values
    // and attributes are built.
    for (const SEffect& e : effects) {
        statusFlags |= e.flags;
        colourMask |= e.colourMask;
        silence = std::max(silence, e.silence);
        for (int i = 0; i < 4; ++i)
            sums[i] += e.values[i];
        chargeChange += e.charge;
    }
    // Without a character the values, attributes and charge keep what they held.
    if (chara_ == nullptr) {
        maxHp = 1;
        return;
    }
    const bool equipment = (statusFlags & statusbit::kEquipmentOff) == 0;
    maxHp = chara_->GetMaxHp() - chara_->GetMaxHpBonus();
    if (equipment)
        maxHp += chara_->GetMaxHpBonus();
    maxHp = std::max(maxHp, 1);
    // HP is lowered here but never raised: with base 300 and bonus 50, a member at 340 falls to
    // 300 when equipment goes off and stays there when it returns.
    if (chara_->GetHp() > maxHp)
        chara_->SetHp(maxHp);
    const std::int32_t withEquipment[4] = {chara_->GetAttack(), chara_->GetDefence(),
                                           chara_->GetIntellect(), chara_->GetResistance()};
    const std::int32_t bonus[4] = {chara_->GetAttackBonus(), chara_->GetDefenceBonus(),
                                   chara_->GetIntellectBonus(), chara_->GetResistanceBonus()};
    // An attack of 120 with a bonus of 20 and effects of +30 and -10 gives 140, or 120 with
    // equipment off.
    for (int i = 0; i < 4; ++i) {
        const std::int32_t own =
            equipment ? withEquipment[i] : std::clamp(withEquipment[i] - bonus[i], 0, 500);
        values[i] = std::clamp(own + std::clamp(sums[i], -500, 500), 0, 1000);
    }
    // The order matters because of the clamps: 80 with an older +50 and a newer -30 goes to 100,
    // then 70, where a plain sum would give 100.
    for (std::uint32_t a = 0; a < 5; ++a) {
        std::int32_t v = std::clamp(chara_->GetColour(a) - chara_->GetColourBonus(a), -100, 100);
        if (equipment)
            v = std::clamp(v + chara_->GetColourBonus(a), -100, 100);
        // Oldest first, each step within bounds.
        for (auto e = effects.rbegin(); e != effects.rend(); ++e)
            v = std::clamp(v + e->values[4 + a], -100, 100);
        attributes[a] = v;
    }
    charge = ClampMana(chargeBase + chargeChange);
}

void CFlowChar::Reset() {
    CFlowChar0::Reset();
    Unlink();
    skill_ = nullptr;
    row_ = 0;
    std::fill(std::begin(trio), std::end(trio), nullptr);
    homeA = 1;
    offence = 1;
    defended = 0;
    setUp = 0;
    state = ActionState::Idle;
    position = 0;
    mana = 0;
    chargeBase = 2;
    chargeEffects.clear();
    RecomputeCharge();
    timing = 0;
    waiting = 0;
}

// A chain whose next link is itself stands alone.
CFlowChar* CFlowChar::Partner() const {
    return NextInRing() != this ? static_cast<CFlowChar*>(NextInRing()) : nullptr;
}

std::int32_t CFlowChar::OwnValue(int i) {
    CCharaInfo* c = Chara();
    if (c == nullptr)
        return 0;
    switch (i) {
        case 0:
            return c->GetAttack();
        case 1:
            return c->GetDefence();
        case 2:
            return c->GetIntellect();
        default:
            return c->GetResistance();
    }
}

std::int32_t CFlowChar::GetColour(std::uint32_t i) {
    return status_ != nullptr && i < 5 ? status_->attributes[i] : 0;
}

// The character's own value includes equipment, so a lost bonus shows as a negative modifier: 100
// against 120 gives -20.
std::int32_t CFlowChar::GetAttackModifier() {
    return StatusValue(0) - OwnValue(0);
}

std::int32_t CFlowChar::GetDefenceModifier() {
    return StatusValue(1) - OwnValue(1);
}

std::int32_t CFlowChar::GetIntellectModifier() {
    return StatusValue(2) - OwnValue(2);
}

std::int32_t CFlowChar::GetResistanceModifier() {
    return StatusValue(3) - OwnValue(3);
}

std::int32_t CFlowChar::GetColourModifier(std::uint32_t i) {
    CCharaInfo* c = Chara();
    return c != nullptr && i < 5 ? GetColour(i) - c->GetColour(i) : 0;
}

// A missing character, beast, cell or skill leaves timing and setUp at 0. The row is kept so that
// ChangeSkillColumn can take it again.
void CFlowChar::TakeSkill(std::int32_t row) {
    row_ = row;
    skill_ = nullptr;
    if (CCharaInfo* chara = Chara(); chara != nullptr)
        if (CGodBeastInfo* beast = chara->GetBeastInfo(); beast != nullptr)
            skill_ = beast->GetSelectedCell(row);
    const CSkillInfo* skill = Skill();
    timing = skill != nullptr ? skill->GetTiming() : 0;
    setUp = skill != nullptr && skill->TestFlag(kSkillSetUp) != 0 ? 1 : 0;
}

void CFlowChar::SetUp(CFlowCharStatus* status, std::int32_t pos, std::int32_t row) {
    // Set first, since TakeSkill and the mana below reach the character through it.
    status_ = status;
    position = pos;
    TakeSkill(row);
    waiting = 0;
    mana = IsPresent() ? ClampMana(Chara()->GetManaForBattle()) : 0;
}

void CFlowChar::ChangePosition(std::int32_t pos) {
    position = pos;
    // Any other position leaves the skill and its row as they were.
    if (pos >= 1 && pos <= 3) {
        TakeSkill(pos - 1);
        if (IsPresent())
            Chara()->SetUnitRole(pos - 1);
    }
}

void CFlowChar::ChangeSkillColumn(std::int32_t column) {
    if (!IsPresent())
        return;
    Chara()->SelectBeastSkill(row_, column);
    TakeSkill(row_);
}

bool CFlowChar0::ChangeHp(std::int32_t delta, bool counter) {
    if (!IsPresent())
        return false;
    CCharaInfo* chara = Chara();
    const std::int32_t hp = chara->GetHp();
    // With 30 HP a delta of -50 is cut to -29; at 0 HP a loss becomes 0.
    if (counter)
        delta = std::max(delta, -hp + (hp > 0 ? 1 : 0));
    chara->SetHp(delta >= 1 ? std::min(hp + delta, MaxHp()) : std::max(hp + delta, 0));
    return chara->GetHp() > 0;
}

void CFlowChar::SetManaOne(std::int32_t v) {
    mana = ClampMana(v);
}

void CFlowChar::AddBattleMana(std::int32_t delta) {
    // Counts from this member's mana: 5 with a delta of -2 puts 3 on the whole trio, whatever the
    // others held.
    SetBattleMana(mana + delta);
}

void CFlowChar::SetBattleMana(std::int32_t v) {
    // An empty first slot means no trio; once it is set, the other two must be as well.
    if (trio[0] == nullptr) {
        SetManaOne(v);
        return;
    }
    for (CFlowChar* f : trio)
        f->SetManaOne(v);
}

void CFlowChar::AddChargeEffect(std::int32_t duration, std::int32_t change) {
    auto add = [&](CFlowChar* f) {
        f->chargeEffects.insert(f->chargeEffects.begin(), {duration, change});
        f->RecomputeCharge();
    };
    if (trio[0] == nullptr) {
        add(this);
        return;
    }
    for (CFlowChar* f : trio)
        add(f);
}

// Ages this flow character alone, so each one of a trio needs its own call.
void CFlowChar::AgeChargeEffects() {
    AgeList<SChargeEffect>(chargeEffects, nullptr);
    RecomputeCharge();
}

void CFlowChar::RemoveNewestChargeEffect() {
    auto drop = [](CFlowChar* f) {
        if (!f->chargeEffects.empty())
            f->chargeEffects.erase(f->chargeEffects.begin());
        f->RecomputeCharge();
    };
    if (trio[0] == nullptr) {
        drop(this);
        return;
    }
    for (CFlowChar* f : trio)
        drop(f);
}

void CFlowChar::RecomputeCharge() {
    std::int32_t change = 0;
    for (const SChargeEffect& e : chargeEffects)
        change += e.change;
    // Only the total is clamped: base 2 with a change of -5 gives 0, and 2 again once that effect
    // is gone.
    charge = ClampMana(chargeBase + change);
}

}  // namespace talvenia::game::battle
