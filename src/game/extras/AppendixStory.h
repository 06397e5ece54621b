#pragma once
// What the recollection needs of the story: the new-game set-up of the
// story state, which the application runs for it, and the story part's task
// started at a label, which the application makes too. Without a host's
// story a stand-in task takes its place: it logs one line and reports the
// end of the scene to its parent at once.
#include <cstdint>

#include "engine/task/TaskInfo.h"

namespace talvenia::game {

struct SAdventureStart {
    const char* scenario;
    const char* label;
};

using AdventureReplayMaker = HRESULT (*)(CTaskInfo** slot, CTaskInfo* parent,
                                         std::uint32_t movePriority, const SAdventureStart& start);

struct SAppendixStoryHost {
    HRESULT (*localSaveDefault)() = nullptr;         // null: nothing to set up
    AdventureReplayMaker createAdventure = nullptr;  // the story part's replay; null: the stand-in
};
void SetAppendixStoryHost(const SAppendixStoryHost& host);
// The host's set-up, S_OK without one.
HRESULT TaskLocalSaveDefault();

// The story part under parent (draw priority 0) at start.label; it sends
// its parent task message 13 {its node, 1} when the scene has ended.
HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            const void* save, const SAdventureStart& start);

}  // namespace talvenia::game
