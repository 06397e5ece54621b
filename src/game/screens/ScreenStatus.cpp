#include "game/screens/ScreenStatus.h"

#include "engine/graphics/Graphics.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ScreenHelpers.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::TaskResult;

namespace {

constexpr std::uint32_t kBack = 0x2 | 0x100;  // right click, cancel
constexpr std::int32_t kBackTab = 5;
constexpr std::int32_t kFadeInMs = 200;
constexpr std::int32_t kFadeOutSteps = 400;
constexpr std::int32_t kSwordSlots = 5;
constexpr engine::SKelRect kHeadingCell{310, 217, 390, 243};
constexpr std::int32_t kHeadingX = 510, kHeadingY = 320;

TaskResult StatusMove(CTaskInfo* task) {
    return engine::RunTaskWork<CScreenStatusInputWork>(
        task, SRCLOC, [task](CScreenStatusInputWork& w) { return w.Move(task); });
}

TaskResult StatusDraw(CTaskInfo* task) {
    auto* w = task ? dynamic_cast<CScreenStatusInputWork*>(task->GetWork()) : nullptr;
    if (w && Succeeded(engine::g_Graphics.BeginScene())) {
        engine::g_Graphics.ResetViewport();
        engine::g_Graphics.ApplyDefaultStateBlock();
        w->Draw();
        (void)engine::g_Graphics.EndScene();  // a lost scene shows next frame
    }
    return TaskResult::Continue;
}

}  // namespace

std::int32_t CScreenStatusInputWork::CountSwordAbilities(CCharaInfo* chara) {
    std::int32_t n = 0;
    for (std::uint32_t j = 0; chara && j < kSwordSlots; ++j)
        n += chara->GetOrihalconSlot(j) != 0 ? 1 : 0;
    return n;
}

HRESULT CScreenStatusInputWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

HRESULT CScreenStatusInputWork::StateWaitReady(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (!m || !m->IsResourceReady())
        return S_OK;
    engine::SKelTextureRequest* tabs = m->FindSharedTexture(kExclArchive, kExclMemberTabs);
    heading_.SetTexture(tabs && tabs->done ? tabs->entry.video : nullptr);
    heading_.SetSourceRectFromRect(kHeadingCell);
    heading_.SetPos(kHeadingX, kHeadingY);
    heading_.SetPivotAtPosition(false);
    heading_.SetColour(0x00FFFFFF);
    heading_.SetVisible(heading_.GetTexture() && CountSwordAbilities(m->GetCurrentChara()) > 0);
    fade_.Start(kFadeInMs, 0, 255);
    SetWorkStatus(kExclWorkRunning);
    drawing_ = true;
    state_ = &CScreenStatusInputWork::StateInput;
    return S_OK;
}

bool CScreenStatusInputWork::RequestTab(std::int32_t tab) {
    CExclScreenManager* m = GetManager();
    if (tab == kBackTab && m->GetExitTarget() == kExclNoExit) {
        SetWorkStatus(kExclWorkStays);  // nowhere to go back to
        return false;
    }
    requestedTab_ = tab;
    state_ = &CScreenStatusInputWork::StateLeave;
    m->SetRequestStatus(kExclSwitch);
    m->SetRequestCode(m->MapRequest(tab));
    m->SetLeftPanelMode(tab, 0);
    fade_.Start(kFadeOutSteps, fade_.GetValue(), 0);
    return true;
}

HRESULT CScreenStatusInputWork::StateInput(CTaskInfo*) {
    (void)StepScreenCounter(&fade_, lib::TheFrameTimer().GetFrameDelta());
    heading_.SetColour(static_cast<std::uint32_t>(fade_.GetValue() & 0xFF) << 24 | 0xFFFFFFu);
    (void)KelIsMouseMode();
    if (!lib::GlobalInput().TestButtonMask(kBack))
        return S_OK;
    RequestScreenSe(kScreenSeRefuse);
    (void)RequestTab(kBackTab);
    return S_OK;
}

HRESULT CScreenStatusInputWork::StateLeave(CTaskInfo* node) {
    const bool running = StepScreenCounter(&fade_, lib::TheFrameTimer().GetFrameDelta()) != 0;
    heading_.SetColour(static_cast<std::uint32_t>(fade_.GetValue() & 0xFF) << 24 | 0xFFFFFFu);
    CExclScreenManager* m = GetManager();
    if (running || !m->IsLeftPanelDone())
        return S_OK;
    m->SetRequestStatus(kExclEnded);
    SetWorkStatus(kExclWorkEnded);
    drawing_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

void CScreenStatusInputWork::Draw() {
    if (drawing_)
        (void)heading_.Render(engine::g_Graphics.GetDevicePointer());
}

HRESULT TMakeScreenStatus(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    CTaskInfo* node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<CScreenStatusInputWork> alloc;
    auto* w = node ? dynamic_cast<CScreenStatusInputWork*>(
                         engine::AttachWork(node, &engine::ReleaseWorkCallback, alloc))
                   : nullptr;
    if (!node || !w) {
        engine::ReleaseTask(node, SRCLOC);
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    w->SetManager(manager);
    node->SetMoveFunc(&StatusMove, nullptr);
    node->SetDrawFunc(&StatusDraw, nullptr);
    node->SetMovePriority(excl_priority::kStatusMove);
    node->SetDrawPriority(excl_priority::kStatusDraw);
    (void)node->Enable();
    engine::LinkTask(parent, node);
    return S_OK;
}

}  // namespace talvenia::game
