/*
 * Lowers the music while voices play. Voices are listed under an id, and the per-frame update
 * drops those that have ended, then moves one progress value up while the list has entries and
 * down while it is empty. BgmDuckVolume turns that progress into a volume between the normal and
 * the lowered one. Whenever the progress changes, the update has the sound manager apply its
 * volumes again.
 */
#include "engine/sound/VoiceDucking.h"

#include <vector>

#include "engine/save/SystemInf.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundSystem.h"
#include "lib/container/LinkList.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

// The longest step one update may count, in milliseconds, however long the frame took.
constexpr std::uint32_t kElapsedCap = 100000;

// After an update, progress lies in 0..fadeTime and state follows it: 1 at rest, 2 on the way, 3
// fully lowered.
struct SDucking {
    lib::CLinkList<std::uint32_t, std::uint32_t> voices;
    std::int32_t state = 1;
    // 64 bits: the fade time is any 32-bit value of the settings, and the
    // progress grows past it by a frame before it is cut back.
    std::int64_t progress = 0;
    std::int64_t fadeTime = 0;
};

SDucking& Ducking() {
    static SDucking d;
    return d;
}

}  // namespace

// Packs both values into one key. VoiceIdGroup and VoiceIdNumber take it apart again, provided
// number is below kVoiceIdBase and the product fits 32 bits.
std::uint32_t MakeVoiceId(std::uint32_t number, std::uint32_t chara) {
    return number % kVoiceIdBase + chara * kVoiceIdBase;
}

std::uint32_t VoiceIdGroup(std::uint32_t id) {
    return id / kVoiceIdBase;
}

std::uint32_t VoiceIdNumber(std::uint32_t id) {
    return id % kVoiceIdBase;
}

HRESULT InitVoiceDucking() {
    SDucking& d = Ducking();
    d.state = 1;
    d.progress = 0;
    if (!d.voices.Create(kDuckingPool))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    RefreshBgmFadeTime();
    return S_OK;
}

void RefreshBgmFadeTime() {
    Ducking().fadeTime = g_SystemInf.GetBgmFadeTime();
}

void ReleaseVoiceDucking() {
    SDucking& d = Ducking();
    d.voices.Destroy();
    d.state = 1;
    d.progress = 0;
}

bool RegisterDuckingVoice(std::uint32_t voiceId) {
    SDucking& d = Ducking();
    // With the voice channel off nothing is listed, so the music is not lowered for a voice nobody
    // hears.
    if (!g_SystemInf.IsPlayVoice())
        return true;
    if (d.voices.Find(voiceId) != nullptr) {
        Report(SRCLOC, ReportLevel::Warning, "warning");
        return false;
    }
    if (d.voices.Insert(voiceId, kDuckingRegistered) == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Leaves the rest state at once; the progress itself moves only in the next update.
    if (d.state == 1)
        d.state = 2;
    return true;
}

// Only a voice marked kDuckingStarted is checked for its end by the update, so one that is
// registered but not yet playing stays listed.
bool SetDuckingVoiceState(std::uint32_t voiceId, std::uint32_t value) {
    auto* n = Ducking().voices.Find(voiceId);
    if (n == nullptr)
        return false;
    n->value = value;
    return true;
}

bool UnregisterDuckingVoice(std::uint32_t voiceId) {
    SDucking& d = Ducking();
    if (auto* n = d.voices.Find(voiceId); n != nullptr)
        (void)d.voices.Remove(n);  // found just now: removed
    // The music is still fully lowered here; state 2 says that it is about to rise.
    if (d.voices.Count() == 0 && d.state == 3)
        d.state = 2;
    return false;
}

std::uint32_t HasDuckingVoices() {
    return static_cast<std::uint32_t>(Ducking().voices.Count());
}

bool UpdateVoiceBgmDucking(std::uint32_t elapsedMs) {
    SDucking& d = Ducking();
    // Also guards the division by d.fadeTime below.
    if (!SoundOutputAvailable || d.fadeTime <= 0) {
        d.voices.Clear();
        return true;
    }
    const std::int64_t e = elapsedMs > kElapsedCap ? kElapsedCap : elapsedMs;
    const std::int64_t before = d.progress;
    const std::int64_t fade = g_SystemInf.GetBgmFadeTime();
    // A changed setting keeps the relative position: 500 of 1000 ms becomes 1000 of 2000 ms, so
    // the volume does not jump.
    if (fade != d.fadeTime) {
        d.progress =
            static_cast<std::int64_t>(static_cast<double>(d.progress) * static_cast<double>(fade) /
                                      static_cast<double>(d.fadeTime));
        d.fadeTime = fade;
    }
    // Ended nodes are collected first, because removing one inside the loop would break the step
    // to its successor.
    std::vector<decltype(d.voices.First())> ended;
    for (auto* n = d.voices.First(); n != d.voices.End(); n = n->Next()) {
        if (n->value == kDuckingStarted &&
            !IsVoicePlaying(static_cast<std::int32_t>(VoiceIdNumber(n->key))))
            ended.push_back(n);
    }
    for (auto* n : ended)
        (void)d.voices.Remove(n);
    if (d.voices.Count() != 0) {
        d.progress += e;
        // At 990 of 1000 ms, a 16 ms frame reaches 1006 and is cut back to 1000, state 3.
        if (d.progress >= d.fadeTime) {
            d.progress = d.fadeTime;
            d.state = 3;
        } else {
            d.state = 2;
        }
    } else {
        d.progress -= e;
        if (d.progress <= 0) {
            d.progress = 0;
            d.state = 1;
        } else {
            d.state = 2;
        }
    }
    // Compared with the value from before the rescaling, so a changed fade time also causes an
    // update.
    if (d.progress != before && !AdvSound::GetSoundManager().ApplyVolumeToAll()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return true;
}

std::int32_t BgmDuckVolume(std::int32_t v) {
    const SDucking& d = Ducking();
    if (!g_SystemInf.IsPlayFadeBgmOnVoice() || d.fadeTime <= 0)
        return v;
    // The progress as a fraction of 1024. With v 200, a setting of 128 and 250 of 1000 ms, f is
    // 256 and t is 100; -100 * 256 >> 10 is -25, which gives 175.
    const std::int64_t f = d.progress * 1024 / d.fadeTime;
    const std::int32_t t =
        static_cast<std::int32_t>(g_SystemInf.GetVolume(kVolumeBgmUnderVoice)) * v / 255;
    return v + static_cast<std::int32_t>((static_cast<std::int64_t>(t - v) * f) >> 10);
}

std::int32_t GetVoiceDuckState() {
    // 0 stands for no lowering in effect, apart from the states 1 to 3.
    if (!SoundOutputAvailable || !g_SystemInf.IsPlayFadeBgmOnVoice() || !g_SystemInf.IsPlayBgm() ||
        !IsAnyBgmPlaying())
        return 0;
    return Ducking().state;
}

std::int64_t VoiceDuckProgress() {
    return Ducking().progress;
}

}  // namespace talvenia::engine
