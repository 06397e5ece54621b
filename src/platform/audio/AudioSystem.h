#pragma once
// Which output the sound layer plays on, chosen at run time, and the
// machine questions asked before a device is made.
//
// Backends: SDL (a real playback device), null (no sound card needed; its
// clock is moved by the caller, see Device.h) and none (a machine without
// playback devices). Tests select one directly; the program takes
// TALVENIA_AUDIO=sdl|null|none when set, else null for a headless run and SDL
// otherwise, and TALVENIA_AUDIO_CAPTURE=file makes the null device write its
// mix there as a WAVE file.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Device.h"

namespace talvenia::audio {

// The backend the next device is made on (null with default options until
// one is selected).
void SelectBackend(Backend backend, const NullDeviceOptions& options = {});
Backend SelectedBackend();

// Whether TALVENIA_AUDIO is unset or names a backend.
bool BackendFromEnvironmentIsKnown();

// Selects from the environment over the fallback. False, with the fallback
// selected, when TALVENIA_AUDIO names no backend; *value then holds it.
bool SelectBackendFromEnvironment(Backend fallback, std::string* value);

// Playback devices of the selected backend (the null device's count is its
// option; none has 0).
std::uint32_t PlaybackDeviceCount();
// Installed codecs: our decoders stand in for the system's, so always 1.
std::uint32_t CodecCount();

// A device on the selected backend; kNoDriver when it cannot be opened.
Result CreateDevice(std::shared_ptr<Device>* out);

}  // namespace talvenia::audio
