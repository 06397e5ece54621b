#pragma once
// The story lends the screen to a hosted part (the boot object of script
// command 333) and takes it back: an 800 ms fade to black, the scene torn
// down, the part booted as the next root task, and once it has ended the
// scene's interface rebuilt and the story resumed.
#include "game/adv/AdvWork.h"

namespace talvenia::AdvPart {

// The story's side of a boot: the adventure work of the running story is
// the host; m_bBusy is the pending flag.
void InstallAdvBootHost(CTWork_Adventure* work);
// Forgets work when it is the host.
void RemoveAdvBootHost(const CTWork_Adventure* work);

TaskResult AdvBeginHosted(CTaskInfo* node);
TaskResult AdvHostedFadeWait(CTaskInfo* node);
TaskResult AdvRunHosted(CTaskInfo* node);
TaskResult AdvHostedRebuild(CTaskInfo* node);

}  // namespace talvenia::AdvPart
