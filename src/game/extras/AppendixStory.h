#pragma once
// What the recollection needs of the story, which stands above it: the
// new-game set-up of the story state and the story part's task started at a
// label, both installed by the application at start-up.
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
    AdventureReplayMaker createAdventure = nullptr;  // the story part's replay
};
void SetAppendixStoryHost(const SAppendixStoryHost& host);
// The host's set-up, S_OK without one.
HRESULT TaskLocalSaveDefault();

// The story part under parent (draw priority 0) at start.label; it sends
// its parent task message 13 {its node, 1} when the scene has ended.
// E_UNEXPECTED, reported, without a host's story part.
HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            const void* save, const SAdventureStart& start);

}  // namespace talvenia::game
