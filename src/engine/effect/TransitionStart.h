#pragma once
// The start sequence every transition kind shares.
#include <cstdint>

#include "engine/effect/Transition.h"

namespace talvenia::engine {

// Ends the finished transition in the slot (refusing a running one), makes
// or reuses the node with a new work from alloc, installs the capture and
// the kind's functions, enables it at the draw priority. The caller fills
// the kind's fields and links the task.
HRESULT StartTransitionTask(CTaskInfo** slot, const char* name, ITaskWorkAlloc& alloc,
                            TaskFunc move, TaskFunc draw, std::uint32_t drawPriority,
                            CTWork_TransitionBase** out);
// time clamped to least .. 30000.
std::uint32_t ClampTransitionTime(std::uint32_t time, std::uint32_t least);

}  // namespace talvenia::engine
