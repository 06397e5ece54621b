/*
 * Runs the registration functions of the engine and game parts one after another, in the order of
 * the list, and stops at the first that fails.
 */
#include "app/ScriptCommands.h"

#include "engine/gamecmd/GameCommands.h"
#include "engine/gamecmd/ObjectCommands.h"
#include "game/adv/AdvCommands.h"
#include "game/battle/ai/RoleChangeAI.h"
#include "game/boot/ScriptHandlerSE.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/display/SlgDisplaySet.h"
#include "game/slg/main/SlgMapHost.h"
#include "lib/report/Report.h"

namespace talvenia::app {

HRESULT RegisterScriptCommandSets() {
    // The standard flow-control and math commands are built into the table.
    static constexpr HRESULT (*kSets[])() = {
        &RegisterGameLevelCommands,
        &RegisterObjectScriptCommands,
        &RegisterBootCommands,
        &AdvPart::RegisterAdventureCommands,
        &game::slg::RegisterSlgScriptCommands,
        &game::slg::InstallSlgMain,
        &game::battle::InstallRoleChangeAI,
        &game::slg::InstallSlgDisplays,
    };
    for (HRESULT (*registerSet)() : kSets) {
        if (const HRESULT hr = registerSet(); Failed(hr)) {
            // The sets after the failing one are not registered, and those before it are not
            // undone here, so the caller has to treat a failure as a failed start.
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
    }
    return S_OK;
}

}  // namespace talvenia::app
