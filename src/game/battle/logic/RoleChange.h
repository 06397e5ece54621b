#pragma once
// The computer's role changes between turns: the AI side's routine decides
// the order of its members and their skill columns through the battle.
#include "lib/base/HResult.h"

namespace talvenia::game::battle {

class CBattle;

// The side that is not the player's; a routine id of 0 changes nothing.
HRESULT RunRoleChangeAI(CBattle& battle);

}  // namespace talvenia::game::battle
