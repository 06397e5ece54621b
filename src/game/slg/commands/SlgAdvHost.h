#pragma once
// What the strategy-map commands ask of the adventure part that owns the
// scenario task: its state flags and the hand-overs it carries out. The
// commands reach it through the scenario task's node.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"

namespace talvenia::game::slg {

class ISlgAdvHost {
public:
    virtual ~ISlgAdvHost() = default;
    virtual bool IsSlgRunning() const = 0;
    virtual bool IsSubAdventure() const = 0;
    virtual bool HasSlgMainTask() const = 0;
    // The map's main task the controls act on; null without one.
    virtual engine::CTaskInfo* SlgMainTask() const { return nullptr; }
    // Set while a requested change of the story's state is carried out.
    virtual bool IsDisplayBusy() const = 0;
    // Hands the frame back to the waiting map (the event wait goes on).
    virtual HRESULT ResumeSlgEvent() = 0;
    // Ends the story and loads the slot; HR_FILE_NOT_FOUND when its file is missing.
    virtual HRESULT LoadLocalSave(std::uint32_t slot) = 0;
    virtual void ReturnToTitle() = 0;
};

// The host of the adventure work above node; null where there is none
// (commands run outside a story: no map, and a hand-over is refused).
ISlgAdvHost* SlgAdvHostOf(engine::CTaskInfo* node);
// The host's flags; without a host, no map.
bool SlgMapRunning(engine::CTaskInfo* node);
bool SlgHasMainTask(engine::CTaskInfo* node);
// Reports a hand-over asked for where there is no host; gives E_FAIL.
HRESULT NoAdvHost(const CSourceLocation& where);
// Tests put a fake in (null: the program's own).
void SetSlgAdvHostOverride(ISlgAdvHost* host);

}  // namespace talvenia::game::slg
