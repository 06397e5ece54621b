#pragma once
// The story part: while it runs the root task carries a CTWork_AdvPart
// whose one child is the adventure task. The part relays the local save
// writer's request to that task and, when the story asks to end, hands the
// root over to the game start (to load another slot or begin anew) or to the
// title.
//
// Game code cannot reach the application shell, so the shell hands the part
// its game start, the title's entry, the slot to load, the play-time switch
// and the cheat flag through SetAdvPartHost.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

using engine::CTaskInfo;
using engine::TaskFunc;
using engine::TaskResult;

struct SAdvPartHost {
    TaskFunc startStory = nullptr;  // empties the scene and enters the story for *storySlot
    TaskFunc titleEntry = nullptr;
    // 0 a new game; 1..103, 2000, 3000, 4000 the slot the next start loads.
    std::int32_t* storySlot = nullptr;
    bool* playTimeCounting = nullptr;
    const bool* cheatMode = nullptr;
};
void SetAdvPartHost(const SAdvPartHost& host);
const SAdvPartHost& AdvPartHost();
// The area's reset: no host, the default screens and status screens, no
// scene extras.
void ResetAdvPartState();
// The slot of the next start (0 without a host).
std::int32_t GetLoadSlot();
void SetLoadSlot(std::int32_t slot);

class CTWork_AdvPart : public engine::ITaskWork {
public:
    // The adventure task ends with its part; the backlog's picture goes too.
    ~CTWork_AdvPart() override;
    const char* GetClassName() const override { return "CTWork_AdvPart"; }

    CTaskInfo* m_pAdventureTask = nullptr;
    TaskFunc m_fnNext = nullptr;
};

TaskResult AdvPartEnter(CTaskInfo* root);
TaskResult AdvPartIdle(CTaskInfo* root);
TaskResult AdvPartLeave(CTaskInfo* root);
HRESULT AdvPartNotify(CTaskInfo* root, std::uint32_t code, void* argument);

// Restore points: 3000 for slots 1..103, 4000 for the retry save 2000.
std::uint32_t GetRestorePointSlot(std::int32_t slot);
bool IsRestorePointSlot(std::int32_t slot);
bool HasRestorePoint(std::int32_t slot);

// "セーブファイルの読み込みに失敗しました。…" for a slot that cannot be read.
void ShowSlotReadFailure(std::uint32_t slot);
// The way on when slot cannot be loaded: the title, or a new game for a
// restore point (the slot it belongs to is the one that could not load),
// which sets the load slot to 0.
TaskFunc FallbackAfterFailedLoad(std::int32_t slot);

}  // namespace talvenia::AdvPart
