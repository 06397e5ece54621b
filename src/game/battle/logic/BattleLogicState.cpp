/*
 * Holds the one state object, built on first use; a reset assigns defaults over it, so references
 * already taken stay valid.
 */
#include "game/battle/logic/BattleLogicState.h"

namespace talvenia::game::battle {

SBattleLogicState& BattleLogicState() {
    static SBattleLogicState state;
    return state;
}

void ResetBattleLogicState() {
    BattleLogicState() = SBattleLogicState{};
}

}  // namespace talvenia::game::battle
