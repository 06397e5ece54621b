#pragma once
// The main task's child slots: one table for the map's main task, its
// procedures and the displays, which each reach a child by its number.
#include <cstdint>

namespace talvenia::game::slg {

namespace slot {
constexpr std::int32_t kMain = 0;
constexpr std::int32_t kMenu = 1;
constexpr std::int32_t kBloom = 2;
constexpr std::int32_t kEsoPlayer = 3;
constexpr std::int32_t kArtifactDraw = 4;
constexpr std::int32_t kPlaceDraw = 5;
constexpr std::int32_t kNextPlaces = 6;
constexpr std::int32_t kPlaceHighlight = 8;
constexpr std::int32_t kPlaceInfoWnd = 9;
constexpr std::int32_t kReservePlaces = 10;
constexpr std::int32_t kUnitDraw = 11;
constexpr std::int32_t kUnitMove = 12;
constexpr std::int32_t kUnitDrawInfo = 13;
constexpr std::int32_t kStatePanel = 14;
constexpr std::int32_t kIPGauge = 15;
constexpr std::int32_t kGaugeChooser = 16;
constexpr std::int32_t kInfoDraw = 17;
constexpr std::int32_t kPlaneFilter = 18;
constexpr std::int32_t kBattleIn = 19;
constexpr std::int32_t kBattleInEffect = 20;
constexpr std::int32_t kCompass = 21;
constexpr std::int32_t kWarning = 22;
constexpr std::int32_t kWaitDraw = 23;
constexpr std::int32_t kAnswerSlot = 24;
constexpr std::int32_t kCheat = 26;
constexpr std::int32_t kExclScreen = 27;
constexpr std::int32_t kTraining = 28;
constexpr std::int32_t kConstruction = 29;
constexpr std::int32_t kEnergyJump = 30;
constexpr std::int32_t kBriefing = 31;
constexpr std::int32_t kUnitInfoWnd = 32;
constexpr std::int32_t kBattle = 33;
constexpr std::int32_t kDialog = 34;
}  // namespace slot

// The slots the main task keeps.
constexpr std::int32_t kSlgChildSlots = 35;

}  // namespace talvenia::game::slg
