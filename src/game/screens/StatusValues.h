#pragma once
// The values the status panel shows that have no accessor of their own
// name: the two point counts read from the character's extra words A and B.
#include <cstdint>

#include "game/data/CharaInfo.h"

namespace talvenia::game {

inline std::int32_t StatusPointsA(CCharaInfo& c) {
    return c.GetExtraA();
}
inline std::int32_t StatusPointsB(CCharaInfo& c) {
    return c.GetExtraB();
}

}  // namespace talvenia::game
