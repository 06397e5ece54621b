#pragma once
// Sound start-up and shutdown. Start-up checks the machine, makes the
// device and the primary buffer with its fixed format, and starts a silent
// looping stream that plays for as long as sound is on; when a check fails
// the program runs without sound after one message box with the reason.
//
// While SoundOutputAvailable is clear every sound operation does nothing.
// All calls come from the main thread.
#include <cstdint>

#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::engine {

extern bool SoundOutputAvailable;

// The output sound plays on: TALVENIA_AUDIO (sdl, null, none) when set,
// else the null device for a headless run and SDL otherwise; an unknown
// value is logged as a warning. Called once before InitSoundSystem.
void ConfigureSoundOutput(bool headless);
// Whether TALVENIA_AUDIO is unset or one of those; the program refuses to
// start otherwise.
bool SoundOutputOptionIsKnown();

// Always true: start-up goes on whatever the outcome. The silent stream
// starts here, or with silenceLater at StartSilence: decoding its first
// seconds is most of the start, and nothing can be heard missing.
bool InitSoundSystem(platform::WindowHandle mainWindow, bool silenceLater = false);
// Starts the silent stream InitSoundSystem left for later; nothing when sound
// is off or the stream was started.
void StartSilence();
// 16-bit stereo at 44.1 kHz on the primary buffer; 1, or 0 (reported).
int SetPrimaryBufferFormat();
// Stops the silent stream and waits for its thread, releases the primary
// buffer and the device, clears the flag and forgets the main window. Safe
// to call again.
void ShutdownSoundSystem();

// The main window start-up was given (owner of the sound boxes).
platform::WindowHandle SoundMainWindow();

// Moves the null device's clock on by the frame's time (nothing on a real
// output).
void AdvanceSoundClock(std::uint32_t milliseconds);

}  // namespace talvenia::engine
