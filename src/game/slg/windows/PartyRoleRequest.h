#pragma once
// The story's party choice before a battle: the window's parameters, the
// answer it writes, the parties that were allowed and the enemy unit it
// shows. The scenario task owns it while the story waits.
#include <cstdint>

#include "game/battle/logic/BattleParam.h"
#include "game/world/model/SharedHolder.h"
#include "game/slg/windows/PartyInfoWnd.h"

namespace talvenia::game::slg {

class CLumoPartyRoleInf final : public battle::CBattleCommandWork {
public:
    CLumoPartyRoleInf() {
        mode = 2;
        param.result = &result;
    }
    const char* GetClassName() const override { return "CLumoPartyRoleInf"; }

    CPartyInfoWndParam param;
    std::int32_t result = 0;     // candidate index + 1, 0 when cancelled
    std::uint32_t unitMask = 0;  // bit i: party i + 1 was allowed
    CSharedHolder enemy;
};

}  // namespace talvenia::game::slg
