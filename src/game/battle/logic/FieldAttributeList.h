#pragma once
// The battle's field attributes as its display keeps them: modifiers of five
// signed values (white, blue, red, green, black), newest first, each lasting
// a number of turns (above 99: for good), and the five current values, their
// sums clamped to -99..99, recomputed after every change. The battle's own
// members carry the same attributes as effects; this list only feeds the
// cockpit's five lower counters.
#include <array>
#include <cstdint>
#include <vector>

namespace talvenia::game {
class CSkillInfo;
}

namespace talvenia::game::battle {

class CFieldAttributeList {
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
    // In front, as the newest.
    void Add(const Values& values, std::int32_t duration);
    void Add(const std::int32_t (&values)[kValues], std::int32_t duration);
    // A turn has passed: a modifier of duration 0 goes, one of 1 goes as it
    // is lowered, one above 99 stays.
    void DropExpired();
    // Before the hits: each of the two skills whose opponent duration is
    // below 1 adds its attributes for the duration's magnitude and clears
    // the colours its mask names.
    void ApplyImmediate(const CSkillInfo* skill, const CSkillInfo* second);
    // After the hits, the second skill first: a duration of 0 takes the
    // newest modifier off again; one of 1 or more adds its attributes for
    // that long and clears the colours its mask names.
    void ApplyLasting(const CSkillInfo* skill, const CSkillInfo* second);

    const Values& Current() const { return current_; }
    const std::vector<SModifier>& Modifiers() const { return modifiers_; }

private:
    void ClearColours(std::uint32_t mask);
    void Recompute();

    std::vector<SModifier> modifiers_;  // newest first
    Values current_{};
};

}  // namespace talvenia::game::battle
