#pragma once
// The status screens and the battles opened from the story: a sub-task
// pushed as the next root task opens the status-screen manager, or a battle,
// under its node and ends when they have closed. The story fades out, opens
// it, and fades in again afterwards; the commands wait for that. A battle's
// result reaches the script in "rv".
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "engine/task/TaskInfo.h"
#include "game/battle/logic/BattleParam.h"
#include "game/adv/AdvBattleRequest.h"
#include "game/adv/AdvWork.h"
#include "lib/base/HResult.h"
#include "lib/report/Report.h"

namespace talvenia::game {
class CExclScreenCall;
}

namespace talvenia::AdvPart {

// Kinds of the status-screen request.
enum AdvSubScreenKind : std::uint32_t {
    kSubScreenChara = 0,
    kSubScreenAll = 1,
    kSubScreenPlace = 2,
    kSubScreenSorvane = 4,
};

struct SExclScreenRequest {
    std::uint32_t kind = kSubScreenChara;
    std::int32_t param = 0;  // the character id, the place (from 1) or the sorvane
    std::uint32_t flags = 0;
};

// The status screens' manager as the story sees it. Open creates it under
// parent into *child, S_FALSE when nothing was opened.
class IExclScreens {
public:
    virtual ~IExclScreens() = default;
    virtual HRESULT Open(CTaskInfo* parent, const SExclScreenRequest& request,
                         CTaskInfo** child) = 0;
};
// Tests put their own screens in; null restores the story's own
// (StoryScreens.h).
void SetExclScreens(IExclScreens* screens);

class CTWork_AdvStatusInter : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_AdvStatusInter"; }
    SExclScreenRequest request;
    CTaskInfo* child = nullptr;
};

// The node's work as the status-screen sub-task's: E_INVALIDARG for null
// arguments, HR_NOT_READY without a work, HR_BAD_TASK_WORK (reported with
// the work's class) for another work.
HRESULT GetAdvStatusInterWork(CTaskInfo* node, CTWork_AdvStatusInter** out);

// Installs func as the node's move function and keeps its follow-up.
void SetNextMoveFunc(CTaskInfo* node, engine::TaskFunc func);

// A failure the player's run cannot go on from, told in the program's own
// words: formatted by printf rules, cut to 1024 characters, reported at the
// error level with where it happened. Always 1.
int ReportAppError(const CSourceLocation& where, const char* format, ...) TV_PRINTF(2, 3);

// HR_BUSY while a root change is pending; a place below 1 is E_INVALIDARG.
HRESULT TMakeAdvStatusChara(std::int32_t chara, std::uint32_t flags);
HRESULT TMakeAdvStatusAll();
// The party characters stationed at place n of the current places.
HRESULT TMakeAdvStatusPlace(std::int32_t place);
// The sorvane screen: the characters that can take sorvane n.
HRESULT TMakeAdvStatusSorvane(std::int32_t sorvane);

// The story's request: m_bBusy until the screens have closed.
HRESULT RequestAdvSubScreen(CTWork_Adventure& work, std::uint32_t kind, std::int32_t param);
// Command 291's own request.
HRESULT RequestSorvaneScreen(CTWork_Adventure& work, std::int32_t sorvane);

TaskResult AdvBeginSubScreen(CTaskInfo* node);
TaskResult AdvOpenSubScreen(CTaskInfo* node);
TaskResult AdvReturnFromSubScreen(CTaskInfo* node);
TaskResult AdvWaitReturnFade(CTaskInfo* node);

// The party information window before a battle, as the story sees it. Open
// leaves *child null when nothing was opened.
class IAdvPartyInfo {
public:
    virtual ~IAdvPartyInfo() = default;
    virtual HRESULT Open(CTaskInfo* parent, const SAdvBattleRequest& request,
                         CTaskInfo** child) = 0;
};
// Null restores the party information window.
void SetAdvPartyInfo(IAdvPartyInfo* window);

class CTWork_BattleOnAdv : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_BattleOnAdv"; }
    CTaskInfo* child = nullptr;
    SAdvBattleRequest request;
    CTaskInfo* fade = nullptr;
    CTaskInfo* screens = nullptr;
    // The window's own request; the window waits for the screens to close
    // and outlives them.
    game::CExclScreenCall* statusRequest = nullptr;
};

// HR_BUSY while a root change is pending.
HRESULT TMakeBattleOnAdv(const SAdvBattleRequest& request);
TaskResult TMvBattleOnAdv_First(CTaskInfo* node);
TaskResult BattleOnAdv_WaitBattleStart(CTaskInfo* node);
TaskResult BattleOnAdv_WaitBattleEnd(CTaskInfo* node);
TaskResult BattleOnAdv_WaitPartyInfo(CTaskInfo* node);
// Mode 2: the window's status and skill requests open the status screens
// over it (out of view and faded through black); the screens' 4111 and 4114
// make it give up and take back its pictures.
HRESULT BattleOnAdv_OnNotify(CTaskInfo* node, std::uint32_t code, void* argument);
TaskResult BattleOnAdv_FadeOut(CTaskInfo* node);
TaskResult BattleOnAdv_WaitFadeOut(CTaskInfo* node);
TaskResult BattleOnAdv_OpenStatus(CTaskInfo* node);
TaskResult BattleOnAdv_WaitStatus(CTaskInfo* node);
TaskResult BattleOnAdv_WaitFadeIn(CTaskInfo* node);

// Registers 196 and 197 and makes the story the host of battle commands.
HRESULT RegisterSubTaskCommands();

HRESULT WaitAdvIdleForChara(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);
HRESULT WaitAdvIdleForParty(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);
HRESULT WaitAdvIdleForBattle(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                             std::uint8_t* proceed);
HRESULT WaitAdvIdleThenStop(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
