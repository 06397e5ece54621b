/*
 * Turns numeric sound commands into operations on the objects of one shared sound manager, and
 * supplies the callbacks through which a manager asks for volume and mute state and opens sound
 * packs. The per-channel control functions lead into SoundControl, which forms an id from type and
 * number and then stops, plays or changes the volume of the object with that id. State queries
 * look at the same objects, while the channel callbacks work on the global g_SystemInf. Walks over
 * the objects use a position kept in the manager, so one walk must not start inside another.
 */
#include "engine/sound/SoundControl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/save/SystemInf.h"
#include "engine/sound/SoundFade.h"
#include "engine/sound/VoiceDucking.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

using AdvSound::CSndManager;
using AdvSound::CSndObject;

struct SChannel {
    const char* name;
    AdvSound::SoundStateCallback state;
    AdvSound::SoundBankOpener open;
};

// A row's position is the type and bank number it is registered under, so the order must not
// change. Both registration loops run over exactly four rows; a new row needs their limit raised
// too.
const SChannel kChannels[] = {
    {"BGM", &BgmTypeState, &OpenBgmPack},
    {"SE", &SeTypeState, &OpenSePack},
    {"Voice", &VoiceTypeState, &OpenVoicePack},
    {"CgVoice", &CgVoiceTypeState, &OpenCgVoicePack},
};

// The setting says whether the channel plays, the query whether it is muted, so the sense is
// reversed both ways: a channel switched on answers 0, and a mute request with argument 0 switches
// it on. Other queries give 0.
std::int32_t MuteState(std::uint32_t query, std::uint32_t argument, bool on,
                       void (CSystemInf::*set)(bool)) {
    if (query == AdvSound::kSoundStateMuted)
        return on ? 0 : 1;
    if (query == AdvSound::kSoundStateSetMute)
        (g_SystemInf.*set)(argument == 0);
    return 0;
}

// Opens entry of the pack at path; what it opened goes into description
// as "path(shown)".
HRESULT OpenPack(const std::string& path, std::uint32_t entry, std::uint32_t shown, lib::COV* voice,
                 char* description) {
    if (voice == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // The description is filled in before the open, so it names the pack even when the open fails.
    // The buffer behind it must hold kDescriptionSize characters.
    if (description != nullptr)
        std::snprintf(description, CSndObject::kDescriptionSize, "%s(%u)", path.c_str(), shown);
    if (voice->Open(path.c_str(), entry) != 0)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

// The format must contain exactly one int conversion. Folder and name are joined without a
// separator, so the folder has to bring its own.
std::string PackPath(const char* folder, const char* format, std::uint32_t pack) {
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(pack));
    return std::string(folder) + name;
}

CSndManager* Live() {
    return &AdvSound::GetSoundManager();
}

}  // namespace

bool RegisterScriptSoundTypes(CSndManager* manager) {
    if (manager == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The loop stops at the first failure, and the types registered before it stay registered.
    for (std::uint32_t t = 0; t < 4; ++t) {
        if (!manager->RegisterType(t, kChannels[t].name, kChannels[t].state)) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    }
    return true;
}

bool RegisterScriptSoundBanks(CSndManager* manager) {
    if (manager == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    for (std::uint32_t t = 0; t < 4; ++t) {
        if (!manager->RegisterBank(t, kChannels[t].name, kChannels[t].open)) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    }
    return true;
}

// The volume setting passes through BgmDuckVolume before it is returned, which the other channels
// do not do.
std::int32_t BgmTypeState(std::uint32_t query, std::uint32_t argument) {
    if (query == AdvSound::kSoundStateVolume)
        return BgmDuckVolume(static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeBgm)));
    return MuteState(query, argument, g_SystemInf.IsPlayBgm(), &CSystemInf::SetPlayBgm);
}

std::int32_t SeTypeState(std::uint32_t query, std::uint32_t argument) {
    if (query == AdvSound::kSoundStateVolume)
        return static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeSe));
    return MuteState(query, argument, g_SystemInf.IsPlaySe(), &CSystemInf::SetPlaySe);
}

std::int32_t VoiceTypeState(std::uint32_t query, std::uint32_t argument) {
    if (query == AdvSound::kSoundStateVolume) {
        if (!g_SystemInf.IsCharaVoiceOn(argument))
            return 0;
        // Multiplying before dividing keeps the precision of the integer calculation: a voice
        // volume of 200 and a character volume of 128 give 25600 / 255 = 100. A character volume
        // of 255 leaves the voice volume unchanged.
        return static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeVoice) *
                                         g_SystemInf.GetCharaVoiceVolume(argument) / 255);
    }
    return MuteState(query, argument, g_SystemInf.IsPlayVoice(), &CSystemInf::SetPlayVoice);
}

// Shares the volume and the switch of the voice channel, so muting either one mutes both. The
// per-character settings are not applied here.
std::int32_t CgVoiceTypeState(std::uint32_t query, std::uint32_t argument) {
    if (query == AdvSound::kSoundStateVolume)
        return static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeVoice));
    return MuteState(query, argument, g_SystemInf.IsPlayVoice(), &CSystemInf::SetPlayVoice);
}

