#pragma once
// The battle's timed modifiers: entries of five signed values that last a
// number of turns (100 or more: for good), in the order they were added,
// and the five running sums, each clamped to -99..99 after every addition.
#include <array>
#include <cstdint>
#include <vector>

namespace talvenia::AdvPart {

constexpr std::uint32_t kModifierValues = 5;
constexpr std::int32_t kPermanentDuration = 100;

// What the list reads of a skill.
class IModifierSkill {
public:
    virtual ~IModifierSkill() = default;
    virtual std::int32_t GetModifierValue(std::uint32_t index) const = 0;
    // The absolute opponent duration, and whether the signed one is below 1.
    virtual std::uint32_t GetEnemyDuration() const = 0;
    virtual bool IsEnemyDurationNegative() const = 0;
    // The five values into out (when given); true when any is not 0.
    virtual bool CopyFiveParams(std::int32_t* out) const = 0;
    virtual bool TestCancelMask(std::uint32_t mask) const = 0;
};

class CTimedModifierList {
public:
    using Values = std::array<std::int32_t, kModifierValues>;
    struct SEntry {
        std::int32_t duration;
        Values values;
    };

    void Recompute();
    void Add(const Values& values, std::int32_t duration);
    void Clear();
    void RemoveOldest();
    void Tick();
    void CancelValues(const IModifierSkill& skill);
    void AddFromSkill(const IModifierSkill& skill);
    void ApplyPositive(const IModifierSkill& skill);
    void ApplyNegative(const IModifierSkill& skill);
    void ApplyPairPositive(const IModifierSkill& skill, const IModifierSkill* second);
    void ApplyPairNegative(const IModifierSkill& skill, const IModifierSkill* second);

    const std::vector<SEntry>& Entries() const { return entries_; }
    const Values& Sums() const { return sums_; }

private:
    std::vector<SEntry> entries_;
    Values sums_{};
};

// The battle's name for it.
using CFieldAttributeList = CTimedModifierList;

}  // namespace talvenia::AdvPart
