#pragma once
// The staff roll as a part of its own: StaffRolePartStart asks the task
// controller to push a part node over the current root task; its first move
// creates the credits task under it, every later move watches it, and once
// the credits have ended the part node disables itself, so the controller
// releases it and resumes the root task it covered.
#include <cstdint>

#include "engine/task/TaskUtility.h"

namespace talvenia::game {

// The application's hooks: the main loop's frame-time override (16 ms while
// the staff roll runs, 0 for none).
struct SStaffRoleHost {
    void (*setFrameTimeOverride)(std::uint32_t milliseconds) = nullptr;
};
void SetStaffRoleHost(const SStaffRoleHost& host);

// The staff roll's process-wide state in one owner: the application's host
// and the running-time clock (SetStaffRoleClock). ResetStaffRollState puts
// both back as before start-up.
using StaffRoleClock = std::uint32_t (*)();
struct SStaffRollState {
    SStaffRoleHost host;
    StaffRoleClock clock = nullptr;  // null: the system millisecond count
};
SStaffRollState& StaffRollState();
void ResetStaffRollState();

class CTWork_StaffRoleInter : public ITaskWork {
public:
    static constexpr std::uint32_t kFrameTimeMs = 16;
    CTWork_StaffRoleInter();
    ~CTWork_StaffRoleInter() override;
    const char* GetClassName() const override { return "CTWork_StaffRoleInter"; }

    CTaskInfo* child = nullptr;
    std::int32_t variant = 0;
};

// HR_BUSY while another root-task change is pending. The variant is checked
// when the credits are created.
HRESULT StaffRolePartStart(std::int32_t variant);
// The story's entry to the credits.
inline HRESULT StartStaffRoll(std::int32_t variant) {
    return StaffRolePartStart(variant);
}
TaskResult StaffRoleInterCreate(CTaskInfo* task);
TaskResult StaffRoleInterWatch(CTaskInfo* task);

}  // namespace talvenia::game
