#pragma once
// The map's side of the story's hand-over: the map host the story drives
// the main task through, and the model's map-scene source.
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

// Installs both; the program calls it once at start-up.
HRESULT InstallSlgMain();

}  // namespace talvenia::game::slg
