#include "game/slg/main/SlgDisplays.h"

#include <cstdlib>

#include "engine/draw2d/VirtualScreen.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

namespace {

// Until the display library is installed (at start-up, or a test's own):
// every display the task makes fails, so a map without them stops at once.
class CNoDisplays final : public ISlgDisplays {
public:
    HRESULT MakePlaneFilter(CTaskInfo**, CTaskInfo*) override { return Missing(SRCLOC); }
    HRESULT FilterFade(CTaskInfo**, CTaskInfo*, std::uint32_t, bool) override {
        return Missing(SRCLOC);
    }
    bool IsFilterFading(CTaskInfo*) override { return false; }
    void FinishFilterFade(CTaskInfo*) override {}
    HRESULT MakeWaitDraw(CTaskInfo**, CTaskInfo*) override { return Missing(SRCLOC); }
    bool IsWaitShowing(CTaskInfo*) override { return false; }
    HRESULT MakePlaceDraw(CTaskInfo**, CTaskInfo*) override { return Missing(SRCLOC); }
    HRESULT MakeUnitDraw(CTaskInfo**, CTaskInfo*) override { return Missing(SRCLOC); }
    HRESULT MakeArtifactDraw(CTaskInfo**, CTaskInfo*) override { return Missing(SRCLOC); }
    HRESULT MakeUnitMove(CTaskInfo**, CTaskInfo*, std::uint32_t, CSLGUnit*, CSLGPlace*) override {
        return Missing(SRCLOC);
    }

private:
    static HRESULT Missing(const CSourceLocation& where) {
        return lib::ReportErrorHr(where, E_NOTIMPL);
    }
};

CNoDisplays g_none;

}  // namespace

// The first match in array order wins, not the nearest. The reach is a square with its edges
// included: with size 10, a point at x 405 fits places at 400 and 412 alike, and the earlier one
// is returned. The parameters are converted in place to the 800 by 600 screen.
CSLGPlace* ISlgDisplays::PickPlace(std::int32_t windowX, std::int32_t windowY, std::int32_t size) {
    if (!engine::CVFS::WindowToVirtual(engine::g_ScreenFit, &windowX, &windowY, 800, 600))
        return nullptr;
    CSLGPlace* places = SLGPlaceCtrl().GetPlaces();
    for (int i = 0; places != nullptr && i < SLGPlaceCtrl().GetPlaceCount(); ++i) {
        CSLGPlace& p = places[i];
        if (p.point != nullptr && p.inFront != 0 && std::abs(windowX - p.screenPos[0]) <= size &&
            std::abs(windowY - p.screenPos[1]) <= size)
            return &p;
    }
    return nullptr;
}

// Stores the bare pointer and takes no ownership, so the set must live as long as SlgDisplays()
// can be called.
void SetSlgDisplays(ISlgDisplays* displays) {
    SlgMainState().displays = displays;
}

ISlgDisplays& SlgDisplays() {
    ISlgDisplays* displays = SlgMainState().displays;
    return displays != nullptr ? *displays : g_none;
}

}  // namespace talvenia::game::slg
