#include "game/slg/display/SlgDisplaySet.h"

#include "game/slg/display/PlaceDraw.h"
#include "game/slg/display/PlaneFilter.h"
#include "game/slg/display/SlgWarning.h"
#include "game/slg/display/UnitDraw.h"
#include "game/slg/display/UnitMove.h"
#include "game/slg/main/SlgDisplays.h"

namespace talvenia::game::slg {

namespace {

class CSlgDisplaySet final : public ISlgDisplays {
public:
    HRESULT MakePlaneFilter(CTaskInfo** slot, CTaskInfo* parent) override {
        return TMakePlaneFilter(parent, slot);
    }
    // Black, full strength; a fade in clears the filter away.
    HRESULT FilterFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t ms,
                       bool fadeIn) override {
        if (const HRESULT hr = TMakePlaneFilter(parent, slot); Failed(hr))
            return hr;
        return mcrSLGFilterFade(ms, fadeIn ? 1 : 0, 0xFF000000, 255);
    }
    bool IsFilterFading(CTaskInfo* filter) override {
        return filter != nullptr && !IsPlaneFilterSettled(filter);
    }
    void FinishFilterFade(CTaskInfo* filter) override { (void)FinishPlaneFilter(filter); }
    HRESULT MakeWaitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return TMakeWaitDraw(parent, slot);
    }
    bool IsWaitShowing(CTaskInfo* wait) override {
        return wait != nullptr && IsSLGWaitShowing(wait);
    }
    // Shown at once, the ribbon style: it draws nothing until the camera is
    // placed.
    HRESULT MakePlaceDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        if (const HRESULT hr = TMakePlaceDraw(parent, slot); Failed(hr))
            return hr;
        if (const HRESULT hr = TCtrlChild_PlaceDraw_SetRouteStyle(*slot, kRouteRibbon); Failed(hr))
            return hr;
        return TCtrlChild_PlaceDraw_SetVisible(*slot, true);
    }
    // Drawn at once: it draws nothing before the camera is placed.
    HRESULT MakeUnitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        if (const HRESULT hr = TMakeUnitDraw(parent, slot); Failed(hr))
            return hr;
        engine::EnableTask(*slot);
        return S_OK;
    }
    HRESULT MakeArtifactDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return SlgDisplayStandIns().MakeArtifactDraw(slot, parent);
    }
    HRESULT MakeUnitMove(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t mode, CSLGUnit* unit,
                         CSLGPlace* destination) override {
        return TMakeUnitMove(parent, slot, mode, unit, destination);
    }
};

CSlgDisplaySet g_set;

}  // namespace

HRESULT InstallSlgDisplays() {
    SetSlgDisplays(&g_set);
    return S_OK;
}

}  // namespace talvenia::game::slg
