#include "game/battle/logic/RoleChange.h"

#include "game/battle/logic/Battle.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

HRESULT RunRoleChangeAI(CBattle& battle) {
    CTimingflow* flow = battle.flow;
    if (flow == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    SFlowSide& side = battle.playerIsOffence ? flow->Defence() : flow->Offence();
    (void)flow->NextRoleChangeRun();
    if (side.aiRoutine == 0)
        return S_OK;
    // The routines' tables are not read yet: the side keeps its order.
    lib::Report(SRCLOC, lib::ReportLevel::Warning, "The role-change AI is not built yet.");
    return S_OK;
}

}  // namespace talvenia::game::battle
