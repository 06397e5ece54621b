/*
 * Builds the shared state on first use; a reset assigns fresh defaults.
 */
#include "game/extras/ExtrasState.h"

namespace talvenia::game {

SExtrasState& ExtrasState() {
    static SExtrasState state;
    return state;
}

void ResetExtrasState() {
    ExtrasState() = SExtrasState{};
}

}  // namespace talvenia::game
