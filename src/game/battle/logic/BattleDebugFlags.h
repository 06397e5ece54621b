#pragma once
// The developer switches of the battle: one word; bit 1 forces victory (its
// file below the documents folder turns it on at start; a missing file stays
// missing at exit), bit 0x40000 opens the role-change dialog at each role
// change (the developer key of the running program toggles it).
#include <cstdint>

namespace talvenia::game::battle {

inline constexpr std::uint32_t kDebugForceVictory = 1u << 1;
inline constexpr std::uint32_t kDebugRoleChange = 0x40000;
// The developer key that toggles kDebugRoleChange (F7), with the cheat mode only.
inline constexpr std::uint8_t kRoleChangeDebugKey = 0x76;
// Below the per-user documents folder.
inline constexpr const char* kForceVictoryFile = "Dorv\\Talvenia\\ForceVictory";

std::uint32_t BattleDebugFlags();
bool IsForceVictory();
// Clears bit when set, sets it otherwise.
void ToggleBattleDebugFlag(std::uint32_t bit);
void ToggleForceVictory();
// Back to zero, for a fresh start and for tests.
void ResetBattleDebugFlags();

// One byte, not 0: force victory on.
void LoadForceVictoryFlag();
// Writes 0xFF or 0 into an existing file only.
void SaveForceVictoryFlag();

}  // namespace talvenia::game::battle
