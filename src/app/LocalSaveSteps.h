#pragma once
// The save area's start-up slots (StartUpSteps.h): the text history's size,
// the story start's resets, the part-selection scenario name, the working
// slot of a new game and the restore of a chosen slot. Installing them also
// makes the scene parameters the record the scenario task writes into.
#include "app/StartUpSteps.h"

namespace talvenia::app {

HRESULT SizeTextHistory(SStartUpStepContext& context);
HRESULT ResetStoryScene(SStartUpStepContext& context);
HRESULT NameSelectionScenario(SStartUpStepContext& context);
HRESULT DeleteWorkingSlot(SStartUpStepContext& context);
HRESULT RestoreStorySlot(SStartUpStepContext& context);

void InstallLocalSaveSteps();

}  // namespace talvenia::app
