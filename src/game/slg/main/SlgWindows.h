#pragma once
// The map's windows that other parts build, as the main task calls them:
// the status screens' briefing and energy jump popups and the training
// window (tests put their own in).
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "game/screens/BriefingWindow.h"
#include "game/screens/EnergyJump.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {
class CTrainingWndParam;
class CTrainingWndRes;
}  // namespace talvenia::game::slg

namespace talvenia::game::slg {

using BriefingWindowFunc = HRESULT (*)(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                       CBriefingDataList* list, std::int32_t x, std::int32_t y,
                                       std::uint32_t movePriority, std::uint32_t drawPriority);
// Null restores the status screens' own.
void SetBriefingWindow(BriefingWindowFunc func);
HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority);

using EnergyJumpWindowFunc = HRESULT (*)(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                         CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y,
                                         std::uint32_t movePriority, std::uint32_t drawPriority);
// Null restores the status screens' own.
void SetEnergyJumpWindow(EnergyJumpWindowFunc func);
// The map opens it at (50, 80) with priorities 7503 and 7513 and reads the
// list's m_pResult once the slot is empty (null: no jump).
HRESULT TMakeEnergyJumpWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                              CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y,
                              std::uint32_t movePriority, std::uint32_t drawPriority);

using TrainingWindowFunc = HRESULT (*)(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                                       CTrainingWndParam* param, CTrainingWndRes* res);
// Null restores the map windows' own.
void SetTrainingWindow(TrainingWindowFunc func);
// The map opens it in slot 28 on the map's pictures; each training it
// applies reaches the map as its report record.
HRESULT TMakeTrainingWnd(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                         CTrainingWndParam* param, CTrainingWndRes* res);

}  // namespace talvenia::game::slg