// The low 8 bits select the entry and the bits above them the pack: index 515 (0x203) opens entry
// 3 of BM0002.bin. The description shows the entry, whereas the SE and voice openers show the pack
// number.
HRESULT OpenBgmPack(std::uint32_t index, lib::COV* voice, char* description) {
    return OpenPack(PackPath(lib::HdDataFolder(), "BM%04d.bin", index >> 8), index & 0xFF,
                    index & 0xFF, voice, description);
}

HRESULT OpenSePack(std::uint32_t index, lib::COV* voice, char* description) {
    // A failed open is a failure like the others' (not "opened"), so the
    // player is told the sound could not be opened.
    return OpenPack(PackPath(lib::HdDataFolder(), "K%04d.bin", index >> 8), index & 0xFF,
                    index >> 8, voice, description);
}

HRESULT OpenVoicePack(std::uint32_t index, lib::COV* voice, char* description) {
    return OpenPack(PackPath(lib::CdDataFolder(), "BV%04d", index >> 8), index & 0xFF, index >> 8,
                    voice, description);
}

// There is a single pack, so the index is not split and serves whole as the entry.
HRESULT OpenCgVoicePack(std::uint32_t index, lib::COV* voice, char* description) {
    char path[1024];
    std::snprintf(path, sizeof path, "%s%s", lib::HdDataFolder(), "bv9999");
    return OpenPack(path, index, index, voice, description);
}

