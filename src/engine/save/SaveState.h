#pragma once
// The save area's process-wide state in one reset, for a clean start (tests
// set up and tear down with it): the settings and the key assignment at
// their defaults, no probed display mode, no configuration mode, one user,
// an empty global save record, no save folder and the writers' stop hook off;
// an empty local save header, scene parameters as constructed, the map's
// current version stamp, no automatic saves and an empty text history.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetSaveState();

}  // namespace talvenia::engine
