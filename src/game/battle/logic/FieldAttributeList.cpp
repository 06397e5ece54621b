/*
 * Keeps timed modifiers of the field's colour values and their bounded sum. An action's skills
 * pass through two steps split by IsEnemyDurationNegative: the immediate step adds those for which
 * it holds, the lasting step adds the others and takes back immediate entries of duration 0. New
 * entries go to the front and the take-back removes the front one, so the immediate step must run
 * first.
 */
#include "game/battle/logic/FieldAttributeList.h"

#include <algorithm>

#include "game/data/SkillInfo.h"

namespace talvenia::game::battle {

void CFieldAttributeList::Clear() {
    modifiers_.clear();
    current_.fill(0);
}

void CFieldAttributeList::Add(const Values& values, std::int32_t duration) {
    modifiers_.insert(modifiers_.begin(), SModifier{values, duration});
    Recompute();
}

void CFieldAttributeList::Add(const std::int32_t (&values)[kValues], std::int32_t duration) {
    Values v{};
    std::copy(std::begin(values), std::end(values), v.begin());
    Add(v, duration);
}

void CFieldAttributeList::DropExpired() {
    std::erase_if(modifiers_, [](SModifier& m) {
        // Durations above kLastingDuration are never counted down. Of the counted ones, 2 becomes
        // 1 and stays, while 1 reaches 0 and goes in the same call.
        if (m.duration > kLastingDuration)
            return false;
        if (m.duration == 0)
            return true;
        return --m.duration == 0;
    });
    Recompute();
}

void CFieldAttributeList::ApplyImmediate(const CSkillInfo* skill, const CSkillInfo* second) {
    for (const CSkillInfo* k : {skill, second}) {
        if (k == nullptr || !k->IsEnemyDurationNegative())
            continue;
        std::int32_t values[kValues] = {};
        if (k->GetFieldAttributes(values))
            Add(values, k->GetEnemyDuration());
        ClearColours(k->GetFieldAttributeMask());
    }
    Recompute();
}

void CFieldAttributeList::ApplyLasting(const CSkillInfo* skill, const CSkillInfo* second) {
    // The reverse of ApplyImmediate's order: when both skills laid an entry there, the second's is
    // in front and has to be removed first.
    for (const CSkillInfo* k : {second, skill}) {
        if (k == nullptr)
            continue;
        std::int32_t values[kValues] = {};
        const bool any = k->GetFieldAttributes(values);
        if (k->IsEnemyDurationNegative()) {
            // Exactly 0: what ApplyImmediate laid for this action only.
            if (k->GetEnemyDuration() == 0 && any && !modifiers_.empty())
                modifiers_.erase(modifiers_.begin());
            continue;
        }
        if (any)
            Add(values, k->GetEnemyDuration());
        ClearColours(k->GetFieldAttributeMask());
    }
    Recompute();
}

// Zeroes values but keeps the entries and their durations; mask 5 clears values 0 and 2 in every
// modifier, including one just added.
void CFieldAttributeList::ClearColours(std::uint32_t mask) {
    for (std::size_t i = 0; i < kValues; ++i)
        if ((mask & (1u << i)) != 0)
            for (SModifier& m : modifiers_)
                m.values[i] = 0;
}

void CFieldAttributeList::Recompute() {
    // Summed wide: the battle's own values come from outside data.
    for (std::size_t i = 0; i < kValues; ++i) {
        std::int64_t sum = 0;
        for (const SModifier& m : modifiers_)
            sum += m.values[i];
        // Only the sum is bounded; the modifiers keep their full values, so the total is right
        // again once one of them expires.
        current_[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, -kBound, kBound));
    }
}

}  // namespace talvenia::game::battle
