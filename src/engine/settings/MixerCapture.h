#pragma once
// The program mixer's volumes as the settings sheet found them: the
// speaker line (the master gain of our mix) and every wave-out line, so
// that Cancel can put the wave-out volumes back.
#include <cstdint>
#include <memory>

#include "lib/sound/MixerHandy.h"

namespace talvenia::engine {

struct SMixerCapture {
    lib::CMixerHandy speakers;
    std::uint32_t speakerVolume = 0;
    std::int32_t waveOutCount = -1;  // -1: nothing captured
    std::unique_ptr<std::uint32_t[]> waveOutVolumes;
    std::unique_ptr<lib::CMixerHandy[]> waveOutLines;
};

// Opens mixer device 0 and reads the lines' volumes; a failing probe of the
// device is reported and captures nothing.
void CaptureMixer(SMixerCapture* capture);
// Writes the captured wave-out volumes back (lines with a volume control).
void RestoreMixerWaveOut(SMixerCapture& capture);
void ReleaseMixer(SMixerCapture* capture);

}  // namespace talvenia::engine
