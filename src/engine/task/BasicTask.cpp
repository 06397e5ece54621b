/*
 * Runs the function stored in a task link and keeps rings of such links in rising order of
 * priority.
 */
#include "engine/task/BasicTask.h"

#include <cstdio>

#include "engine/task/TaskInfo.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

TaskResult CBasicTask::Call(CTaskInfo* task) {
    if (!task) {
        task = Value() ? reinterpret_cast<CTaskInfo*>(Value()) : dynamic_cast<CTaskInfo*>(this);
    }
    if (function)
        return function(task);
    char text[200];
    std::snprintf(text, sizeof text, "null ptr : prio=0x%08x", priority);
    Report(SRCLOC, ReportLevel::Error, "%s", text);
    return TaskResult::Error;
}

// With 0, 5, 5, 9 in the ring, a node of 5 stops the walk at 9 and goes in before it, behind both
// equals. A node already in a ring is moved.
void CBasicTask::InsertSorted(CBasicTask* node) {
    if (node->IsLinked())
        node->Unlink();
    CChain* at = this;
    do {
        if (static_cast<CBasicTask*>(at)->priority > node->priority)
            break;
        at = at->NextInRing();
    } while (at != this);
    at->InsertRingNode(node, true);
}

}  // namespace talvenia::engine
