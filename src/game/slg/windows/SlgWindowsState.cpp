/*
 * Holds one static state built on first use; resetting assigns defaults in place.
 */
#include "game/slg/windows/SlgWindowsState.h"

namespace talvenia::game::slg {

SSlgWindowsState& SlgWindowsState() {
    static SSlgWindowsState state;
    return state;
}

void ResetSlgWindowsState() {
    SlgWindowsState() = SSlgWindowsState{};
}

}  // namespace talvenia::game::slg
