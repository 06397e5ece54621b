/*
 * Builds the single state object on first use and clears its answers under the lock that guards
 * them.
 */
#include "game/battle/view/BattleViewState.h"

namespace talvenia::game::battle {

SBattleViewState& BattleViewState() {
    static SBattleViewState state;
    return state;
}

void ResetBattleViewState() {
    SBattleViewState& state = BattleViewState();
    const std::lock_guard<std::mutex> lock(state.answeredLock);
    state.answeredEso.clear();
}

}  // namespace talvenia::game::battle
