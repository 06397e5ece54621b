#pragma once
// The map displays' process-wide state in one owner: the gauge's unit list,
// the map's shared eso player and the places the next-place rings mark.
// ResetSlgDisplayState frees and forgets them, as before start-up.
#include <array>
#include <memory>

#include "engine/eso/EsoPlay.h"
#include "game/slg/display/IpGauge.h"
#include "game/slg/display/ReservePlace.h"

namespace talvenia::game::slg {

class CSLGPlace;

struct SSlgDisplayState {
    SGaugeUnitList gaugeUnits;
    std::unique_ptr<engine::CTestESOPlay> esoPlayer;
    std::array<CSLGPlace*, kNextPlaceSlots + 1> nextPlaces{};
};

SSlgDisplayState& SlgDisplayState();
void ResetSlgDisplayState();

}  // namespace talvenia::game::slg
