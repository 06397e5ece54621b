#pragma once
// A prioritised link of the task tree: a ring node with a sort key, the task
// function called through it and the function queued to take over.
#include <cstdint>

#include "engine/task/TaskResult.h"
#include "lib/container/Chain.h"
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

class CTaskInfo;

using TaskFunc = TaskResult (*)(CTaskInfo* task);

class CBasicTask : public CChain {
public:
    explicit CBasicTask(std::uintptr_t value = 0) : CChain(value) {}
    ~CBasicTask() override = default;

    std::uint32_t priority = 0;
    TaskFunc function = nullptr;
    TaskFunc nextFunction = nullptr;

    // Calls the function with task (the link's own node when null); without a
    // function reports "null ptr" and returns Error.
    virtual TaskResult Call(CTaskInfo* task);

    // Inserts node into the ring headed by this link: behind every element
    // whose priority is less than or equal to its own, the head's own
    // priority included. Ties keep insertion order; a node that orders below
    // the head goes to the end.
    void InsertSorted(CBasicTask* node);
};

}  // namespace talvenia::engine
