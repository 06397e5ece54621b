#pragma once
// The story's skip state as the application holds it: the skip, automatic
// and forced-skip flags are the globals SkipMode, AutoMode and ForceSkip
// (read by the frame pacing), the wheel is CMouseWheel and the options come
// from the settings record. Key state is not wired in yet: nothing is held.

namespace talvenia::app {

void InstallSkipStateHost();

}  // namespace talvenia::app
