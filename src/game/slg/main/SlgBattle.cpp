#include "game/slg/main/SlgBattle.h"

#include "game/battle/logic/Battle.h"
#include "game/slg/model/SlgUnit.h"

namespace talvenia::game::slg {

HRESULT TMakeBattle(engine::CTaskInfo** slot, CSLGPlace* /*place*/, CSLGUnit* attacker,
                    CSLGUnit* defender, std::int32_t /*unused*/) {
    if (slot == nullptr || attacker == nullptr || defender == nullptr)
        return E_INVALIDARG;
    battle::SParamBattleX params;
    params.firstIsPlayer = attacker->IsEnemy() ? 0 : 1;
    return battle::CreateBattleTask(slot, params, attacker, defender);
}

HRESULT SlgBattleDrawStart(engine::CTaskInfo* battle) {
    return battle::TCtrlChild_Battle_DrawStart(battle);
}

std::int32_t SlgBattleResult(engine::CTaskInfo* battle) {
    return battle::GetBattleResult(battle);
}

void SlgBattleEnd(engine::CTaskInfo* battle) {
    battle::BattleEndStub(battle);
}

}  // namespace talvenia::game::slg
