#pragma once
// The screens the title opens over itself. The save and load screen and the
// settings screen are not built yet: each logs that and returns at once, the
// load screen with no slot chosen (-1).
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game {

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool byMouse);
HRESULT StartConfigScreen(bool byMouse);

}  // namespace talvenia::game
