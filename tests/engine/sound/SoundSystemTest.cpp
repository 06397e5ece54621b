// Sound start-up and shutdown on the null device: the checks and their
// box, the primary buffer, the silent stream.
#include "engine/sound/SoundSystem.h"

#include <gtest/gtest.h>

#include "SoundDataSupport.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace soundtest;

// Runs three start-ups that cannot give sound. Each must still succeed, with output off, one log
// line and one box naming the reason, and the later sound calls must do nothing without failing.
TEST_F(SoundDataTest, WithoutAPlaybackDeviceSoundStaysOffAfterOneBox) {
    struct Case {
        const char* what;
        audio::Backend backend;
        std::uint32_t devices;
        std::string capture;  // a capture that cannot be written fails the device
        const char* reason;
        const char* logged;
    };
    // The first case asks for no device and the second uses a backend that reports none, although
    // one is asked for. In the third the device is counted, but its capture file lies in a folder
    // that does not exist, so opening it fails at a later step with another reason.
    const Case cases[] = {
        {"no devices", audio::Backend::Null, 0, "", "ＷＡＶＥデバイスがありません",
         "Wave out devices : num=0"},
        {"no sound at all", audio::Backend::None, 1, "", "ＷＡＶＥデバイスがありません",
         "Wave out devices : num=0"},
        {"a device that cannot open", audio::Backend::Null, 1, folder_ + "no/such/mix.wav",
         "DirectSound の初期化に失敗しました", "ACM driver : num=1"},
    };
    WriteStaticSe();
    for (const Case& c : cases) {
        // Cleared for each case, so the single box counted below belongs to this start-up.
        capture_.Clear();
        audio::NullDeviceOptions options;
        options.deviceCount = c.devices;
        options.captureFile = c.capture;
        audio::SelectBackend(c.backend, options);
        // A true result does not mean that there is sound; SoundOutputAvailable tells that.
        EXPECT_TRUE(engine::InitSoundSystem(nullptr)) << c.what;
        EXPECT_FALSE(engine::SoundOutputAvailable) << c.what;
        EXPECT_TRUE(capture_.Contains(c.logged)) << c.what;
        const std::string line = std::string("下記の理由により音の再生を行いません。\n") + c.reason;
        EXPECT_TRUE(capture_.Contains(text::Utf8ToCp932(line))) << c.what;
        const auto boxes = capture_.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The box shows the logged text with a closing full stop added.
        EXPECT_EQ(boxes[0].text, text::Utf8ToCp932(line + "。")) << c.what;
        // In the Win32 message box flags, 0x40 is the information icon with a plain OK button.
        EXPECT_EQ(boxes[0].flags & 0xFFFF, 0x40u) << c.what;
        EXPECT_FALSE(capture_.Contains(text::Cp932("サウンドの再生が可能です。"))) << c.what;

        EXPECT_TRUE(engine::LoadStaticSeSet()) << c.what;
        EXPECT_FALSE(capture_.Contains("static se")) << c.what << ": nothing is loaded";
        EXPECT_TRUE(engine::PlayStaticSe(1));
        // Needed although sound is off, so the next case starts afresh with its own backend.
        engine::ShutdownSoundSystem();
    }
}

// This test writes no silence file. That costs a warning in the log, but sound stays on and no box
// appears.
TEST_F(SoundDataTest, AMissingSilenceOnlyWarns) {
    EXPECT_TRUE(engine::InitSoundSystem(nullptr));
    EXPECT_TRUE(engine::SoundOutputAvailable);
    EXPECT_TRUE(capture_.Contains("Wave out devices : num=1"));
    EXPECT_TRUE(capture_.Contains("ACM driver : num=1"));
    EXPECT_TRUE(capture_.Contains(text::Cp932("警告: 無音を開くことが出来ません。\n")));
    EXPECT_TRUE(capture_.Contains(text::Cp932("サウンドの再生が可能です。")));
    EXPECT_TRUE(capture_.Boxes().empty());
    EXPECT_EQ(engine::SetPrimaryBufferFormat(), 1);
}

// The program starts the silent stream after its first frame: nothing of
// it is opened before StartSilence, which opens it once.
TEST_F(SoundDataTest, ASilenceLeftForLaterOpensAtStartSilenceOnce) {
    const std::string warning = text::Cp932("警告: 無音を開くことが出来ません。\n");
    // The second argument leaves the silent stream for later. As its file is missing, the warning
    // marks the moment when the code tries to open it.
    EXPECT_TRUE(engine::InitSoundSystem(nullptr, true));
    EXPECT_TRUE(capture_.Contains(text::Cp932("サウンドの再生が可能です。")));
    EXPECT_FALSE(capture_.Contains(warning)) << "not opened yet";
    engine::StartSilence();
    EXPECT_TRUE(capture_.Contains(warning));
    // Emptied so that the check below sees the second call alone: even a failed opening is not
    // tried again.
    capture_.Clear();
    engine::StartSilence();
    EXPECT_FALSE(capture_.Contains(warning)) << "once";
    engine::ShutdownSoundSystem();
    engine::StartSilence();
    EXPECT_FALSE(capture_.Contains(warning)) << "nothing without sound";
}

TEST_F(SoundDataTest, TheSilenceLoopsUntilShutdown) {
    WriteSilence();
    EXPECT_TRUE(engine::InitSoundSystem(nullptr));
    EXPECT_FALSE(capture_.Contains(text::Cp932("警告")));
    EXPECT_TRUE(capture_.Contains(text::Cp932("サウンドの再生が可能です。")));
    // Seven seconds: the three-second stream streams, loops and stays silent.
    const auto mix = Mix(7000);
    // 7 seconds x 44100 frames x 2 channels gives 617400 samples, more than two rounds of the
    // stream.
    EXPECT_EQ(mix.size(), 7u * 44100 * 2);
    EXPECT_TRUE(Silent(mix));
    EXPECT_FALSE(capture_.Contains("error"));

    engine::ShutdownSoundSystem();
    EXPECT_FALSE(engine::SoundOutputAvailable);
    EXPECT_EQ(lib::CDS2::Device(), nullptr);
    // The same call answers 1 while sound is on, as the test of the missing silence shows.
    EXPECT_EQ(engine::SetPrimaryBufferFormat(), 0) << "the primary buffer is gone";
    engine::ShutdownSoundSystem();  // a second time does nothing
    // And it starts again.
    EXPECT_TRUE(engine::InitSoundSystem(nullptr));
    EXPECT_TRUE(engine::SoundOutputAvailable);
}

}  // namespace

}  // namespace talvenia::engine
