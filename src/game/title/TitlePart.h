#pragma once
// The title part: a chain of move functions on the root node around the
// title screen. The entry attaches the part work and creates the screen;
// the wait step waits for the screen to end; the screen's result (task
// message 13 to the root) names the part that follows, which the leave
// step installs.
//
// Game code cannot reach the application shell, so the shell hands the
// title part its story start, the story slot it reads, the
// full-screen-only switch and the entries of the extras (which return to
// the title, so the title cannot name them) through SetTitlePartHost.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"

namespace talvenia::game {

struct STitlePartHost {
    TaskFunc startStory = nullptr;      // runs the story from *storySlot
    std::int32_t* storySlot = nullptr;  // 0 new game, n > 0 local save n, -1 part selection
    const bool* fullScreenOnly = nullptr;
    TaskFunc extrasCg = nullptr;      // the picture gallery
    TaskFunc extrasScenes = nullptr;  // the scene recollection
    TaskFunc extrasMusic = nullptr;   // the music room
};
void SetTitlePartHost(const STitlePartHost& host);
// The area's reset: no host, no input source, the sound module's sounds, no
// save and load screen. Main thread only.
void ResetTitleState();
const STitlePartHost& TitlePartHost();
bool IsFullScreenOnly();

// The title screen's choices.
enum TitleChoice : std::int32_t {
    kChoiceNewGame = 0,
    kChoiceLoad = 1,
    kChoicePartSelect = 2,
    kChoiceQuit = 3,
    kChoiceExtrasCg = 4,
    kChoiceExtrasScenes = 5,
    kChoiceExtrasMusic = 6,
};

// The title screen reports to its parent with task message 13, a
// TaskReport {title node, choice, slot}; the slot is meaningful for
// kChoiceLoad only.

class CTWork_TitlePart : public ITaskWork {
public:
    ~CTWork_TitlePart() override;
    const char* GetClassName() const override { return "CTWork_TitlePart"; }

    CTaskInfo* titleTask = nullptr;
    TaskFunc nextEntry = nullptr;
};

TaskResult TitlePartEntry(CTaskInfo* root);
TaskResult TitlePartWait(CTaskInfo* root);
TaskResult TitlePartLeave(CTaskInfo* root);
TaskResult TitlePartQuit(CTaskInfo* root);
HRESULT TitlePartDispatch(CTaskInfo* root, std::uint32_t code, void* payload);

}  // namespace talvenia::game
