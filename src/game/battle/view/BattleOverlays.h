#pragma once
// What the program shows over a battle's field for the battle: the reward's
// message dialog, the status screens and the fades around them, over
// everything. The battle's presentation opens them through these.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game {
class CExclScreenCall;
}

namespace talvenia::game::battle {

HRESULT OpenBattleMessage(engine::CTaskInfo** slot, engine::CTaskInfo* battle, char* mouseFlag,
                          const char* message);
HRESULT OpenBattleScreens(engine::CTaskInfo** slot, CExclScreenCall* request,
                          engine::CTaskInfo* battle);
// toClear: from black back to the field.
HRESULT StartBattleFade(engine::CTaskInfo** slot, engine::CTaskInfo* battle, std::uint32_t ms,
                        bool toClear);
bool IsBattleFading(engine::CTaskInfo* fade);

}  // namespace talvenia::game::battle
