#pragma once
// The values the status screens read that have no accessor of their own
// name: the two point counts (the character's extra words A and B), the
// badge row and the god beast's picture count (the sorvanes it holds; 0 without a beast).
#include <cstdint>

#include "game/data/CharaInfo.h"
#include "game/data/GodBeastInfo.h"
#include "game/data/SkillInfo.h"

namespace talvenia::game {

inline std::int32_t StatusPointsA(CCharaInfo& c) {
    return c.GetExtraA();
}
inline std::int32_t StatusPointsB(CCharaInfo& c) {
    return c.GetExtraB();
}
inline std::uint32_t StatusBeastPictureCount(CCharaInfo& c) {
    const CGodBeastInfo* beast = c.GetBeastInfo();
    return beast ? beast->CountSorvanes() : 0;
}

// The badge row of the portrait's decorations: the record's parameter 5,
// the getter in slot 47 of the character's operations. Extra word C is not
// it: that word is the party window's face number.
inline std::int32_t StatusBadgeWord(CCharaInfo& c) {
    return c.GetParam5();
}

// The beast's attribute word (1-5, the frame colour of its empty skill
// windows) is its class; its picture id (the sorvane screen's placement,
// 1-47) is its first value word. No beast: 0 for both.
inline std::int32_t StatusBeastAttribute(CCharaInfo& c) {
    const CGodBeastInfo* beast = c.GetBeastInfo();
    return beast ? beast->GetClass() : 0;
}
inline std::int32_t StatusBeastPictureId(CCharaInfo& c) {
    const CGodBeastInfo* beast = c.GetBeastInfo();
    return beast ? beast->GetValueA() : 0;
}

// The id word that orders a skill among candidates and tells whether the
// grid holds it: its global id, the one number unique across the sets.
inline std::int32_t SkillIdWord(const CSkillInfo& s) {
    return s.GetGlobalId();
}

// The row of a skill's timing in the timing icons and badges: 2-7 and 9 give
// 0-6, 1 and 10 give 7; any other timing has none (-1).
constexpr std::int32_t SkillTimingRow(std::int32_t timing) {
    if (timing >= 2 && timing <= 7)
        return timing - 2;
    if (timing == 9)
        return 6;
    if (timing == 1 || timing == 10)
        return 7;
    return -1;
}
// The kind of a duration: 0 none, 2 permanent (|d| = 100), 1 timed.
constexpr std::int32_t SkillDurationKind(std::int64_t duration) {
    const std::int64_t magnitude = duration < 0 ? -duration : duration;
    return magnitude == 100 ? 2 : magnitude == 0 ? 0 : 1;
}

}  // namespace talvenia::game
