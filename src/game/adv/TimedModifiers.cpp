/*
 * Keeps timed modifier entries in the order they were added, together with their clamped sums. The
 * Apply methods let a skill add an entry, drop the oldest or zero single values, and Tick counts
 * the durations down. Whatever changes the entries also renews the sums, so the two agree between
 * calls.
 */
#include "game/adv/TimedModifiers.h"

#include <algorithm>

namespace talvenia::AdvPart {

namespace {

constexpr std::int32_t kSumBound = 99;

// The signed duration is exactly 0.
bool HasZeroDuration(const IModifierSkill& skill) {
    return skill.IsEnemyDurationNegative() && skill.GetEnemyDuration() == 0;
}

}  // namespace

void CTimedModifierList::Recompute() {
    sums_.fill(0);
    // The clamp follows each addition, so the order of entries counts: 80, 50 and -30 run through
    // 80 and 99 to 69, where clamping the total of 100 would give 99.
    for (const SEntry& e : entries_)
        for (std::uint32_t j = 0; j < kModifierValues; ++j)
            sums_[j] = std::clamp(sums_[j] + e.values[j], -kSumBound, kSumBound);
}

void CTimedModifierList::Add(const Values& values, std::int32_t duration) {
    entries_.push_back({duration, values});
    Recompute();
}

void CTimedModifierList::Clear() {
    entries_.clear();
    sums_.fill(0);
}

void CTimedModifierList::RemoveOldest() {
    if (entries_.empty())
        return;
    entries_.erase(entries_.begin());
    Recompute();
}

void CTimedModifierList::Tick() {
    std::erase_if(entries_, [](SEntry& e) {
        if (e.duration >= kPermanentDuration)
            return false;
        // An entry added with 2 survives one Tick and goes in the next; one added with 0 goes in
        // the first.
        if (e.duration == 0)
            return true;
        return --e.duration == 0;
    });
    Recompute();
}

void CTimedModifierList::CancelValues(const IModifierSkill& skill) {
    if (!skill.TestCancelMask((1u << kModifierValues) - 1))
        return;
    // The entries stay, with their durations, so RemoveOldest can still take one whose values are
    // all 0.
    for (std::uint32_t j = 0; j < kModifierValues; ++j)
        if (skill.TestCancelMask(1u << j))
            for (SEntry& e : entries_)
                e.values[j] = 0;
    Recompute();
}

void CTimedModifierList::AddFromSkill(const IModifierSkill& skill) {
    Values values{};
    for (std::uint32_t j = 0; j < kModifierValues; ++j)
        values[j] = skill.GetModifierValue(j);
    Add(values, static_cast<std::int32_t>(skill.GetEnemyDuration()));
}

void CTimedModifierList::ApplyPositive(const IModifierSkill& skill) {
    const bool any = skill.CopyFiveParams(nullptr);
    if (skill.IsEnemyDurationNegative()) {
        if (HasZeroDuration(skill) && any)
            RemoveOldest();
        return;
    }
    if (any)
        AddFromSkill(skill);
    // Cancelling comes last and so also zeroes matching values this skill has just added.
    CancelValues(skill);
}

void CTimedModifierList::ApplyNegative(const IModifierSkill& skill) {
    if (!skill.IsEnemyDurationNegative())
        return;
    if (skill.CopyFiveParams(nullptr))
        AddFromSkill(skill);
    CancelValues(skill);
}

void CTimedModifierList::ApplyPairPositive(const IModifierSkill& skill,
                                           const IModifierSkill* second) {
    if (second != nullptr)
        ApplyPositive(*second);
    ApplyPositive(skill);
}

void CTimedModifierList::ApplyPairNegative(const IModifierSkill& skill,
                                           const IModifierSkill* second) {
    // The second skill comes last here, but first in ApplyPairPositive.
    ApplyNegative(skill);
    if (second != nullptr)
        ApplyNegative(*second);
}

}  // namespace talvenia::AdvPart
