#include "game/slg/main/SlgWindows.h"

#include "game/slg/windows/TrainingWnd.h"

namespace talvenia::game::slg {

namespace {

BriefingWindowFunc g_briefingWindow = nullptr;
EnergyJumpWindowFunc g_energyJumpWindow = nullptr;
TrainingWindowFunc g_trainingWindow = nullptr;

}  // namespace

void SetBriefingWindow(BriefingWindowFunc func) {
    g_briefingWindow = func;
}

HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority) {
    if (g_briefingWindow != nullptr)
        return g_briefingWindow(slot, parent, list, x, y, movePriority, drawPriority);
    return game::TMakeBriefingWindow(slot, parent, list, x, y, movePriority, drawPriority);
}

void SetEnergyJumpWindow(EnergyJumpWindowFunc func) {
    g_energyJumpWindow = func;
}

HRESULT TMakeEnergyJumpWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                              CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y,
                              std::uint32_t movePriority, std::uint32_t drawPriority) {
    if (g_energyJumpWindow != nullptr)
        return g_energyJumpWindow(slot, parent, list, x, y, movePriority, drawPriority);
    return game::TMakeEnergyJumpWindow(slot, parent, list, x, y, movePriority, drawPriority);
}

void SetTrainingWindow(TrainingWindowFunc func) {
    g_trainingWindow = func;
}

HRESULT TMakeTrainingWnd(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                         CTrainingWndParam* param, CTrainingWndRes* res) {
    if (g_trainingWindow != nullptr)
        return g_trainingWindow(slot, parent, param, res);
    return TMakeTrainingWnd(slot, parent, param, res, 0);
}

}  // namespace talvenia::game::slg
