/*
 * Takes the sound area down in order: scene objects and their manager, the stack, voice ducking,
 * the system sounds, and last the output device that sounds play on.
 */
#include "engine/sound/SoundState.h"

#include "engine/sound/SndManager.h"
#include "engine/sound/SoundStack.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SystemSe.h"
#include "engine/sound/VoiceDucking.h"

namespace talvenia::engine {

void ResetSoundState() {
    AdvSound::CSndManager& manager = AdvSound::GetSoundManager();
    manager.DeleteAll();
    (void)manager.Attach(nullptr, false);  // a detach only writes the empty scene's snapshot
    AdvSound::GetSoundStack().Clear();
    ReleaseVoiceDucking();
    ReleaseStaticSeSet();
    ShutdownSoundSystem();
}

}  // namespace talvenia::engine
