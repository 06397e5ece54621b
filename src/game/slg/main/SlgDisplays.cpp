#include "game/slg/main/SlgDisplays.h"

#include "engine/effect/Fade.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTaskBase.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/model/SlgCtrl.h"
#include "game/slg/model/SlgUnit.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Above every map child.
constexpr std::uint32_t kFilterDrawPriority = 0xFFFFFF00u;

class CWork_DisplayStandIn final : public CWork_SlgCommonPlace {
public:
    std::uint32_t readyCode = 0;
};

TaskResult ReportReadyOnce(CTaskInfo* node) {
    if (auto* work = dynamic_cast<CWork_DisplayStandIn*>(node->GetWork());
        work != nullptr && work->readyCode != 0) {
        engine::TaskReport report{node, work->readyCode, 0};
        (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
    }
    node->SetMoveFunc(&engine::NullMove, nullptr);
    return TaskResult::Continue;
}

// A march is over once told: the slot is free for the next one.
TaskResult ReportAndClose(CTaskInfo* node) {
    (void)ReportReadyOnce(node);
    return SlgTaskClose(node);
}

TaskResult EndWhenLoaded(CTaskInfo* node) {
    return GetSLGChildValue(0) == 0 ? SlgTaskClose(node) : TaskResult::Continue;
}

class CDisplayStandIns final : public ISlgDisplays {
public:
    HRESULT MakePlaneFilter(CTaskInfo**, CTaskInfo* parent) override {
        return parent != nullptr ? S_OK : ReportBadParent(SRCLOC);
    }
    HRESULT FilterFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t ms,
                       bool fadeIn) override {
        return engine::CreateFadeTask(slot, parent, ms, 0, fadeIn ? 1 : 0, 0, 0,
                                      kFilterDrawPriority);
    }
    bool IsFilterFading(CTaskInfo* filter) override { return engine::IsFadeTaskRunning(filter); }
    void FinishFilterFade(CTaskInfo* filter) override {
        // A cut fade in ends clear: the fade task goes.
        engine::EndTask(filter);
    }
    HRESULT MakeWaitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return Make(slot, parent, 0, &EndWhenLoaded);
    }
    bool IsWaitShowing(CTaskInfo* wait) override { return wait != nullptr; }
    HRESULT MakePlaceDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return Make(slot, parent, 4101, &ReportReadyOnce);
    }
    HRESULT MakeUnitDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return Make(slot, parent, 0, &ReportReadyOnce);
    }
    HRESULT MakeArtifactDraw(CTaskInfo** slot, CTaskInfo* parent) override {
        return Make(slot, parent, 4099, &ReportReadyOnce);
    }
    HRESULT MakeUnitMove(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t, CSLGUnit*,
                         CSLGPlace*) override {
        return Make(slot, parent, 4107, &ReportAndClose);
    }

private:
    HRESULT Make(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t readyCode,
                 engine::TaskFunc move) {
        if (!logged_) {
            logged_ = true;
            Report(SRCLOC, ReportLevel::Information, "The map displays are not built yet.");
        }
        CWork_DisplayStandIn* work = nullptr;
        const HRESULT hr =
            MakeSlgTask(slot, parent, SSlgTaskSpec{nullptr, 7000, move, 7010, nullptr}, &work);
        if (work != nullptr)
            work->readyCode = readyCode;
        // A node made again reports again.
        if (hr == S_FALSE && *slot != nullptr)
            (*slot)->SetMoveFunc(move, nullptr);
        return Failed(hr) ? hr : S_OK;
    }

    bool logged_ = false;
};

CDisplayStandIns g_standIns;
ISlgDisplays* g_displays = &g_standIns;

}  // namespace

namespace {

HRESULT Failure(const CSourceLocation& where, HRESULT hr, const char* message) {
    return lib::ReportHr(hr, where, ReportLevel::Error, "%s", message);
}

}  // namespace

HRESULT SLGElaceInfoPanels(CTaskInfo* node, bool withUnit, bool withCompass) {
    ISlgDisplays& displays = SlgDisplays();
    if (const HRESULT hr = displays.EndInfoText(node); Failed(hr))
        return Failure(SRCLOC, hr, text::Cp932("TCtrlChild_InfoDrawKill() の実行に失敗"));
    if (withUnit) {
        if (const HRESULT hr = DrawUnitInfoWnd(node, nullptr); Failed(hr))
            return Failure(SRCLOC, hr, text::Cp932("TCtrlChild_UnitDrawInfo_Kill() の実行に失敗"));
    }
    SlgPointedPlace() = nullptr;
    if (const HRESULT hr = displays.TrackPlaceInfo(node, false, 0, 0); Failed(hr))
        return Failure(SRCLOC, hr, text::Cp932("TCtrlChild_PlaceDrawInfo_Kill() の実行に失敗"));
    if (const HRESULT hr = displays.ShowNextPlaces(node, nullptr); Failed(hr))
        return Failure(SRCLOC, hr, text::Cp932("TCtrlChild_PlaceDrawNext_Kill() の実行に失敗"));
    if (withCompass && GetChildTask(slot::kCompass) != nullptr) {
        if (const HRESULT hr = displays.KillCompass(); Failed(hr))
            return Failure(SRCLOC, hr, text::Cp932("TCtrlChild_Azimuth_Kill() の実行に失敗。"));
    }
    if (const HRESULT hr = displays.ShowReserveMarks(node, nullptr); Failed(hr))
        return Failure(SRCLOC, hr, text::Cp932("TCtrlChild_ReservePlaceDraw_Kill() の実行に失敗"));
    return S_OK;
}

HRESULT SLGRecoverInfoPanels(CTaskInfo* node, bool statePanel, bool gauge) {
    const CSLGUnit* unit = SLGCtrl().temporaryUnit;
    if (statePanel && unit != nullptr && !unit->IsEnemy()) {
        if (const HRESULT hr = SlgDisplays().ShowStatePanel(node, true, false); Failed(hr))
            return Failure(SRCLOC, hr, text::Cp932("TMvMakeStatePanel() の実行に失敗。"));
    }
    if (gauge) {
        if (const HRESULT hr = SLGRecoverGauge(node); Failed(hr))
            return hr;
    }
    // The settings may have changed while the panels were away.
    return SLGApplyCompassSetting(node);
}

void SetSlgDisplays(ISlgDisplays* displays) {
    g_displays = displays != nullptr ? displays : &g_standIns;
}

ISlgDisplays& SlgDisplays() {
    return *g_displays;
}

ISlgDisplays& SlgDisplayStandIns() {
    return g_standIns;
}

}  // namespace talvenia::game::slg
