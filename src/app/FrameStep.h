#pragma once
// One frame of the main loop and its pacing.
#include <cstdint>

#include "app/ShellServices.h"

namespace talvenia::app {

// The inputs of the pacing sleep.
struct FramePacing {
    std::uint32_t elapsed = 0;     // time spent in this frame so far
    std::uint32_t frameTime = 33;  // from the settings
    std::uint32_t override = 0;    // FrameTimeOverride, 0 for none
    bool skipMode = false;         // the story's skip mode
    bool skipKeyHeld = false;      // command bit 12
    bool vsync = false;            // the device waits for the retrace
    bool skipNextPending = false;  // the frame clock's skip-next flag
    bool loading = false;          // the loading task or the worker is busy
};

constexpr std::uint32_t kMinimumSleep = 4;
constexpr std::uint32_t kLoadingFrameTime = 33;
constexpr std::uint32_t kSkipKeyBit = 0x1000;
constexpr std::int32_t kKeepAwakeInterval = 1000;

// Milliseconds to sleep at the end of the frame; never less than 4.
std::uint32_t FrameSleepTime(const FramePacing& p);

// Whether the loop may run a frame now rather than wait for an event.
bool MayRunFrame(IFrameServices& s, bool minimised);

// The developer key of the battle's role-change dialog: typed in the cheat
// mode, it toggles the dialog's debug bit; true when it did.
bool StepRoleChangeDebugKey(bool cheatMode, bool typed);

// One frame; false ends the program.
bool FrameStep(IFrameServices& s);

}  // namespace talvenia::app
