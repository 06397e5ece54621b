#pragma once
// A running story hands the screen to another screen for a while: script
// command 333 creates a boot object, the adventure part fades out and boots
// it, the object's task is pushed as a new root task over the story, and
// once it has ended the story goes on with the next command. The one boot
// object boots the part selection, which writes the chosen part (1 to 3, 0
// when cancelled) into the scenario variable "rv".
#include <cstdint>
#include <memory>

#include "engine/scenario/ParamAccess3.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"

namespace talvenia::game {

class IBootInter {
public:
    virtual ~IBootInter() = default;
    // The task to push; its node in *out.
    virtual HRESULT CreateTask(CTaskInfo** out) = 0;
    // Pushes the created task as the pending root task. HR_BUSY while a push
    // is already pending; HR_NO_TASK when CreateTask made no node; a failing
    // CreateTask gives its code. Each is reported.
    virtual HRESULT Boot();
};

// Boots the part selection with the unlock bits of the global save's flag
// word, writing the choice through result (nothing when null).
class CBootAssortSelect : public IBootInter {
public:
    explicit CBootAssortSelect(std::int32_t* result) : m_pResult(result) {}
    HRESULT CreateTask(CTaskInfo** out) override;
    std::int32_t* GetResultVariable() const { return m_pResult; }

private:
    std::int32_t* m_pResult;
};

// The adventure part's side of a boot. RequestBoot takes the object into the
// boot slot, sets the boot-pending flag and schedules the boot: an 800 ms
// fade to black, then IBootInter::Boot (a failure is fatal) and the object's
// deletion; once the pushed root has ended, the part restores its own state
// and clears the flag. The adventure part installs its host; tests install
// theirs.
class IAdvBootHost {
public:
    virtual ~IAdvBootHost() = default;
    virtual HRESULT RequestBoot(std::unique_ptr<IBootInter> boot) = 0;
    virtual bool IsBootPending() const = 0;
};
void SetAdvBootHost(IAdvBootHost* host);
IAdvBootHost* GetAdvBootHost();
// The area's reset: no boot host, the part selection reads the program's
// input. Main thread only, like the parts.
void ResetBootState();

// A command that starts a sub-part of the adventure part and waits for it:
// the function gets the decoded parameters (null without any), the command's
// operand and the host.
using AdvSubPartStart = HRESULT (*)(CTaskInfo* node, CParamCtrl3* params, std::int32_t operand,
                                    IAdvBootHost* host);
// The boot-command wrapper: runs start, then waits (ScriptBootCommandWait)
// without continuing.
HRESULT ScriptBootCommand(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                          AdvSubPartStart start);
// Keeps waiting while the host's boot is pending, then advances to the next
// command, which runs in the next frame.
HRESULT ScriptBootCommandWait(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed);

}  // namespace talvenia::game
