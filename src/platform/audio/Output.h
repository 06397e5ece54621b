#pragma once
// The device's real output (internal to the sound layer): an SDL audio
// device that pulls the mix from its callback thread.
#include <memory>

#include "platform/audio/AudioTypes.h"

namespace talvenia::audio {

class Device;

class Output {
public:
    virtual ~Output() = default;
};

// Opens the default SDL playback device at 44.1 kHz, 16-bit stereo, mixing
// device in its callback; null with *result kNoDriver when it cannot.
std::unique_ptr<Output> OpenSdlOutput(Device* device, Result* result);

// The SDL playback devices; 0 when SDL's audio cannot start.
std::uint32_t SdlPlaybackDeviceCount();

}  // namespace talvenia::audio
