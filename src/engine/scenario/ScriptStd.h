#pragma once
// The standard commands every scenario steers itself with: no-operations,
// jumps (also into another file), branches on "rv" and on comparisons, a
// multi-way switch, calls with arguments and the matching return, a timed
// wait the player may cut short, and a command that ends the frame.
//
// Branches read their action from half 2 of the command unit: 1 jumps, 2
// calls (anything else fails). A target is a label (string) and, when the
// next parameter is a string, the file to switch to.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"

namespace talvenia::engine {

HRESULT JumpToScenarioLabel(CTaskInfo* node, const char* file, const char* label);
HRESULT CallScenarioLabel(CTaskInfo* node, const char* file, const char* label,
                          const char* returnLabel);
HRESULT ReturnFromCall(CTaskInfo* node);
HRESULT BranchAction(CTaskInfo* node, CTWork_Scenario* work, std::uint32_t action, const char* file,
                     const char* label, const char* returnLabel, bool condition);

bool CompareEqual(std::int32_t a, std::int32_t b);
bool CompareNotEqual(std::int32_t a, std::int32_t b);
bool CompareLess(std::int32_t a, std::int32_t b);
bool CompareGreater(std::int32_t a, std::int32_t b);
bool CompareLessEqual(std::int32_t a, std::int32_t b);
bool CompareGreaterEqual(std::int32_t a, std::int32_t b);
using CompareFunc = bool (*)(std::int32_t, std::int32_t);

// The wait of command 102 (one scenario task runs at a time).
struct SScriptWaitState {
    std::uint32_t remaining = 0;
    std::int32_t skippable = 0;
};
SScriptWaitState& ScriptWaitState();

HRESULT CmdNop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdIgnored(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdReturn(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdCall(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdJump(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdBranchOnResult(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
template <CompareFunc Compare>
HRESULT CmdCompareBranch(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdNotImplemented(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdSwitch(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdCallEx(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdScriptStd54(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitCallback(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT CmdStop(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

// Shared by the command families: advance (n = 0) and set the continue
// flag, reporting a failing advance.
HRESULT AdvanceAndContinue(CTaskInfo* node, std::uint8_t* proceed);
// The command unit's parameter count must be at least `minimum`; otherwise
// reported with the command's id, E_FAIL.
HRESULT RequireParamCount(CTWork_Scenario* work, std::uint32_t minimum);
// RequireParamCount, then decodes n parameters into params.
HRESULT DecodeParams(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t minimum,
                     std::uint32_t n);
// After a jump or call that gave hr: fetches the new position's handler and
// sets the continue flag.
HRESULT FetchAndContinue(CTaskInfo* node, HRESULT hr, std::uint8_t* proceed);
// The value of "rv", or null (reported).
std::int32_t* ResultVariable();

}  // namespace talvenia::engine
