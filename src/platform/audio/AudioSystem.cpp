/*
 * Keeps one process-wide choice of backend and options, which device creation and the device count
 * consult on each call, so a later selection governs the calls made after it. The mutex guards the
 * two as a pair, so a reader never sees the backend of one selection with the options of another.
 */
#include "platform/audio/AudioSystem.h"

#include <mutex>

#include "platform/audio/Output.h"
#include "platform/os/Process.h"

namespace talvenia::audio {
namespace {

struct Selection {
    std::mutex lock;
    Backend backend = Backend::Null;
    NullDeviceOptions options;
};

Selection& Selected() {
    static Selection selection;
    return selection;
}

}  // namespace

void SelectBackend(Backend backend, const NullDeviceOptions& options) {
    Selection& s = Selected();
    std::lock_guard guard(s.lock);
    s.backend = backend;
    s.options = options;
}

Backend SelectedBackend() {
    Selection& s = Selected();
    std::lock_guard guard(s.lock);
    return s.backend;
}

bool BackendFromEnvironmentIsKnown() {
    const std::string name = os::GetEnvironment("TALVENIA_AUDIO");
    // These names must match the ones SelectBackendFromEnvironment accepts. The comparison is
    // exact, so "SDL" is unknown.
    return name.empty() || name == "sdl" || name == "null" || name == "none";
}

bool SelectBackendFromEnvironment(Backend fallback, std::string* value) {
    const std::string name = os::GetEnvironment("TALVENIA_AUDIO");
    if (value != nullptr)
        *value = name;
    Backend backend = fallback;
    bool known = true;
    if (name == "sdl")
        backend = Backend::Sdl;
    else if (name == "null")
        backend = Backend::Null;
    else if (name == "none")
        backend = Backend::None;
    else
        known = name.empty();
    // Starts from default options, so ones selected earlier are replaced, not merged.
    NullDeviceOptions options;
    options.captureFile = os::GetEnvironment("TALVENIA_AUDIO_CAPTURE");
    SelectBackend(backend, options);
    return known;
}

std::uint32_t PlaybackDeviceCount() {
    Selection& s = Selected();
    std::unique_lock guard(s.lock);
    switch (s.backend) {
        case Backend::Sdl:
            // The lock is released before SDL is asked, so other threads can use the selection
            // meanwhile.
            guard.unlock();
            return SdlPlaybackDeviceCount();
        case Backend::Null:
            return s.options.deviceCount;
        case Backend::None:
            break;
    }
    return 0;
}

std::uint32_t CodecCount() {
    return 1;
}

Result CreateDevice(std::shared_ptr<Device>* out) {
    Selection& s = Selected();
    std::unique_lock guard(s.lock);
    // Copies are taken under the lock, so the device is created without holding it.
    const Backend backend = s.backend;
    const NullDeviceOptions options = s.options;
    guard.unlock();
    return Device::Create(backend, options, out);
}

}  // namespace talvenia::audio
