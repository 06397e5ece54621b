#pragma once
// A data folder with the sound start-up's packs, the null device chosen,
// and the settings' system channel on at full volume; the sound area is
// reset before and after.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/save/SystemInf.h"
#include "engine/sound/SoundState.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SystemSe.h"
#include "fixtures/Bytes.h"
#include "fixtures/OggFiles.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SoundPackWriter.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/sound/DS2.h"
#include "fixtures/ScopedReset.h"
#include "platform/audio/AudioSystem.h"

namespace talvenia::engine {

namespace soundtest {

using namespace talvenia;

class SoundDataTest : public ::testing::Test {
protected:
    const fixtures::ScopedReset reset_{ResetArchiveState, ResetSoundState};
    void SetUp() override {
        folder_ = dir_.path().string() + "/";
        SetHdDataFolder(folder_.c_str());
        audio::NullDeviceOptions options;
        options.keepMix = true;
        audio::SelectBackend(audio::Backend::Null, options);
        g_SystemInf.SetPlaySystem(true);
        g_SystemInf.SetVolume(kVolumeSystemSe, 255);
    }
    void TearDown() override {
        engine::ResetSoundState();  // on the device the test chose
        audio::SelectBackend(audio::Backend::Null);
    }

    // Six short stereo sounds at 44.1 kHz, a different pitch each.
    void WriteStaticSe(std::size_t entries = engine::kStaticSeCount) {
        std::vector<fixtures::SoundPackEntry> pack;
        for (std::size_t i = 0; i < entries; ++i)
            pack.push_back({fixtures::EncodeOggVorbis(
                fixtures::SinePcm(2, 44100, 11025, 300.0 + 150.0 * static_cast<double>(i)))});
        for (const auto& e : pack)
            se_.push_back(fixtures::DecodeOggVorbis(e.stream).bytes);
        fixtures::WriteFileBytes(dir_.File("k0000.bin"), fixtures::BuildSoundPack(pack));
    }
    void WriteSilence() {
        fixtures::WriteFileBytes(
            dir_.File("silent.bin"),
            fixtures::BuildSoundPack(
                {{fixtures::EncodeOggVorbis(fixtures::SilencePcm(2, 44100, 3 * 44100))}}));
    }
    static std::vector<std::int16_t> Mix(std::uint32_t milliseconds) {
        engine::AdvanceSoundClock(milliseconds);
        return lib::CDS2::Device()->TakeMix();
    }
    static bool Silent(const std::vector<std::int16_t>& mix) {
        for (std::int16_t s : mix)
            if (s != 0)
                return false;
        return true;
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::string folder_;
    std::vector<fixtures::Bytes> se_;  // what each system sound decodes to
};

}  // namespace soundtest

}  // namespace talvenia::engine
