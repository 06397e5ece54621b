#pragma once
// A live sound manager on a headless task controller with the null sound
// device, the four channels registered, and BGM, SE and voice packs of
// tones in the data folders; the settings' channels on at full volume.
#include <cstdint>
#include <string>
#include <vector>

#include "SoundDataSupport.h"
#include "engine/sound/SndManager.h"
#include "engine/sound/SoundControl.h"
#include "engine/sound/SoundFade.h"
#include "engine/sound/VoiceDucking.h"
#include "engine/task/TaskTestSupport.h"

namespace talvenia::engine {

namespace soundtest {

using AdvSound::CSndManager;
using AdvSound::CSndObject;

// A tone of seconds length (streams from two seconds on).
inline fixtures::SoundPackEntry Tone(double hz, double seconds = 3.0) {
    return {fixtures::EncodeOggVorbis(
        fixtures::SinePcm(2, 44100, static_cast<std::size_t>(44100 * seconds), hz))};
}

inline std::vector<fixtures::SoundPackEntry> Tones(std::size_t count, double seconds = 3.0) {
    std::vector<fixtures::SoundPackEntry> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(Tone(200.0 + 40.0 * static_cast<double>(i), seconds));
    return out;
}

class LiveSoundTest : public SoundDataTest {
protected:
    void SetUp() override {
        SoundDataTest::SetUp();
        cdFolder_ = folder_ + "cd/";
        std::filesystem::create_directories(cdFolder_);
        SetCdDataFolder(cdFolder_.c_str());
        WriteSilence();
        ASSERT_TRUE(InitSoundSystem(nullptr));
        ASSERT_TRUE(SoundOutputAvailable);
        for (std::uint32_t c = 0; c < 3; ++c)
            g_SystemInf.SetVolume(c, 255);
        g_SystemInf.SetPlayBgm(true);
        g_SystemInf.SetPlaySe(true);
        g_SystemInf.SetPlayVoice(true);
        g_SystemInf.SetPlayFadeBgmOnVoice(false);
        for (std::uint32_t i = 0; i < 8; ++i) {
            g_SystemInf.SetCharaVoice(i, true);
            (void)g_SystemInf.SetCharaVoiceVolume(i, 255);
        }
        ASSERT_EQ(manager().Attach(&tasks_.controller, true), S_OK);
        ASSERT_TRUE(RegisterScriptSoundTypes(&manager()));
        ASSERT_TRUE(RegisterScriptSoundBanks(&manager()));
    }
    void TearDown() override {
        manager().DeleteAll();
        (void)manager().Attach(nullptr, false);
        ReleaseVoiceDucking();
        SetCdDataFolder("");
        SoundDataTest::TearDown();
    }

    static CSndManager& manager() { return AdvSound::GetSoundManager(); }
    void WriteHdPack(const std::string& name, const std::vector<fixtures::SoundPackEntry>& e) {
        fixtures::WriteFileBytes(dir_.File(name), fixtures::BuildSoundPack(e));
    }
    void WriteCdPack(const std::string& name, const std::vector<fixtures::SoundPackEntry>& e) {
        fixtures::WriteFileBytes(cdFolder_ + name, fixtures::BuildSoundPack(e));
    }
    // One task frame.
    void Frame() { ASSERT_TRUE(tasks_.controller.RunFrame()); }
    // Runs the object's frame step in steps of step ms for ms in total.
    static void Run(CSndObject* o, std::uint32_t ms, std::uint32_t step = 10) {
        for (std::uint32_t t = 0; t < ms; t += step)
            o->Update(step);
    }
    CSndObject* Bgm(std::int32_t n) { return manager().FindObject(SoundIdOf(kSoundBgm, n)); }

    tasktest::ControllerFixture tasks_;
    std::string cdFolder_;
};

}  // namespace soundtest

}  // namespace talvenia::engine