// Creates the object on first use and otherwise reuses it, without a Restart. A null manager or a
// failed creation is only reported and still gives S_OK, so success does not prove that a sound is
// playing.
HRESULT PlaySoundObject(CSndManager* manager, std::uint32_t id, std::uint32_t chara,
                        std::uint32_t timeMs, std::int32_t volume, bool loop) {
    if (manager == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    // The cast turns a negative volume into a very large number, so -1 ends up as 256, just as 300
    // does.
    if (static_cast<std::uint32_t>(volume) > 256u)
        volume = 256;
    CSndObject* object = manager->FindObject(id);
    if (object == nullptr) {
        char name[100];
        // The top byte of the id is the bank and the lower 24 bits are the rest: id 0x01000004
        // gives "SE-4" when bank 1 is registered as SE.
        std::snprintf(name, sizeof name, "%s-%u", manager->GetBankName(id >> 24), id & 0xFFFFFFu);
        object = manager->CreateObject(id, name);
        if (object == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return S_OK;
        }
        object->SetNumber(id);
        object->SetCharaIndex(chara);
        object->SetLoop(loop);
        (void)object->SetVolume(0);  // false (reported) only without a manager
        object->SetPan(0);
        if (const HRESULT hr = object->Restart(); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    } else {
        if (object->GetNumber() != id)
            object->SetNumber(id);
        if (object->GetCharaIndex() != chara)
            object->SetCharaIndex(chara);
        if (object->IsLoop() != loop)
            object->SetLoop(loop);
    }
    if (timeMs != 0) {
        if (const HRESULT hr = AdvSound::StartSoundFade(manager, object, timeMs, volume, false);
            Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    } else {
        // The module in the fade slot is detached before the volume is set, so that a fade still
        // under way does not go on working against the new value.
        object->DetachModuleByKey(AdvSound::kFadeSlot);
        (void)object->SetVolume(volume);  // false (reported) only without a manager
    }
    return object->Play();
}

// A fade that cannot be started ends the walk, and the objects after it are not stopped. A failed
// immediate stop does not end it.
HRESULT StopSoundType(CSndManager* manager, std::uint32_t type, std::uint32_t timeMs) {
    if (manager == nullptr)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    for (CSndObject* o = manager->GetFirstObject(); o != nullptr; o = manager->GetNextObject()) {
        if (o->GetType() != type)
            continue;
        if (timeMs != 0) {
            if (const HRESULT hr = AdvSound::FadeOutSound(manager, o, timeMs); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
        } else {
            (void)o->Stop(false);  // reports its own failure
        }
    }
    return S_OK;
}

// S_FALSE comes back both for an unknown id and after a stop. It is a success code, so callers
// that test with Failed carry on.
HRESULT StopSoundObject(CSndManager* manager, std::uint32_t id, std::uint32_t timeMs) {
    if (manager == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return S_OK;
    }
    CSndObject* o = manager->FindObject(id);
    if (o == nullptr)
        return S_FALSE;
    if (timeMs != 0) {
        if (const HRESULT hr = AdvSound::FadeOutSound(manager, o, timeMs); Failed(hr))
            return ReportFailedCall(SRCLOC, hr);
    } else {
        (void)o->Stop(false);  // reports its own failure
    }
    return S_FALSE;
}

// Operation 0 stops, 1 plays and 2 changes the volume. A number of 0 or less means the whole type
// when stopping and is an error otherwise; the id computed from it is then not used. The limit of
// 256 on the volume is applied only on the play path.
HRESULT SoundControl(std::int32_t op, std::int32_t number, std::uint32_t chara, bool loop,
                     std::uint32_t timeMs, std::int32_t volume, std::uint32_t type) {
    CSndManager* manager = Live();
    const std::uint32_t id = SoundIdOf(type, number);
    HRESULT hr = S_OK;
    switch (op) {
        case 0:
            hr = number <= 0 ? StopSoundType(manager, type, timeMs)
                             : StopSoundObject(manager, id, timeMs);
            break;
        case 1:
            if (number <= 0)
                return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
            hr = PlaySoundObject(manager, id, chara, timeMs, volume, loop);
            break;
        case 2: {
            if (number <= 0)
                return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
            CSndObject* o = manager->FindObject(id);
            if (o == nullptr)
                return S_FALSE;
            if (timeMs > 0) {
                hr = AdvSound::StartSoundFade(manager, o, timeMs, volume, false);
            } else if (!o->SetVolume(volume)) {
                return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
            }
            break;
        }
        default:
            return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    }
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return hr;
}

HRESULT BgmControl(std::int32_t op, std::int32_t number, bool loop, std::uint32_t timeMs,
                   std::int32_t volume) {
    return SoundControl(op, number, 0, loop, timeMs, volume, kSoundBgm);
}

HRESULT SeControl(std::int32_t op, std::int32_t number, bool loop, std::uint32_t timeMs,
                  std::int32_t volume) {
    return SoundControl(op, number, 0, loop, timeMs, volume, kSoundSe);
}

// The volume is fixed at 256, so operation 2 through this function can only bring a voice to that
// value.
HRESULT VoiceControl(std::int32_t op, std::int32_t number, std::uint32_t chara, bool loop,
                     std::uint32_t timeMs) {
    return SoundControl(op, number, chara, loop, timeMs, 256, kSoundVoice);
}

HRESULT StopAllSe() {
    return SeControl(0, 0, false, 0, 256);
}

HRESULT StopAllVoices() {
    return VoiceControl(0, 0, 0, false, 0);
}

// For a single number the result is 0 for no object, 1 for one not asked to play, 2 for one asked
// to play and 3 while the fade slot is occupied. Number 0 asks about the whole type and gives only
// 1 or 2.
std::int32_t GetSoundState(std::int32_t number, std::uint32_t type) {
    if (number < 0)
        return 0;
    CSndManager* manager = Live();
    if (number == 0) {
        for (CSndObject* o = manager->GetFirstObject(); o != nullptr; o = manager->GetNextObject())
            if (o->GetType() == type && o->IsPlayRequested())
                return 2;
        return 1;
    }
    CSndObject* o = manager->FindObject(SoundIdOf(type, number));
    if (o == nullptr)
        return 0;
    if (o->FindModule(AdvSound::kFadeSlot) != nullptr)
        return 3;
    return o->IsPlayRequested() ? 2 : 1;
}

bool IsBgmPlaying(std::int32_t number) {
    // A sound with a module in the fade slot has state 3 and so still counts as playing, even
    // while it fades out.
    return GetSoundState(number, kSoundBgm) >= 2;
}

bool IsSePlaying(std::int32_t number) {
    return GetSoundState(number, kSoundSe) >= 2;
}

bool IsVoicePlaying(std::int32_t number) {
    return GetSoundState(number, kSoundVoice) >= 2;
}

bool IsAnyBgmPlaying() {
    return IsBgmPlaying(0);
}

// Tries the numbers 1 to 72 without looking at what exists; missing ones give S_FALSE, which is no
// failure. Higher numbers are not reached, and an except value of 0 spares none.
bool StopAllBgmExcept(std::int32_t except, std::uint32_t timeMs) {
    for (std::int32_t n = 1; n <= 72; ++n) {
        if (n == except)
            continue;
        if (const HRESULT hr = BgmControl(0, n, false, timeMs, 256); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return false;
        }
    }
    return true;
}

bool StopVoicesExcept(std::int32_t except, std::uint32_t timeMs) {
    CSndManager* manager = Live();
    // The numbers are gathered first, so no stop runs while the manager's walk is in progress.
    std::vector<std::int32_t> numbers;
    for (CSndObject* o = manager->GetFirstObject(); o != nullptr; o = manager->GetNextObject()) {
        // The low 24 bits of an id count from 0 and sound numbers from 1, so low bits of 4 mean
        // number 5.
        const auto number = static_cast<std::int32_t>((o->GetId() & 0xFFFFFFu) + 1);
        if (o->GetType() == kSoundVoice && number != except)
            numbers.push_back(number);
    }
    for (std::int32_t number : numbers) {
        if (const HRESULT hr = VoiceControl(0, number, 0, false, timeMs); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return false;
        }
    }
    return true;
}

// Covers every type at once and without a fade. Stop gets true here, where the stops by type or id
// pass false.
void StopAllSounds() {
    CSndManager* manager = Live();
    for (CSndObject* o = manager->GetFirstObject(); o != nullptr; o = manager->GetNextObject())
        (void)o->Stop(true);  // reports its own failure
}

}  // namespace talvenia::engine
