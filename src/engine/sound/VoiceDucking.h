#pragma once
// Lowers the music while voices play: over the settings' BGM fade time the
// BGM channel's volume moves from the player's BGM volume to the level for
// BGM under voices, and back when the voices have ended. The text and voice
// commands register each voice; the frame step follows them. Main thread.
//
// Voice id: chara index x 100000 + voice number (below 100000).
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::engine {

constexpr std::uint32_t kVoiceIdBase = 100000;
constexpr std::uint32_t kDuckingPool = 10;
// A listed voice: registered, or started (handed to the sound manager).
constexpr std::uint32_t kDuckingRegistered = 1;
constexpr std::uint32_t kDuckingStarted = 2;

std::uint32_t MakeVoiceId(std::uint32_t number, std::uint32_t chara);
std::uint32_t VoiceIdGroup(std::uint32_t id);
std::uint32_t VoiceIdNumber(std::uint32_t id);

// State 1, progress 0, a pool of 10 list nodes, the fade time copied.
HRESULT InitVoiceDucking();
void RefreshBgmFadeTime();
bool RegisterDuckingVoice(std::uint32_t voiceId);
bool SetDuckingVoiceState(std::uint32_t voiceId, std::uint32_t value);
// Always false.
bool UnregisterDuckingVoice(std::uint32_t voiceId);
std::uint32_t HasDuckingVoices();
// The frame step, before the task frame; elapsed is capped at 100000 ms.
bool UpdateVoiceBgmDucking(std::uint32_t elapsedMs);
// The BGM volume v (0..255) after lowering.
std::int32_t BgmDuckVolume(std::int32_t v);
// 0 when nothing is lowered or can be (sound off, lowering off, BGM off or
// silent), else 1 full level, 2 moving, 3 fully lowered.
std::int32_t GetVoiceDuckState();
// Progress in milliseconds (0: not lowered; the fade time: fully lowered).
std::int64_t VoiceDuckProgress();
// Empties the list and forgets the state (shutdown, tests).
void ReleaseVoiceDucking();

}  // namespace talvenia::engine
