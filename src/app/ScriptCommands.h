#pragma once
// The script commands of the running program. Start-up registers every
// built command set here, once; a part that brings commands of its own adds
// its registration to the list in ScriptCommands.cpp.
#include "lib/base/HResult.h"

namespace talvenia::app {

// The first failing set's code (reported).
HRESULT RegisterScriptCommandSets();

}  // namespace talvenia::app
