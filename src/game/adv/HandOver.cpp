#include "game/adv/HandOver.h"

#include <memory>
#include <utility>

#include "engine/effect/Fade.h"
#include "engine/task/TaskUtility.h"
#include "engine/tray/SystemTray.h"
#include "game/boot/BootInter.h"
#include "lib/report/Report.h"

namespace talvenia::AdvPart {

using namespace engine;

namespace {

constexpr std::uint32_t kHostedFadeMs = 800;  // never shortened
constexpr std::uint32_t kFadeDrawPriority = 0xFFFFFFFFu;

class CAdventureBootHost final : public game::IAdvBootHost {
public:
    HRESULT RequestBoot(std::unique_ptr<game::IBootInter> boot) override {
        if (work == nullptr || boot == nullptr || work->m_pTask == nullptr)
            return ReportErrorHr(SRCLOC, E_FAIL);
        work->m_pHostedPart = std::move(boot);
        work->m_bBusy = 1;
        work->m_pTask->SetMoveFunc(&AdvBeginHosted, nullptr);
        return S_OK;
    }
    bool IsBootPending() const override { return work != nullptr && work->m_bBusy != 0; }

    CTWork_Adventure* work = nullptr;
};

CAdventureBootHost g_host;

void EndFade(CTWork_Adventure& work) {
    if (work.m_pFadeTask != nullptr) {
        EndTask(work.m_pFadeTask);
        work.m_pFadeTask = nullptr;
    }
}

}  // namespace

void InstallAdvBootHost(CTWork_Adventure* work) {
    g_host.work = work;
    game::SetAdvBootHost(&g_host);
}

void RemoveAdvBootHost(const CTWork_Adventure* work) {
    if (g_host.work != work)
        return;
    g_host.work = nullptr;
    if (game::GetAdvBootHost() == &g_host)
        game::SetAdvBootHost(nullptr);
}

TaskResult AdvBeginHosted(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (const HRESULT hr =
            CreateFadeTask(&work->m_pFadeTask, node, kHostedFadeMs, 0, 0, 0, 0, kFadeDrawPriority);
        Failed(hr)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return TaskResult::Error;
    }
    node->SetMoveFunc(&AdvHostedFadeWait, nullptr);
    return TaskResult::Continue;
}

TaskResult AdvHostedFadeWait(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (IsFadeTaskRunning(work->m_pFadeTask))
        return TaskResult::Continue;
    EndFade(*work);
    return AdvRunHosted(node);
}

TaskResult AdvRunHosted(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    (void)work->TearDownScene();
    (void)work->m_storedObjects.ResetStoredObjectScene();
    const std::unique_ptr<game::IBootInter> part = std::move(work->m_pHostedPart);
    const HRESULT hr = part != nullptr ? part->Boot() : ReportErrorHr(SRCLOC, E_FAIL);
    if (Failed(hr))
        return Fatal(SRCLOC, hr);
    work->PauseScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, false);  // none after the tear-down: 1
    node->SetMoveFunc(&AdvHostedRebuild, nullptr);
    return TaskResult::Continue;
}

// Runs once the story's root task is current again.
TaskResult AdvHostedRebuild(CTaskInfo* node) {
    CTWork_Adventure* work = StateWork(node, SRCLOC);
    if (work == nullptr)
        return TaskResult::Error;
    if (const HRESULT hr = work->BuildUi(); Failed(hr))
        return Fatal(SRCLOC, hr);
    work->ResumeScenario();
    (void)SetSystemTrayEnabled(work->m_pTrayTask, true);
    work->m_bBusy = 0;
    if (work->m_pTrayTask != nullptr) {
        if (work->m_bTrayAllowed != 0)
            (void)work->m_pTrayTask->Enable();  // a live node: cannot fail
        else
            DisableTaskDraw(work->m_pTrayTask);
    }
    node->SetMoveFunc(&AdvRunning, nullptr);
    return TaskResult::Continue;
}

}  // namespace talvenia::AdvPart
