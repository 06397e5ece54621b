#pragma once
// The logo part: a chain of move functions on the root node. The entry
// attaches the part work and creates the logo screen under the root; the
// next step waits for the screen to end and names the part that follows;
// the leave step installs it and releases the part work.
//
// The title part installs its entry with SetTitlePartEntry. Without one
// the part that follows the logo ends the program (with a log line).
#include "engine/task/TaskUtility.h"

namespace talvenia::game {

class CTWork_LogoPart : public ITaskWork {
public:
    ~CTWork_LogoPart() override;
    const char* GetClassName() const override { return "CTWork_LogoPart"; }

    CTaskInfo* logoTask = nullptr;
    TaskFunc nextEntry = nullptr;
};

void SetTitlePartEntry(TaskFunc entry);
// The area's reset: no title entry, no skip input. Main thread only.
void ResetLogoState();

TaskResult LogoPartEntry(CTaskInfo* root);
TaskResult LogoPartDone(CTaskInfo* root);
TaskResult LogoPartLeave(CTaskInfo* root);
// Stands for the title part until it exists: ends the program cleanly.
TaskResult EndAfterLogo(CTaskInfo* root);

}  // namespace talvenia::game
