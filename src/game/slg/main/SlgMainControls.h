#pragma once
// The running map's side of the controls the script commands call.

namespace talvenia::game::slg {

// Installs the map's controls in place of the stand-in; the map's start
// calls it.
void InstallSlgMainControls();

// The mission banner's texts (index 0 and 1) as the script set them.
const char* SlgMissionBannerText(int index);

}  // namespace talvenia::game::slg
