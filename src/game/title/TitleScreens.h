#pragma once
// The screens the title, the story and the map open over themselves. The
// application installs both at start-up (so do tests); opening one that was
// never installed reports the error and fails with E_UNEXPECTED, the load
// screen with no slot chosen (-1).
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game {

// The load and save screen writes the chosen slot, -1 for none; null
// uninstalls it.
using SaveLoadScreenFunc = HRESULT (*)(std::int32_t* slot, bool byMouse);
void SetSaveLoadScreen(SaveLoadScreenFunc screen);

// The settings screen takes the caller's mouse-mode byte (may be null) and
// writes the mode in force when it closed back into it.
using ConfigScreenFunc = HRESULT (*)(std::uint8_t* mouseMode);
void SetConfigScreen(ConfigScreenFunc screen);

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool byMouse);
HRESULT StartConfigScreen(std::uint8_t* mouseMode);

}  // namespace talvenia::game
