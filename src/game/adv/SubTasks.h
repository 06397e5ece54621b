#pragma once
// The status screens opened from the story: a sub-task pushed as the next
// root task asks the status-screen manager to open under its node and ends
// when the screens have closed. The story fades out, opens it, and fades in
// again afterwards; commands 196 and 197 wait for that.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "engine/task/TaskInfo.h"
#include "game/adv/AdvWork.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

// Kinds of the status-screen request.
enum AdvSubScreenKind : std::uint32_t {
    kSubScreenChara = 0,
    kSubScreenAll = 1,
    kSubScreenPlace = 2,
};

struct SExclScreenRequest {
    std::uint32_t kind = kSubScreenChara;
    std::int32_t param = 0;  // the character id or the place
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
// The program's screens; without them (null) a request opens nothing, is
// reported and the story goes on.
void SetExclScreens(IExclScreens* screens);

class CTWork_AdvStatusInter : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_AdvStatusInter"; }
    SExclScreenRequest request;
    CTaskInfo* child = nullptr;
};

// HR_BUSY while a root change is pending; place 0 is E_INVALIDARG.
HRESULT TMakeAdvStatusChara(std::int32_t chara, std::uint32_t flags);
HRESULT TMakeAdvStatusAll();
HRESULT TMakeAdvStatusPlace(std::int32_t place);

// The story's request: m_bBusy until the screens have closed.
HRESULT RequestAdvSubScreen(CTWork_Adventure& work, std::uint32_t kind, std::int32_t param);

TaskResult AdvBeginSubScreen(CTaskInfo* node);
TaskResult AdvOpenSubScreen(CTaskInfo* node);
TaskResult AdvReturnFromSubScreen(CTaskInfo* node);
TaskResult AdvWaitReturnFade(CTaskInfo* node);

HRESULT RegisterSubTaskCommands();

HRESULT WaitAdvIdleForChara(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);
HRESULT WaitAdvIdleForParty(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);
HRESULT WaitAdvIdleThenStop(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                            std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
