/*
 * Keeps a unit's IP within its limits, charges it for moving or waiting, and updates its places
 * and orders on arrival. SetPlace shifts the current place to the previous one; PayIPForMove then
 * charges for that place and clears it. A move is therefore paid after SetPlace.
 */
#include "game/slg/model/SlgUnit.h"

#include <algorithm>

namespace talvenia::game::slg {

void CSLGUnit::SetIP(int v) {
    ip = std::clamp(v, -kIPLimit, kIPLimit);
}

void CSLGUnit::AddIP(int d) {
    SetIP(static_cast<int>(
        std::clamp<long long>(static_cast<long long>(ip) + d, -kIPLimit, kIPLimit)));
}

void CSLGUnit::PayIPForMove() {
    const CSLGPlace* left = places[kPrevious] ? places[kPrevious] : places[kCurrent];
    if (left) {
        AddIP(-left->GetIP());
    } else {
        SetIP(0);
    }
    waitCount = 0;
    places[kPrevious] = nullptr;
}

void CSLGUnit::PayIPForWait() {
    if (places[kCurrent]) {
        // Three quarters, rounded down: a place with IP 1000 costs 750, one with 101 costs 75.
        AddIP(-(places[kCurrent]->GetIP() * 75 / 100));
    } else {
        AddIP(-750);
    }
    ++waitCount;
}

bool CSLGUnit::HasOpposingUnits() const {
    const CSLGPlace* here = places[kCurrent];
    if (!here) {
        return false;
    }
    const auto& others = IsEnemy() ? here->playerUnits : here->enemyUnits;
    return std::any_of(std::begin(others), std::end(others), [](const CSLGUnit* u) {
        return u && (u->stateFlags & unitbit::kAIMoved) == 0;
    });
}

void CSLGUnit::SetPlace(CSLGPlace* place) {
    places[kPrevious] = places[kCurrent];
    places[kCurrent] = place;
    if (!place) {
        return;
    }
    if (place == places[kOrigin]) {
        stateFlags &= ~unitbit::kReturnOrder;
        if ((stateFlags & unitbit::kAdvanceOrder) == 0) {
            places[kNext] = nullptr;
            stateFlags &= ~unitbit::kOrderPending;
        }
    }
    // Opposing units without kAIMoved hold the arrival open: until they are gone, the order to
    // this place stays and a base here does not become the origin.
    if (!HasOpposingUnits()) {
        if (place == places[kNext]) {
            places[kNext] = nullptr;
            stateFlags &= ~(unitbit::kAdvanceOrder | unitbit::kOrderPending);
        }
        if (place->point && (stateFlags & unitbit::kReturnOrder) == 0 && place->point->kind != 0) {
            places[kOrigin] = place;
        }
    }
}

}  // namespace talvenia::game::slg
