/*
 * Registers the part selection as a script command and supplies the function that starts it.
 * RegisterBootCommands has to run before a script can reach the command; CmdAssortSelect then
 * hands StartAssortSelect to the boot wrapper, which does the argument checks and the waiting.
 */
#include "game/boot/ScriptHandlerSE.h"

#include <memory>
#include <new>

#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptCommandTable.h"
#include "game/boot/BootInter.h"
#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

HRESULT StartAssortSelect(CTaskInfo* node, CParamCtrl3* params, std::int32_t operand,
                          IAdvBootHost* host) {
    (void)node;     // the command's own parameters are read and not used
    (void)params;   // as above
    (void)operand;  // as above
    // A missing variable does not stop the command: the null pointer goes on into the boot object
    // and the boot is still requested.
    std::int32_t* rv = GetScenarioVariableByName("rv");
    if (rv == nullptr)
        Report(SRCLOC, ReportLevel::Warning, "warning : no variable \"rv\" for the part selection");
    auto boot = std::unique_ptr<IBootInter>(new (std::nothrow) CBootAssortSelect(rv));
    if (!boot)
        return ReportHr(E_OUTOFMEMORY, SRCLOC, ReportLevel::Error, "error");
    // Ownership passes to the host with this call, so the boot object must not be used here
    // afterwards.
    if (const HRESULT hr = host->RequestBoot(std::move(boot)); Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

}  // namespace

HRESULT CmdAssortSelect(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return ScriptBootCommand(node, work, proceed, &StartAssortSelect);
}

HRESULT RegisterBootCommands() {
    if (const HRESULT hr = RegisterScriptCommand(kAssortSelectCommandId, &CmdAssortSelect);
        Failed(hr))
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

}  // namespace talvenia::game
