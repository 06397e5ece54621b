/*
 * Keeps the one state object in a function-local static, built on first use.
 */
#include "game/slg/commands/SlgCommandsState.h"

namespace talvenia::game::slg {

SSlgCommandsState& SlgCommandsState() {
    static SSlgCommandsState state;
    return state;
}

void ResetSlgCommandsState() {
    SlgCommandsState() = SSlgCommandsState{};
}

}  // namespace talvenia::game::slg
