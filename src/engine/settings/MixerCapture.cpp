/*
 * Reads volumes from the mixer into an SMixerCapture and later writes the wave-out ones back. A
 * capture starts by releasing the one before, and its count is set last, so a capture that stops
 * early leaves nothing for the restore loop to do.
 */
#include "engine/settings/MixerCapture.h"

#include <new>

#include "lib/report/Report.h"
#include "platform/audio/MixerLines.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

using lib::Report;
using lib::ReportLevel;

void CaptureMixer(SMixerCapture* c) {
    ReleaseMixer(c);
    if (audio::MixerGetNumDevs() == 0)
        return;
    audio::MixerCaps caps{};
    if (audio::MixerGetDevCaps(0, &caps) != audio::kMixerOk) {
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("ミキサから情報を取得できません\n"));
        return;
    }
    // Init returns nonzero on success; if it fails, speakerVolume keeps the 0 set by ReleaseMixer.
    if (c->speakers.Init(audio::kLineSpeakers, 0) != 0)
        c->speakers.GetVolume(&c->speakerVolume);
    const std::uint32_t count = lib::CMixerHandy::CountLines(audio::kLineWaveOut);
    c->waveOutVolumes.reset(new (std::nothrow) std::uint32_t[count]());
    c->waveOutLines.reset(new (std::nothrow) lib::CMixerHandy[count]);
    // Either both arrays exist or neither does, since the restore loop uses them with the same
    // index.
    if (c->waveOutVolumes == nullptr || c->waveOutLines == nullptr) {
        Report(SRCLOC, ReportLevel::Information, "%s",
               text::Cp932("Page1OnInitDialog( wave out 用にメモリを確保出来ません )\n"));
        c->waveOutVolumes.reset();
        c->waveOutLines.reset();
        c->waveOutCount = 0;
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (c->waveOutLines[i].Init(audio::kLineWaveOut, 0) != 0)
            c->waveOutLines[i].GetVolume(&c->waveOutVolumes[i]);
    c->waveOutCount = static_cast<std::int32_t>(count);
}

void RestoreMixerWaveOut(SMixerCapture& c) {
    // A count of -1 (nothing captured) or 0 ends the loop at once.
    for (std::int32_t i = 0; i < c.waveOutCount && c.waveOutLines != nullptr; ++i)
        if (c.waveOutLines[i].HasVolumeControl())
            c.waveOutLines[i].SetVolume(c.waveOutVolumes[i]);
}

void ReleaseMixer(SMixerCapture* c) {
    c->waveOutLines.reset();
    c->waveOutVolumes.reset();
    // Back to the state of a fresh struct, so releasing twice does no harm.
    c->waveOutCount = -1;
    c->speakers.Term();
    c->speakerVolume = 0;
}

}  // namespace talvenia::engine
