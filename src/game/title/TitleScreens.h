#pragma once
// The screens the title opens over itself. The save and load screen and the
// settings screen are not built yet: each logs that and returns at once, the
// load screen with no slot chosen (-1).
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game {

// The screen, once built, installs itself here (so do tests); null puts
// the stand-in back. It writes the chosen slot, -1 for none.
using SaveLoadScreenFunc = HRESULT (*)(std::int32_t* slot, bool byMouse);
void SetSaveLoadScreen(SaveLoadScreenFunc screen);

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool byMouse);
HRESULT StartConfigScreen(bool byMouse);

}  // namespace talvenia::game
