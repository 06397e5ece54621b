#pragma once
// The extras part on the node the title hands over: the entries for the
// three modes attach the part work and create the hub under the node; the
// wait step waits for the hub to end; the end step gives the node back to
// the title part.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"

namespace talvenia::game {

class CTWork_AppendixPart : public ITaskWork {
public:
    ~CTWork_AppendixPart() override;
    const char* GetClassName() const override { return "CTWork_AppendixPart"; }

    CTaskInfo* hubTask = nullptr;
};

// The move steps the title installs for its choices 4, 5 and 6.
TaskResult AppendixPartEntryCg(CTaskInfo* node);
TaskResult AppendixPartEntryRm(CTaskInfo* node);
TaskResult AppendixPartEntryBgm(CTaskInfo* node);

// Mode 0 gallery, 1 recollection, 2 music room.
HRESULT AppendixPartStart(CTaskInfo* node, std::int32_t mode);
TaskResult AppendixPartWait(CTaskInfo* node);
TaskResult AppendixPartEnd(CTaskInfo* node);
// Ignores every message.
HRESULT AppendixPartNotify(CTaskInfo* node, std::uint32_t code, void* payload);

}  // namespace talvenia::game
