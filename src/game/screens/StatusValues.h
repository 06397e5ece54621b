#pragma once
// The values the status screens read that have no accessor of their own
// name: the two point counts (the character's extra words A and B) and the
// god beast's picture count (the sorvanes it holds; 0 without a beast).
#include <cstdint>

#include "game/data/CharaInfo.h"
#include "game/data/GodBeastInfo.h"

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

// The badge row of the portrait's decorations: the word after the two point
// counts (extra word C).
inline std::int32_t StatusBadgeWord(CCharaInfo& c) {
    return c.GetExtraC();
}

}  // namespace talvenia::game
