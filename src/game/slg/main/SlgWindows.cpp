/*
 * Opens the briefing, energy jump and training windows through replaceable functions. Each setter
 * stores a pointer in SlgMainState(), and the matching maker passes its arguments to that
 * function, or to the standard maker when the pointer is null. A change takes effect with the next
 * window opened.
 */
#include "game/slg/main/SlgWindows.h"
#include "game/slg/main/SlgMainState.h"

#include "game/slg/windows/TrainingWnd.h"

namespace talvenia::game::slg {

void SetBriefingWindow(BriefingWindowFunc func) {
    SlgMainState().briefingWindow = func;
}

HRESULT TMakeBriefingWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                            CBriefingDataList* list, std::int32_t x, std::int32_t y,
                            std::uint32_t movePriority, std::uint32_t drawPriority) {
    if (SlgMainState().briefingWindow != nullptr)
        return SlgMainState().briefingWindow(slot, parent, list, x, y, movePriority, drawPriority);
    // The game:: in front names the outer function; this one has the same name and parameters.
    return game::TMakeBriefingWindow(slot, parent, list, x, y, movePriority, drawPriority);
}

void SetEnergyJumpWindow(EnergyJumpWindowFunc func) {
    SlgMainState().energyJumpWindow = func;
}

HRESULT TMakeEnergyJumpWindow(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                              CEnergyJumpPlaceList* list, std::int32_t x, std::int32_t y,
                              std::uint32_t movePriority, std::uint32_t drawPriority) {
    if (SlgMainState().energyJumpWindow != nullptr)
        return SlgMainState().energyJumpWindow(slot, parent, list, x, y, movePriority,
                                               drawPriority);
    return game::TMakeEnergyJumpWindow(slot, parent, list, x, y, movePriority, drawPriority);
}

void SetTrainingWindow(TrainingWindowFunc func) {
    SlgMainState().trainingWindow = func;
}

HRESULT TMakeTrainingWnd(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                         CTrainingWndParam* param, CTrainingWndRes* res) {
    if (SlgMainState().trainingWindow != nullptr)
        return SlgMainState().trainingWindow(slot, parent, param, res);
    // The fifth argument picks the other TMakeTrainingWnd; with four this function would call
    // itself.
    return TMakeTrainingWnd(slot, parent, param, res, 0);
}

}  // namespace talvenia::game::slg
