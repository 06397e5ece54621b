#pragma once
// The one way the map reaches the battle: made in a slot with the place and
// the pair, asked to start drawing, polled for its result and ended.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::battle {
class SParamBattleX;
}

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

// What a battle at the place is given: the enemy's turn limit, the place's
// field and music (the first number when the attacker is the player's),
// its battle block's attributes and defence modifiers and the defence mana
// bonus of its buildings. Fails as the place's node data does.
HRESULT MakeMapBattleParams(const CSLGPlace& place, const CSLGUnit& attacker,
                            const CSLGUnit& defender, battle::SParamBattleX* out);
// A failure (of the node data or of the task) is reported and returned.
HRESULT TMakeBattle(engine::CTaskInfo** slot, CSLGPlace* place, CSLGUnit* attacker,
                    CSLGUnit* defender, std::int32_t unused);
// S_OK once drawing has started; S_FALSE while the battle is not ready.
HRESULT SlgBattleDrawStart(engine::CTaskInfo* battle);
// 0 while the battle runs.
std::int32_t SlgBattleResult(engine::CTaskInfo* battle);
void SlgBattleEnd(engine::CTaskInfo* battle);

}  // namespace talvenia::game::slg
