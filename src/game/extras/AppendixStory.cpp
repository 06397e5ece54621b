#include "game/extras/AppendixStory.h"

#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

SAppendixStoryHost g_host;

}  // namespace

void SetAppendixStoryHost(const SAppendixStoryHost& host) {
    g_host = host;
}

HRESULT TaskLocalSaveDefault() {
    return g_host.localSaveDefault ? g_host.localSaveDefault() : S_OK;
}

HRESULT CreateAdventureTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                            const void*, const SAdventureStart& start) {
    if (!start.scenario || !start.label) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Start-up installs the story part; a replay without it is refused.
    if (!g_host.createAdventure)
        return lib::ReportHr(E_UNEXPECTED, SRCLOC, ReportLevel::Error,
                             "No story part is installed for the replay.");
    return g_host.createAdventure(slot, parent, movePriority, start);
}

}  // namespace talvenia::game
