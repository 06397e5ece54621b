#pragma once
// The bases of the status-screen family's task works: the work status word
// that tells others whether a work has ended, and the manager pointer of a
// screen. Also the input-mode test every screen makes once a frame.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"

namespace talvenia::game {

class CExclScreenManager;

// Work status: set up and running, ended (what it held released); the
// party edit screen ends with 3, a screen whose back tab has no exit target
// stays open with 4.
enum ExclWorkStatus : std::int32_t {
    kExclWorkNew = 0,
    kExclWorkRunning = 1,
    kExclWorkEnded = 2,
    kExclWorkPartyEnded = 3,
    kExclWorkStays = 4,
};

class CExclScreenWork : public engine::ITaskWork {
public:
    const char* GetClassName() const override { return "CExclScreenWork"; }
    void SetWorkStatus(std::int32_t status) { workStatus_ = status; }
    std::int32_t GetWorkStatus() const { return workStatus_; }

private:
    std::int32_t workStatus_ = kExclWorkNew;
};

class CExclScreenTaskWork : public CExclScreenWork {
public:
    void SetManager(CExclScreenManager* manager) { manager_ = manager; }
    CExclScreenManager* GetManager() const { return manager_; }

private:
    CExclScreenManager* manager_ = nullptr;
};

// The node's work status; 3 for a node without a screen work.
std::int32_t KelGetWorkStatusOfTask(engine::CTaskInfo* node);

// 1 while the player uses the mouse, 0 while keys: mouse activity or the
// wheel first, then direction and choice keys, then the mouse buttons.
bool KelIsMouseMode();
// The screens' process-wide state back to its start: the input-mode flag
// (mouse) and no sound hook.
void ResetScreensState();

}  // namespace talvenia::game
