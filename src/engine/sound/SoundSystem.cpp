/*
 * Brings the sound output up and down and records the outcome in SoundOutputAvailable. Start-up
 * runs its checks in order, and the first that fails picks the reason shown to the user; the
 * program then goes on without sound. On success the primary buffer gets its format, the flag is
 * set and the silent stream may start. Shutdown ends that stream's thread before it releases the
 * buffer and the device.
 */
#include "engine/sound/SoundSystem.h"

#include <string>
#include <utility>

#include "lib/archive/ArchiveMember.h"
#include "lib/reportbox/MessageBoxes.h"
#include "lib/report/Report.h"
#include "lib/sound/ComPointer.h"
#include "lib/sound/OV.h"
#include "platform/audio/AudioSystem.h"
#include "platform/dialog/MessageBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

bool SoundOutputAvailable = false;

namespace {

platform::WindowHandle g_mainWindow = nullptr;
audio::BufferPtr g_primary;
// Set by the first StartSilence that finds sound on, even if the stream then fails to open, so
// there is no second try until the next start-up or shutdown clears it.
bool g_silenceStarted = false;

// One voice shared by StartSilence and ShutdownSoundSystem, made on first use.
lib::COV& SilenceVoice() {
    static lib::COV voice;
    return voice;
}

// The reason indexes the table unchecked and must be 0..3; the order of the texts has to match the
// values CheckMachine returns.
const char* ReasonText(int reason) {
    static const char* const kReasons[] = {
        text::Cp932("オーディオ圧縮（ADPCM コーデック）がインストールされていない"),
        text::Cp932("DirectSound の初期化に失敗しました"),
        text::Cp932("ＤＳプライマリーの作成に失敗しました"),
        text::Cp932("ＷＡＶＥデバイスがありません"),
    };
    return kReasons[reason];
}

// 0..3 when the machine cannot play, -1 when it can (device and primary made).
int CheckMachine(platform::WindowHandle mainWindow) {
    // The two counts are taken before anything is created, so reasons 3 and 0 leave no device
    // behind. After reason 2 the device exists without a primary buffer, until ShutdownSoundSystem
    // releases it.
    const std::uint32_t devices = audio::PlaybackDeviceCount();
    Report(SRCLOC, ReportLevel::Information, "Wave out devices : num=%u", devices);
    if (devices < 1)
        return 3;
    const std::uint32_t codecs = lib::CDS2::GetCodecCount();
    Report(SRCLOC, ReportLevel::Information, "ACM driver : num=%u", codecs);
    if (codecs == 0)
        return 0;
    if (!lib::CDS2::Create(mainWindow))
        return 1;
    if (!lib::CDS2::CreatePrimaryBuffer(&g_primary))
        return 2;
    return -1;
}

}  // namespace

void ConfigureSoundOutput(bool headless) {
    std::string value;
    if (!audio::SelectBackendFromEnvironment(headless ? audio::Backend::Null : audio::Backend::Sdl,
                                             &value))
        Report(SRCLOC, ReportLevel::Warning, "TALVENIA_AUDIO=%s is not sdl, null or none",
               value.c_str());
}

bool SoundOutputOptionIsKnown() {
    return audio::BackendFromEnvironmentIsKnown();
}

bool InitSoundSystem(platform::WindowHandle mainWindow, bool silenceLater) {
    g_mainWindow = mainWindow;
    g_silenceStarted = false;
    const int reason = CheckMachine(mainWindow);
    if (reason >= 0) {
        SoundOutputAvailable = false;
        Report(SRCLOC, ReportLevel::Error,
               text::Cp932("下記の理由により音の再生を行いません。\n%s"), ReasonText(reason));
        MsgBox(mainWindow, dialog::MB_ICONINFORMATION, nullptr,
               text::Cp932("下記の理由により音の再生を行いません。\n%s。"), ReasonText(reason));
        return true;
    }
    // A primary format the device refuses is reported; sound goes on.
    SetPrimaryBufferFormat();
    // Must be set before StartSilence, which returns at once while the flag is clear.
    SoundOutputAvailable = true;
    if (!silenceLater)
        StartSilence();
    Report(SRCLOC, ReportLevel::Information, "%s", text::Cp932("サウンドの再生が可能です。"));
    return true;
}

void StartSilence() {
    // The flag is tested first, so a call made while sound is off does not use up the one start.
    if (!SoundOutputAvailable || std::exchange(g_silenceStarted, true))
        return;
    const std::string silence = std::string(HdDataFolder()) + "silent.bin";
    lib::COV& voice = SilenceVoice();
    voice.SetLoop(true);
    if (voice.Open(silence.c_str(), 0) != 0)
        Report(SRCLOC, ReportLevel::Information, "%s",
               text::Cp932("警告: 無音を開くことが出来ません。\n"));
    else if (voice.Play() != 0)
        Report(SRCLOC, ReportLevel::Information, "%s",
               text::Cp932("警告: 無音を再生できません。\n"));
}

int SetPrimaryBufferFormat() {
    if (g_primary == nullptr)
        return 0;
    // Two channels of 16 bits make 4 bytes a frame, 176400 bytes a second.
    const audio::WaveFormat format = audio::Pcm16(2, 44100);
    return Failed(lib::CDS2::CheckResult(g_primary->SetFormat(format))) ? 0 : 1;
}

void ShutdownSoundSystem() {
    lib::COV& voice = SilenceVoice();
    // The wait keeps the device alive until the play thread has ended; Stop alone does not show
    // that it has.
    if (voice.IsThreadRunning()) {
        voice.Stop();
        (void)voice.WaitThread(lib::kWaitForever);  // the thread releases the voice
    }
    // Opened but never played: nothing else releases it.
    voice.Release();
    // The primary buffer goes before the device that made it.
    lib::ReleaseComPointer(&g_primary);
    lib::CDS2::Release();
    SoundOutputAvailable = false;
    g_silenceStarted = false;
    g_mainWindow = nullptr;
}

platform::WindowHandle SoundMainWindow() {
    return g_mainWindow;
}

void AdvanceSoundClock(std::uint32_t milliseconds) {
    // Without a device, before start-up or after shutdown, the time is simply dropped.
    if (audio::Device* device = lib::CDS2::Device())
        device->AdvanceClock(milliseconds);
}

}  // namespace talvenia::engine
