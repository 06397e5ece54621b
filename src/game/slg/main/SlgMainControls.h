#pragma once
// The running map's side of the controls the script commands call.

namespace talvenia::game::slg {

// Installs the map's controls in place of the stand-in; the map's start
// calls it.
void InstallSlgMainControls();

}  // namespace talvenia::game::slg
