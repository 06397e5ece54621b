#pragma once
// The displays of this library as the map's main task makes them.
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

// Installs the set (the start-up's command registration calls it).
HRESULT InstallSlgDisplays();

}  // namespace talvenia::game::slg
