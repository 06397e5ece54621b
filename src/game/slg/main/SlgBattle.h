#pragma once
// The one way the map reaches the battle: made in a slot with the place and
// the pair, asked to start drawing, polled for its result and ended.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

HRESULT TMakeBattle(engine::CTaskInfo** slot, CSLGPlace* place, CSLGUnit* attacker,
                    CSLGUnit* defender, std::int32_t unused);
// S_OK once drawing has started; S_FALSE while the battle is not ready.
HRESULT SlgBattleDrawStart(engine::CTaskInfo* battle);
// 0 while the battle runs.
std::int32_t SlgBattleResult(engine::CTaskInfo* battle);
void SlgBattleEnd(engine::CTaskInfo* battle);

}  // namespace talvenia::game::slg
