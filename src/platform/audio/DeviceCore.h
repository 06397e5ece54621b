#pragma once
// What a device shares with its buffers (internal to the sound layer).
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/Buffer.h"

namespace talvenia::audio {

struct DeviceCore {
    std::mutex lock;
    std::vector<Buffer*> buffers;  // live secondary buffers, in creation order
    UnlockObserver observer;
    std::vector<std::int32_t> acc;  // the mix's sums, reused
};

}  // namespace talvenia::audio
