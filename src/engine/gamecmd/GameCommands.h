#pragma once
// Script commands of the game level that need the save data, so they sit
// above the script runtime and register themselves into its table.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"

namespace talvenia::engine {

// The last gallery picture number a script may register.
constexpr std::int32_t kMaxGalleryPicture = 1132;

// Command 334: marks gallery pictures as seen. Numbers of 0 or less are
// skipped; one above 1132 ends the list (it and the rest are ignored).
HRESULT RegExtraCG(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

// Puts the commands of this module into the command table.
HRESULT RegisterGameLevelCommands();

}  // namespace talvenia::engine
