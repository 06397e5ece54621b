#pragma once
// The story's general commands: scene titles and restore points, the wait
// for input, settings and difficulty, unlocks, dialogs, the save screen, the
// movie, the staff roll, the game clear and the end of the story.
#include <cstdint>

#include "engine/scenario/ScenarioTask.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

// The longest title 55 measures; one this long or longer fails.
constexpr std::uint32_t kSceneTitleScanBytes = 136;
constexpr std::uint32_t kRestorePointNameBytes = 128;
constexpr std::uint32_t kSceneUnlockCount = 49;
// Dialogs of the story stand over the scene's every layer.
constexpr std::uint32_t kStoryDialogDrawPriority = 0xFE00C738;

HRESULT RegisterGenericCommands();

// The game clear: the story restarts at "main" next time, the strategy map
// is reset, and the clear is counted.
HRESULT RegisterGameClear(class CTWork_Adventure& adv);

HRESULT WaitInput(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT ResumeWaitInput(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                        std::uint8_t* proceed);
HRESULT OpenSaveAfterCommand(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                             std::uint8_t* proceed);
HRESULT DialogWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT MovieWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work, std::uint8_t* proceed);
HRESULT StaffRollWait(engine::CTaskInfo* node, engine::CTWork_Scenario* work,
                      std::uint8_t* proceed);

}  // namespace talvenia::AdvPart
