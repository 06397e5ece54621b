/*
 * Ends the map's information panels one after another and later brings some of them back. Both
 * functions stop at the first step that fails and return its code, so a failed call can leave the
 * work half done. Bringing back depends on the current acting unit and the settings, not on what
 * was up before.
 */
#include "game/slg/main/SlgInfoPanels.h"

#include "engine/task/TaskFailure.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgSlots.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgUnit.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

HRESULT SLGElaceInfoPanels(CTaskInfo* node, bool withUnit, bool withCompass) {
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.EndInfoText(node); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_InfoDrawKill() の実行に失敗"));
    if (withUnit) {
        if (const HRESULT hr = DrawUnitInfoWnd(node, nullptr); Failed(hr))
            return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_UnitDrawInfo_Kill() の実行に失敗"));
    }
    if (const HRESULT hr = SLGHidePlaceInfo(node); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_PlaceDrawInfo_Kill() の実行に失敗"));
    // A null second argument ends the rings here, as it ends the highlight and the marks in the
    // neighbouring calls.
    if (const HRESULT hr = displays.ShowNextPlaces(node, nullptr); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_PlaceDrawNext_Kill() の実行に失敗"));
    // The slot is looked at first, so KillCompass is called only while a compass task exists.
    if (withCompass && GetChildTask(slot::kCompass) != nullptr) {
        if (const HRESULT hr = displays.KillCompass(); Failed(hr))
            return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_Azimuth_Kill() の実行に失敗。"));
    }
    if (const HRESULT hr = displays.ShowReserveMarks(node, nullptr); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TCtrlChild_ReservePlaceDraw_Kill() の実行に失敗"));
    return S_OK;
}

HRESULT SLGRecoverInfoPanels(CTaskInfo* node, bool statePanel, bool gauge) {
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    // No acting unit, or an enemy one, skips the state panel without an error.
    if (statePanel && unit != nullptr && !unit->IsEnemy()) {
        if (const HRESULT hr = SlgDisplays().ShowStatePanel(node, true, false); Failed(hr))
            return FailHr(SRCLOC, hr, text::Cp932("TMvMakeStatePanel() の実行に失敗。"));
    }
    if (gauge) {
        if (const HRESULT hr = SLGRecoverGauge(node); Failed(hr))
            return hr;
    }
    // The settings may have changed while the panels were away.
    return SLGApplyCompassSetting(node);
}

}  // namespace talvenia::game::slg
