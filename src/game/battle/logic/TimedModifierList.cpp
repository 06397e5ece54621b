/*
 * Keeps timed entries of five values and brings their clamped sums up to date whenever the list
 * changes. Skills come in through the positive and negative calls, which split them by the sign of
 * their opponent duration, so a skill handed to both adds its values once at most. Tick then ages
 * the entries.
 */
#include "game/battle/logic/TimedModifierList.h"

#include <algorithm>

#include "game/data/SkillInfo.h"

namespace talvenia::game::battle {

void CTimedModifierList::Clear() {
    modifiers_.clear();
    sums_.fill(0);
}

void CTimedModifierList::Add(const Values& values, std::int32_t duration) {
    modifiers_.push_back(SModifier{values, duration});
    Recompute();
}

void CTimedModifierList::Add(const std::int32_t (&values)[kValues], std::int32_t duration) {
    Values v{};
    std::copy(std::begin(values), std::end(values), v.begin());
    Add(v, duration);
}

void CTimedModifierList::RemoveOldest() {
    if (modifiers_.empty())
        return;
    modifiers_.erase(modifiers_.begin());
    Recompute();
}

void CTimedModifierList::Tick() {
    std::erase_if(modifiers_, [](SModifier& m) {
        if (m.duration > kLastingDuration)
            return false;
        if (m.duration == 0)
            return true;
        // Counted down before the test, so an entry added with 1 goes at the next tick and one
        // with 99 at the ninety-ninth.
        return --m.duration == 0;
    });
    Recompute();
}

void CTimedModifierList::CancelValues(const CSkillInfo& skill) {
    const std::uint32_t mask = skill.GetFieldAttributeMask() & ((1u << kValues) - 1);
    if (mask == 0)
        return;
    // The entries stay in the list with zeros, so they still age and still count as the oldest for
    // RemoveOldest.
    for (std::size_t i = 0; i < kValues; ++i)
        if ((mask & (1u << i)) != 0)
            for (SModifier& m : modifiers_)
                m.values[i] = 0;
    Recompute();
}

void CTimedModifierList::AddFromSkill(const CSkillInfo& skill) {
    std::int32_t values[kValues] = {};
    (void)skill.GetFieldAttributes(values);
    Add(values, skill.GetEnemyDuration());
}

namespace {
bool HasValue(const CSkillInfo& skill) {
    std::int32_t values[CTimedModifierList::kValues] = {};
    return skill.GetFieldAttributes(values);
}
}  // namespace

void CTimedModifierList::ApplyPositive(const CSkillInfo& skill) {
    if (skill.IsEnemyDurationNegative()) {
        if (skill.GetEnemyDuration() == 0 && HasValue(skill))
            RemoveOldest();
        return;
    }
    if (HasValue(skill))
        AddFromSkill(skill);
    // Cancelling after adding also zeroes those columns in the entry this skill has just added.
    CancelValues(skill);
}

void CTimedModifierList::ApplyNegative(const CSkillInfo& skill) {
    if (!skill.IsEnemyDurationNegative())
        return;
    if (HasValue(skill))
        AddFromSkill(skill);
    CancelValues(skill);
}

void CTimedModifierList::ApplyPairPositive(const CSkillInfo* skill, const CSkillInfo* second) {
    if (second != nullptr)
        ApplyPositive(*second);
    if (skill != nullptr)
        ApplyPositive(*skill);
}

void CTimedModifierList::ApplyPairNegative(const CSkillInfo* skill, const CSkillInfo* second) {
    if (skill != nullptr)
        ApplyNegative(*skill);
    if (second != nullptr)
        ApplyNegative(*second);
}

void CTimedModifierList::Recompute() {
    // Clamping loses what it cuts, so a removed entry can't simply be subtracted: 80 and 50 give
    // 99, and without the 80 the sum must be 50, not 19.
    sums_.fill(0);
    for (const SModifier& m : modifiers_)
        for (std::size_t j = 0; j < kValues; ++j)
            sums_[j] = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(std::int64_t{sums_[j]} + m.values[j], -kBound, kBound));
}

}  // namespace talvenia::game::battle
