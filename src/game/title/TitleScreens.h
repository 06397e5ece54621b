#pragma once
// The screens the title opens over itself. Until the application installs
// a screen, its stand-in logs that it is not built and returns at once, the
// load screen with no slot chosen (-1).
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game {

// The screen, once built, installs itself here (so do tests); null puts
// the stand-in back. It writes the chosen slot, -1 for none.
using SaveLoadScreenFunc = HRESULT (*)(std::int32_t* slot, bool byMouse);
void SetSaveLoadScreen(SaveLoadScreenFunc screen);

// The settings screen takes the caller's mouse-mode byte (may be null) and
// writes the mode in force when it closed back into it.
using ConfigScreenFunc = HRESULT (*)(std::uint8_t* mouseMode);
void SetConfigScreen(ConfigScreenFunc screen);

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool byMouse);
HRESULT StartConfigScreen(std::uint8_t* mouseMode);

}  // namespace talvenia::game
