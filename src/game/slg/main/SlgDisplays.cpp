#include "game/slg/main/SlgDisplays.h"

#include "engine/effect/Fade.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTaskBase.h"
#include "lib/report/Report.h"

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
        return Make(slot, parent, 4107, &ReportReadyOnce);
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
        if (hr == S_OK && work != nullptr)
            work->readyCode = readyCode;
        return Failed(hr) ? hr : S_OK;
    }

    bool logged_ = false;
};

CDisplayStandIns g_standIns;
ISlgDisplays* g_displays = &g_standIns;

}  // namespace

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
