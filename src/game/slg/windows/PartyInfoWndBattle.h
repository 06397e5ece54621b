#pragma once
// The party information window as the battle opens it between turns: both
// battle sides (mode 3), the player's on the left, while the player's side
// changes roles. Start-up hands it to the battle (SetBattlePartyWindow).
#include "game/battle/logic/Battle.h"

namespace talvenia::game::slg {

class CBattlePartyInfoWindow final : public battle::IBattlePartyWindow {
public:
    HRESULT Open(battle::CBattle& battle, engine::CTaskInfo* parent,
                 engine::CTaskInfo** child) override;
    void SurrenderRelease(engine::CTaskInfo* window) override;
    void SurrenderRestore(engine::CTaskInfo* window) override;
    void UpdatePartyInfo(engine::CTaskInfo* window) override;
    void EndRequest(engine::CTaskInfo* window) override;
};

// The one the program installs.
CBattlePartyInfoWindow& BattlePartyInfoWindow();

}  // namespace talvenia::game::slg
