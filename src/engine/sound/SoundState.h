#pragma once
// The sound area's process-wide state in one reset, for a clean start
// (tests set up and tear down with it): the scene sounds, their types, banks
// and creators gone and the manager detached, the sound stack empty, voice
// ducking released, the system sounds released with no request queued, and
// sound shut down (the silent stream stopped, no primary buffer, no device,
// SoundOutputAvailable clear, no main window).
//
// Threads: every call of the area comes from the main thread. A streaming
// voice's play thread touches only its own voice, under the voice's lock
// (lib/sound/Wave2.h); the shutdown stops and joins it.
#include "lib/base/Namespaces.h"

namespace talvenia::engine {

void ResetSoundState();

}  // namespace talvenia::engine
