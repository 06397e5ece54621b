#pragma once
// The map's information panels and the pointed unit's party window: what
// the main task's steps erase and bring back around menus, screens and
// walks.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {
class CSLGPlace;
class CSLGUnit;

// The information panels of the map ended: the announcement, the place
// highlight and window, the next-place rings and the reserved-place marks;
// with withUnit the pointed unit is forgotten and its highlight ends too,
// with withCompass the compass as well (SLGRecoverInfoPanels makes it again).
HRESULT SLGElaceInfoPanels(engine::CTaskInfo* node, bool withUnit, bool withCompass);
// Back after an erase: with statePanel the state panel of a current player
// unit, with gauge the IP gauge when missing, then the compass as the
// settings want it (SLGApplyCompassSetting).
HRESULT SLGRecoverInfoPanels(engine::CTaskInfo* node, bool statePanel, bool gauge);
// The pointed unit's highlight and its party window (slot 32, input off
// until the caller lets it take input): a unit other than the pointed one
// becomes it; null forgets it and ends both.
HRESULT DrawUnitInfoWnd(engine::CTaskInfo* node, CSLGUnit* unit);
// The unit whose party window DrawUnitInfoWnd put up; null without one.
CSLGUnit* SlgUnitWindowUnit();
// The window that asks which of the acting unit's side fights at place
// (null: the acting unit's place). S_FALSE when an enemy finds nobody able
// to defend: no window, the opponent recorded for the drive-out.
HRESULT DrawBattleUnitInfoWnd(engine::CTaskInfo* node, CSLGPlace* place);
// The unit window's input; S_FALSE without a window.
HRESULT UnitInfoWnd_InputEnable(engine::CTaskInfo* node, bool enable);
// 1 once a waiting unit window was told to go on (its input on again), 0
// while it is not waiting or absent; *out the failure (E_INVALIDARG without
// a window).
std::int32_t IsUnitInfoWnd_WaitEnd(HRESULT* out, engine::CTaskInfo* node);
// The unit window's request (message 13 from slot 32): what the map answers.
std::int32_t SlgUnitWindowRequest(engine::CTaskInfo* node, void* request);
// The unit window taken out of the tree at once, its work freed.
void SlgEndUnitWindow();
// A new map: no highlight remembered.
void ResetSlgInfoPanels();

}  // namespace talvenia::game::slg
