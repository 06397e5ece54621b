/*
 * Keeps the map displays' shared state in one object, built on first use, and empties it on reset.
 */
#include "game/slg/display/SlgDisplayState.h"

#include "game/slg/display/SlgEsoPlay.h"

namespace talvenia::game::slg {

SSlgDisplayState& SlgDisplayState() {
    static SSlgDisplayState state;
    return state;
}

void ResetSlgDisplayState() {
    FreeGaugeUnitList();
    ReleaseESOCtrl();
    SlgDisplayState().nextPlaces = {};
}

}  // namespace talvenia::game::slg
