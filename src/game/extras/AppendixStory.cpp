/*
 * Passes the recollection's story requests to function pointers kept in the shared extras state.
 * Installing a host replaces both pointers at once, and a missing set-up counts as success while a
 * missing story part is an error.
 */
#include "game/extras/AppendixStory.h"

#include "game/extras/ExtrasState.h"
#include "lib/report/Report.h"

namespace talvenia::game {

void SetAppendixStoryHost(const SAppendixStoryHost& host) {
    ExtrasState().story = host;
}

HRESULT TaskLocalSaveDefault() {
    return ExtrasState().story.localSaveDefault ? ExtrasState().story.localSaveDefault() : S_OK;
}

HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            const void*, const SAdventureStart& start) {
    if (!start.scenario || !start.label) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Start-up installs the story part; a replay without it is refused.
    if (!ExtrasState().story.createAdventure)
        return lib::ReportHr(E_UNEXPECTED, SRCLOC, ReportLevel::Error,
                             "No story part is installed for the replay.");
    // The unnamed save argument is not passed on; the host's maker gets only the slot, parent,
    // priority and start.
    return ExtrasState().story.createAdventure(slot, parent, movePriority, start);
}

}  // namespace talvenia::game
