#include "game/battle/logic/RoleChange.h"

#include "game/battle/logic/Battle.h"
#include "game/battle/logic/BattleLogicState.h"
#include "lib/report/Report.h"

namespace talvenia::game::battle {

namespace {

// The side the callbacks change.
struct SCallbackTarget {
    CBattle* battle;
    bool offence;
};

HRESULT NewOrder(std::int32_t a, std::int32_t b, std::int32_t c, void* data) {
    auto* target = static_cast<SCallbackTarget*>(data);
    const std::int32_t order[3] = {a, b, c};
    return target->battle->ApplyOrder(target->offence, order);
}

HRESULT NewSkill(std::int32_t role, std::int32_t column, void* data) {
    auto* target = static_cast<SCallbackTarget*>(data);
    return target->battle->ApplySkill(target->offence, role + 1, column);
}

}  // namespace

RoleChangeSide MakeRoleChangeSide(const SFlowSide& side) {
    RoleChangeSide view;
    view.single = side.single;
    for (int slot = 0; slot < kSlots; ++slot)
        view.members[slot] = side.members[slot];
    return view;
}

void SetRoleChangeAIRunner(RoleChangeAIRunner runner) {
    BattleLogicState().roleChangeRunner = runner;
}

HRESULT RunRoleChangeAI(CBattle& battle) {
    CTimingflow* flow = battle.flow;
    if (flow == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    SFlowSide& own = battle.playerIsOffence ? flow->Defence() : flow->Offence();
    SFlowSide& opponent = battle.playerIsOffence ? flow->Offence() : flow->Defence();
    SCallbackTarget target{&battle, !battle.playerIsOffence};
    RoleChangeContext context;
    context.turn = flow->TurnIndex();
    context.turnLimit = flow->TurnLimit();
    context.runCount = flow->NextRoleChangeRun();
    context.routineId = own.aiRoutine;
    context.own = MakeRoleChangeSide(own);
    context.opponent = MakeRoleChangeSide(opponent);
    context.newOrder = &NewOrder;
    context.newOrderData = &target;
    context.newSkill = &NewSkill;
    context.newSkillData = &target;
    if (context.routineId == 0)
        return S_OK;
    // A unit names a routine but nothing can run it: the program was put
    // together without the AI, which is a fault, not a quiet battle.
    if (BattleLogicState().roleChangeRunner == nullptr)
        return lib::ReportHr(E_FAIL, SRCLOC, lib::ReportLevel::Error,
                             "role-change routine %u has no AI installed to run it",
                             static_cast<unsigned>(context.routineId));
    // A failed run has reported itself and leaves the roles as they were.
    (void)BattleLogicState().roleChangeRunner(context, target.offence);
    return S_OK;
}

}  // namespace talvenia::game::battle
