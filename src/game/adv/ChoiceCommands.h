#pragma once
// The choices (100 plain, 101 with conditions): up to six texts in the
// choice window; the position of the chosen one among those shown (from 1)
// goes into the scenario variable "rv", then a situation-1 automatic save.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

constexpr std::size_t kMaxChoiceTextBytes = 60;

HRESULT CmdChoice(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdChoiceCond(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                      std::uint8_t* proceed);
HRESULT ChoiceOpen(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT ChoiceWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
