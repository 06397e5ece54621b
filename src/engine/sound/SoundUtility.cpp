/*
 * Converts slider volumes to attenuation, words the failure box, plays single pack entries and
 * sets slider ranges. Playback on a caller's voice first ends whatever that voice still plays,
 * then opens, sets the volume and plays, with a distinct result for failing to open and failing to
 * play.
 */
#include "engine/sound/SoundUtility.h"

#include <cmath>

#include "engine/sound/SoundSystem.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

std::int32_t VolumeToAttenuation(std::int32_t volume) {
    // Also keeps zero and negative values away from the logarithm, which has no finite value
    // there.
    if (volume <= 0)
        return -10000;
    if (volume >= 255)
        return 0;
    // An amplitude ratio takes 2000 in hundredths of a decibel, so 4000 makes the amplitude follow
    // the square of the slider: 128 gives -1197, about 12 dB down.
    return static_cast<std::int32_t>(std::log10(volume / 255.0) * 4000.0);
}

void ShowSoundMuteMessage(std::uint32_t verb, const char* soundName, std::int32_t number,
                          const char* channelName, bool mute) {
    static const char* const kVerbs[] = {"--", text::Cp932("開く事が"),
                                         text::Cp932("再生することが"), "unknown"};
    const char* verbText = kVerbs[verb > 3 ? 3 : verb];
    // A null pointer must not reach the %s of the message.
    const char* name = soundName != nullptr ? soundName : "";
    const char* channel = channelName != nullptr ? channelName : "";
    if (mute)
        MsgBox(SoundMainWindow(), dialog::MB_ICONINFORMATION, nullptr,
               text::Cp932("\"%s\" (%d) を%sできません。\n「%s」をミュートにします。"), name,
               number, verbText, channel);
    else
        MsgBox(SoundMainWindow(), dialog::MB_ICONINFORMATION, nullptr,
               text::Cp932("\"%s\" (%d) を%sできません。"), name, number, verbText);
}

std::int32_t PlayPackEntryOnce(lib::COV* voice, const char* packPath, std::uint32_t entry,
                               std::int32_t volume, bool loop) {
    if (!SoundOutputAvailable)
        return 0;
    if (voice == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 1;
    }
    if (voice->IsThreadRunning()) {
        voice->Stop();
        (void)voice->WaitThread(lib::kWaitForever);  // the thread releases the voice
    }
    voice->SetLoop(loop);
    if (voice->Open(packPath, entry) != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return 1;
    }
    // Set before Play, so that the sound does not begin at the voice's previous volume.
    voice->SetVolume(VolumeToAttenuation(volume));
    if (voice->Play() != 0) {
        voice->Release();
        Report(SRCLOC, ReportLevel::Error, "error");
        return 2;
    }
    return 0;
}

void SetupVolumeTrackbar(STrackbar* trackbar) {
    if (trackbar == nullptr)
        return;
    trackbar->rangeMin = 0;
    trackbar->rangeMax = 255;
    // A page is a fifth of the range, and ticks fall at 0, 43, 86, 129, 172 and 215.
    trackbar->pageSize = 51;
    trackbar->ticFrequency = 43;
}

}  // namespace talvenia::engine
