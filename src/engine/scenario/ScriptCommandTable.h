#pragma once
// The numbered command table: 335 handlers indexed by the ids the script
// compiler assigns, every id at its fixed place. The standard flow-control
// and math commands are built in; the story, sound, picture, scene-object,
// strategy-map and boot commands are registered by their parts at start-up.
// An id nobody registered stays null, so using it shows the invalid-command
// box; ids 147 and 179 are null for good.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"

namespace talvenia::engine {

constexpr std::uint32_t kScriptCommandCount = 335;

std::uint32_t GetScriptCommandCount();
const ScriptCommandHandler* GetScriptCommandTable();

// Installs the handler of a command that another part owns. Ids 1 and 60
// are one command (the text command) and are set together. Refused
// (E_INVALIDARG, reported) for an id outside the table, an id of the
// built-in commands or a forbidden id.
HRESULT RegisterScriptCommand(std::uint32_t id, ScriptCommandHandler handler);
// True for the ids this module fills itself.
bool IsBuiltInScriptCommand(std::uint32_t id);

// Ids 114, 122, 260, 261: E_NOTIMPL, which ends the program.
HRESULT CmdUnsupported(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

// The number of set bits among the lowest `count` bits of x; a count of 0
// or above 31 counts all 32.
std::uint32_t CountBits(std::int32_t x, std::uint32_t count);

}  // namespace talvenia::engine
