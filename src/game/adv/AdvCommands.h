#pragma once
// The story's script commands: text (1, 60), the break commands (79 to 82),
// the choices (100, 101), and the window, sound, general and 3D object sets, each
// registered by its own file. Start-up registers them into the command table.
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

HRESULT RegisterAdventureCommands();

}  // namespace talvenia::AdvPart
