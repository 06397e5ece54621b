#pragma once
// The script command that boots the part selection over a running story.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game {

constexpr std::uint32_t kAssortSelectCommandId = 333;

// Command 333: the part selection. Without a variable "rv" a warning is
// logged and the screen writes no result.
HRESULT CmdAssortSelect(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT RegisterBootCommands();

}  // namespace talvenia::game
