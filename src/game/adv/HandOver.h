#pragma once
// The story lends the screen to the strategy map and to a hosted part (the
// boot object of script command 333) and takes it back. The map runs as a
// child task of the adventure task while the scenario task goes on driving
// it; it reports to the story with message 13 (code 0 load the slot in the
// value, 1 go to the title, 2 play a story event). A sub-adventure is a
// story scene over the paused map: its window, tray and scene objects (on a
// smaller pool of 2 textures) come up and go again while the map stays. A hosted part gets an
// 800 ms fade to black, the scene torn down, the part booted as the next
// root task, and once it has ended the scene's interface rebuilt.
#include <cstdint>

#include "game/adv/AdvWork.h"

namespace talvenia::AdvPart {

// The strategy map's main task as the story drives it. The map installs it;
// without one a map cannot be started.
class ISlgMapHost {
public:
    virtual ~ISlgMapHost() = default;
    // Creates the map's main task in *slot under parent; flags bit 0: mission
    // start with the party-edit question of bit 1, else the stored values.
    virtual HRESULT StartSlgMain(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                                 std::uint32_t flags) = 0;
    // Fails while the map is not ready; asked again next frame.
    virtual HRESULT StartResourceWait(CTaskInfo* map) = 0;
    // Lets the map's event wait go on.
    virtual HRESULT EventWait(CTaskInfo* map) = 0;
    virtual HRESULT SetDisplayShown(CTaskInfo* map, bool show) = 0;
    virtual HRESULT SurrenderTextures(CTaskInfo* map) = 0;
    virtual HRESULT RestoreTextures(CTaskInfo* map, bool subAdventure) = 0;
};
void SetSlgMapHost(ISlgMapHost* host);
ISlgMapHost* GetSlgMapHost();

// The map's reports to the story (message 13, TaskReport::kind).
constexpr std::uint32_t kSlgReportLoad = 0;
constexpr std::uint32_t kSlgReportTitle = 1;
constexpr std::uint32_t kSlgReportEvent = 2;
// The record of an event report; either text may be null (empty).
struct SSlgEventReport {
    engine::TaskReport report;
    const char* label = nullptr;
    const char* title = nullptr;
};

// Requests of the map's commands. Each refuses with "error" and changes
// nothing: RequestSlg while the map task lives (0x80004005), RequestEndSlg
// unless it lives (0x80004005), RequestLoad for slot 0 (0x80070057) or a
// slot without a file (0x80070002).
HRESULT RequestSlg(CTWork_Adventure& work, std::uint32_t flags);
HRESULT RequestEndSlg(CTWork_Adventure& work);
HRESULT RequestLoad(CTWork_Adventure& work, std::uint32_t slot);
// A story scene over the running map: both refuse ("error", 0x80004005)
// unless the map task lives; a second begin while one runs is refused too,
// since it would raise a second window and tray over the first.
HRESULT RequestBeginSubAdventure(CTWork_Adventure& work);
HRESULT RequestEndSubAdventure(CTWork_Adventure& work);
// The map's event wait goes on; the story waits for the next event.
HRESULT BeginSlgEventWait(CTWork_Adventure& work);
// A report of the map task (from AdvNotify).
HRESULT OnSlgReport(CTWork_Adventure& work, CTaskInfo* node, void* argument);

TaskResult AdvPrepareSlg(CTaskInfo* node);
TaskResult AdvStartSlgMain(CTaskInfo* node);
TaskResult AdvWaitSlgMain(CTaskInfo* node);
TaskResult AdvRunSlgEvent(CTaskInfo* node);
TaskResult AdvEndSlg(CTaskInfo* node);
TaskResult AdvEndSlgRebuild(CTaskInfo* node);
// After loading a save taken on the map.
TaskResult AdvResumeSlgAfterLoad(CTaskInfo* node);
TaskResult AdvBeginSubAdventure(CTaskInfo* node);
TaskResult AdvBuildSubAdventure(CTaskInfo* node);
// After a load inside a sub-adventure: until the map reports readiness.
TaskResult AdvWaitSlgReady(CTaskInfo* node);
TaskResult AdvEndSubAdventure(CTaskInfo* node);
TaskResult AdvEndSubAdventureResume(CTaskInfo* node);

// The story's side of a boot: the adventure work of the running story is
// the host; m_bBusy is the pending flag.
void InstallAdvBootHost(CTWork_Adventure* work);
// Forgets work when it is the host.
void RemoveAdvBootHost(const CTWork_Adventure* work);

TaskResult AdvBeginHosted(CTaskInfo* node);
TaskResult AdvHostedFadeWait(CTaskInfo* node);
TaskResult AdvRunHosted(CTaskInfo* node);
TaskResult AdvHostedRebuild(CTaskInfo* node);

// A battle from the story: m_bBusy, then AdvStartBattle tears the scene
// down (the stored object scene emptied too) and pushes the battle's
// sub-task with m_battleRequest; once the story is current again
// AdvRebuildAfterBattle builds the interface and the story goes on with
// the tray shown as m_bTrayAllowed says.
HRESULT RequestBattle(CTWork_Adventure& work);
TaskResult AdvStartBattle(CTaskInfo* node);
TaskResult AdvRebuildAfterBattle(CTaskInfo* node);

}  // namespace talvenia::AdvPart
