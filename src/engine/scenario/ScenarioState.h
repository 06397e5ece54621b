#pragma once
// The scenario area's process-wide state in one reset, for a clean start
// (tests set up and tear down with it): no variable stores, empty read-text
// flags, no scene parameters, the default skip-state host with its flags and
// modes off, and no wait of command 102.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetScenarioState();

}  // namespace talvenia::engine
