#pragma once
// Timed modifiers of five signed values, kept in the order they were added,
// and their running sums. Each sum is clamped to -99..99 right after every
// addition, so the order of the entries matters: +80, +50, -60 gives 39,
// -60, +80, +50 gives 70.
#include <array>
#include <cstdint>
#include <vector>

namespace talvenia::game {
class CSkillInfo;
}

namespace talvenia::game::battle {

class CTimedModifierList {
public:
    static constexpr std::size_t kValues = 5;
    // A duration above this never expires.
    static constexpr std::int32_t kLastingDuration = 99;
    static constexpr std::int32_t kBound = 99;
    using Values = std::array<std::int32_t, kValues>;
    struct SModifier {
        Values values{};
        std::int32_t duration = 0;
    };

    void Clear();
    void Add(const Values& values, std::int32_t duration);
    void Add(const std::int32_t (&values)[kValues], std::int32_t duration);
    void RemoveOldest();
    // A turn has passed: a duration of 0 expires, one above 99 never does,
    // any other counts down and expires when it reaches 0.
    void Tick();
    // Zeroes value i of every entry for each bit i of the skill's cancel mask.
    void CancelValues(const CSkillInfo& skill);
    void AddFromSkill(const CSkillInfo& skill);
    // A skill whose opponent duration is 1 or more adds its values for that
    // long; one of exactly 0 takes the oldest entry off.
    void ApplyPositive(const CSkillInfo& skill);
    // A skill whose opponent duration is below 1 adds its values for the
    // duration's magnitude.
    void ApplyNegative(const CSkillInfo& skill);
    void ApplyPairPositive(const CSkillInfo* skill, const CSkillInfo* second);
    void ApplyPairNegative(const CSkillInfo* skill, const CSkillInfo* second);

    const Values& Sums() const { return sums_; }
    // Oldest first.
    const std::vector<SModifier>& Modifiers() const { return modifiers_; }

private:
    void Recompute();

    std::vector<SModifier> modifiers_;
    Values sums_{};
};

}  // namespace talvenia::game::battle
