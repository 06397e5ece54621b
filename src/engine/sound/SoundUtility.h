#pragma once
// Small sound helpers: the volume scale, the sound failure box, playing one
// pack entry on a caller's voice, and the volume sliders' set-up.
#include <cstdint>

#include "lib/sound/OV.h"

namespace talvenia::engine {

// A volume of the settings' scale 0..255 as hundredths of a decibel:
// -10000 for 0 or less, 0 for 255 or more, else log10(v / 255) x 4000
// truncated toward zero (153: -887; 1: -9626).
std::int32_t VolumeToAttenuation(std::int32_t volume);

// The box shown when a sound cannot be opened or played. Verbs: 0 "--",
// 1 open, 2 play, 3 (and above) "unknown".
void ShowSoundMuteMessage(std::uint32_t verb, const char* soundName, std::int32_t number,
                          const char* channelName, bool mute);

// Plays entry of the pack once or looping on voice at volume 0..255:
// 0 when playing (or sound is unavailable: nothing happens), 1 when the
// entry cannot be opened (or there is no voice), 2 when it cannot be played
// (the voice is released then).
std::int32_t PlayPackEntryOnce(lib::COV* voice, const char* packPath, std::uint32_t entry,
                               std::int32_t volume, bool loop);
// The system-voice screen's name for it: a preview that still plays is
// stopped and awaited before the next starts.
inline std::int32_t PlayPackVoice(lib::COV* voice, const char* packPath, std::uint32_t entry,
                                  std::int32_t volume, bool loop) {
    return PlayPackEntryOnce(voice, packPath, entry, volume, loop);
}

// A slider's range and steps, as the settings dialog shows them.
struct STrackbar {
    std::int32_t rangeMin = 0;
    std::int32_t rangeMax = 100;
    std::int32_t pageSize = 0;
    std::int32_t ticFrequency = 1;
};
// The volume sliders: 0..255, page 51, a tick every 43.
void SetupVolumeTrackbar(STrackbar* trackbar);

}  // namespace talvenia::engine
