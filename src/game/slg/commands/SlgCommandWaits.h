#pragma once
// The waits of the commands that span frames. A command starts an action on
// the map, installs a wait with BeginWait and returns without the continue
// flag; the wait holds the script at the command while its condition lasts
// and then finishes the command, or runs the command's next phase in the
// same frame. A phase decodes the command's parameters again from the
// position the command recorded when it started.
#include <cstdint>

#include "game/slg/commands/SlgCommandProtocol.h"

namespace talvenia::game::slg {

using engine::ScriptCommandHandler;

// The running map's main task of the story on node; null without one.
CTaskInfo* SlgMapOf(CTaskInfo* node);

// Keeps the position of the command at the cursor for its phases.
HRESULT RecordCommandPosition(CTWork_Scenario* work);
// Back to the recorded command, n parameters decoded again; variant (may
// be null) gets the command's variant.
HRESULT RedecodeCommand(CTWork_Scenario* work, CParamCtrl3& params, std::uint32_t n,
                        std::uint32_t* variant = nullptr);

// Installs wait, followed by phase where the wait restores one; the
// command's result for the frame.
HRESULT BeginWait(CTWork_Scenario* work, ScriptCommandHandler wait,
                  ScriptCommandHandler phase = nullptr);

// The waits: each holds while its condition lasts, then restores the saved
// phase or finishes the command.
HRESULT WaitUnitDisplayThenPhase(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitCameraThenPhase(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitCameraThenFinish(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitTargetMarker(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitInfoMessage(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitEsoAtPlace(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT WaitSlgProcedure(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);
// Finishes the command; a phase that has nothing left to do.
HRESULT FinishCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

}  // namespace talvenia::game::slg
