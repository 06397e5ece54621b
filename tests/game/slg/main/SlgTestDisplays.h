#pragma once
// Displays for the map's tests: they draw nothing and report at once what
// the task waits for (the place display 4101, the artifact display 4099, a
// unit move 4107), the wait display ends when the loading has, and fades run
// as plain fade tasks.
#include "engine/effect/Fade.h"
#include "engine/task/TaskUtility.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg::slgtest {

using engine::CTaskInfo;
using engine::TaskResult;

// Above every map child.
constexpr std::uint32_t kTestFilterDrawPriority = 0xFFFFFF00u;

class CWork_DisplayStandIn final : public CWork_SlgCommonPlace {
public:
    std::uint32_t readyCode = 0;
};

inline TaskResult ReportReadyOnce(CTaskInfo* node) {
    if (auto* work = dynamic_cast<CWork_DisplayStandIn*>(node->GetWork());
        work != nullptr && work->readyCode != 0) {
        engine::TaskReport report{node, work->readyCode, 0};
        (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
    }
    node->SetMoveFunc(&engine::NullMove, nullptr);
    return TaskResult::Continue;
}

// A march is over once told: the slot is free for the next one.
inline TaskResult ReportAndClose(CTaskInfo* node) {
    (void)ReportReadyOnce(node);
    return SlgTaskClose(node);
}

inline TaskResult EndWhenLoaded(CTaskInfo* node) {
    return GetSLGChildValue(0) == 0 ? SlgTaskClose(node) : TaskResult::Continue;
}

class CTestDisplays final : public ISlgDisplays {
public:
    HRESULT MakePlaneFilter(CTaskInfo**, CTaskInfo* parent) override {
        return parent != nullptr ? S_OK : E_INVALIDARG;
    }
    HRESULT FilterFade(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t ms,
                       bool fadeIn) override {
        return engine::CreateFadeTask(slot, parent, ms, 0, fadeIn ? 1 : 0, 0, 0,
                                      kTestFilterDrawPriority);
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
    static HRESULT Make(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t readyCode,
                        engine::TaskFunc move) {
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
};

inline ISlgDisplays& TestDisplays() {
    static CTestDisplays displays;
    return displays;
}

}  // namespace talvenia::game::slg::slgtest
