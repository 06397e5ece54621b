#pragma once
// The story's battle request: modes 0 and 1 fight the battle of the command
// work, mode 2 shows the party information window before a battle and
// answers the unit its player picks (count: the n-th unit of those in the
// six-bit mask). The story's work holds one; its event battle's enemy unit
// goes with it (its role characters too when it held the last reference).
#include <cstdint>

#include "game/world/model/SharedHolder.h"

namespace talvenia::game::battle {
class CBattleCommandWork;
}

namespace talvenia::AdvPart {

struct SAdvBattleRequest {
    std::int32_t mode = 0;
    game::battle::CBattleCommandWork* params = nullptr;  // owned by the scenario task
    std::int32_t count = 0;
    std::uint32_t unitMask = 0;
    // The event battle's enemy unit, kept between the commands that build
    // and fight it.
    game::slg::CSLGUnitRef enemyUnit;
};

// The request of the story that runs (the latest story work made); one that
// stays empty while none does.
SAdvBattleRequest& AdvBattleRequest();

}  // namespace talvenia::AdvPart
