/*
 * Puts the scenario area's shared state back to its start; the skip-state host is replaced before
 * the flags are cleared, so the clearing reaches the default host.
 */
#include "engine/scenario/ScenarioState.h"

#include "engine/scenario/BitSwitchDynamic.h"
#include "engine/scenario/ScenarioTask.h"
#include "engine/scenario/ScenarioVariable.h"
#include "engine/scenario/ScriptStd.h"
#include "engine/scenario/SkipState.h"

namespace talvenia::engine {

void ResetScenarioState() {
    ShutdownScenarioVariables();
    ReadTextFlags().Clear();
    SpareReadTextFlags().Clear();
    SetScenarioSceneParams(nullptr);
    SetSkipStateHost(nullptr);
    SetSkipFlag(false);
    ClearSkipFlags();
    ScriptWaitState() = SScriptWaitState{};
}

}  // namespace talvenia::engine
