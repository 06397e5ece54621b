#pragma once
// The screens the title, the story and the map open over themselves: the
// save and load screen in load mode and the configuration screen, unless a
// test put its own in.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game {

// The load and save screen writes the chosen slot, -1 for none; null
// restores the program's own.
using SaveLoadScreenFunc = HRESULT (*)(std::int32_t* slot, bool byMouse);
void SetSaveLoadScreen(SaveLoadScreenFunc screen);

// The settings screen takes the caller's mouse-mode byte (may be null) and
// writes the mode in force when it closed back into it; null restores the
// program's own.
using ConfigScreenFunc = HRESULT (*)(std::uint8_t* mouseMode);
void SetConfigScreen(ConfigScreenFunc screen);

HRESULT StartSaveLoadScreen(std::int32_t* slot, bool byMouse);
HRESULT StartConfigScreen(std::uint8_t* mouseMode);

}  // namespace talvenia::game
