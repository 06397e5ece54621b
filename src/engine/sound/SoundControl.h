#pragma once
// Numbered sounds on four channels (sound types with their banks), played,
// stopped and faded through the live sound manager. Numbers count from 1:
// number n of channel t is the id t << 24 | (n - 1); index i = n - 1 picks
// pack i >> 8, entry i & 0xFF (CgVoice: one pack, entry i).
//
// Object state as the queries report it: 0 no object, 1 an object without
// its play flag, 2 playing (the play flag is set), 3 fading.
#include <cstdint>

#include "engine/sound/SndManager.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

enum SoundChannel : std::uint32_t {
    kSoundBgm = 0,
    kSoundSe = 1,
    kSoundVoice = 2,
    kSoundCgVoice = 3,
};

constexpr std::uint32_t SoundIdOf(std::uint32_t type, std::int32_t number) {
    return type << 24 | (static_cast<std::uint32_t>(number - 1) & 0xFFFFFFu);
}

bool RegisterScriptSoundTypes(AdvSound::CSndManager* manager);
bool RegisterScriptSoundBanks(AdvSound::CSndManager* manager);

// The channels' state callbacks over the settings.
std::int32_t BgmTypeState(std::uint32_t query, std::uint32_t argument);
std::int32_t SeTypeState(std::uint32_t query, std::uint32_t argument);
std::int32_t VoiceTypeState(std::uint32_t query, std::uint32_t argument);
std::int32_t CgVoiceTypeState(std::uint32_t query, std::uint32_t argument);

// The pack openers: 0, or E_FAIL when the entry cannot be opened (a null
// voice: E_INVALIDARG). Folders: HD for BGM ("BM%04d.bin"), SE
// ("K%04d.bin") and CgVoice ("bv9999"), CD for Voice ("BV%04d").
HRESULT OpenBgmPack(std::uint32_t index, lib::COV* voice, char* description);
HRESULT OpenSePack(std::uint32_t index, lib::COV* voice, char* description);
HRESULT OpenVoicePack(std::uint32_t index, lib::COV* voice, char* description);
HRESULT OpenCgVoicePack(std::uint32_t index, lib::COV* voice, char* description);

// op 0 stop (number 0 or less: the whole channel), 1 play, 2 volume.
HRESULT SoundControl(std::int32_t op, std::int32_t number, std::uint32_t chara, bool loop,
                     std::uint32_t timeMs, std::int32_t volume, std::uint32_t type);
HRESULT BgmControl(std::int32_t op, std::int32_t number, bool loop, std::uint32_t timeMs,
                   std::int32_t volume);
HRESULT SeControl(std::int32_t op, std::int32_t number, bool loop, std::uint32_t timeMs,
                  std::int32_t volume);
HRESULT VoiceControl(std::int32_t op, std::int32_t number, std::uint32_t chara, bool loop,
                     std::uint32_t timeMs);

HRESULT PlaySoundObject(AdvSound::CSndManager* manager, std::uint32_t id, std::uint32_t chara,
                        std::uint32_t timeMs, std::int32_t volume, bool loop);
HRESULT StopSoundType(AdvSound::CSndManager* manager, std::uint32_t type, std::uint32_t timeMs);
HRESULT StopSoundObject(AdvSound::CSndManager* manager, std::uint32_t id, std::uint32_t timeMs);

std::int32_t GetSoundState(std::int32_t number, std::uint32_t type);
bool IsBgmPlaying(std::int32_t number);
bool IsSePlaying(std::int32_t number);
bool IsVoicePlaying(std::int32_t number);
bool IsAnyBgmPlaying();

// Every sound effect, and every voice, stopped at once.
HRESULT StopAllSe();
HRESULT StopAllVoices();
bool StopAllBgmExcept(std::int32_t except, std::uint32_t timeMs);
bool StopVoicesExcept(std::int32_t except, std::uint32_t timeMs);
// Stops every sound of the sound manager at once, each voice's play thread
// ended before it returns; the objects stay, for the scene to be saved or
// cleared (shutdown, the staff roll).
void StopAllSounds();

}  // namespace talvenia::engine
