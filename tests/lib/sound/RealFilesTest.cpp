// Every sound of the installed sound theme (mono and stereo, 8 to 96 kHz,
// 0.06 to 6.1 s) played as a pack entry through the streaming voice on the
// null device: the voice writes exactly what ov_read gives for the file,
// then silence.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "lib/sound/OV.h"

namespace talvenia::lib {

namespace {

using namespace soundtest;
using fixtures::Bytes;

TEST(RealFiles, EverySoundOfTheThemePlaysAsDecoded) {
    const auto files = fixtures::SoundThemeFiles();
    ASSERT_GE(files.size(), 30u) << "sound-theme-freedesktop is installed ("
                                 << fixtures::kSoundThemeFolder << ")";
    NullSound sound;
    fixtures::TempDir dir;
    int streamed = 0;
    for (const std::string& file : files) {
        const std::string name = std::filesystem::path(file).filename().string();
        const Bytes ogg = fixtures::ReadFileBytes(file);
        const fixtures::DecodedOgg reference = fixtures::DecodeOggVorbis(ogg);
        const std::string pack = WritePack(dir, "theme.bin", {{ogg}});
        sound.ClearWritten();
        lib::COV voice;
        ASSERT_EQ(voice.Open(pack.c_str(), 0), 0) << name;
        EXPECT_EQ(voice.Format().channels, reference.channels) << name;
        EXPECT_EQ(voice.Format().samplesPerSec, static_cast<std::uint32_t>(reference.rate)) << name;
        const audio::Buffer* buffer = voice.Buffer().get();
        streamed += voice.IsWholeSound() ? 0 : 1;
        ASSERT_EQ(voice.Play(), 0) << name;
        // Ten seconds at most, in segment steps of the output.
        for (int step = 0; step < 50 && voice.IsThreadRunning(); ++step)
            sound.Advance(8820);
        ASSERT_EQ(voice.WaitThread(10000), lib::kWaitObject0) << name << " ended";
        EXPECT_FALSE(voice.IsPlaying()) << name;

        const Bytes written = sound.Written(buffer);
        ASSERT_GE(written.size(), reference.bytes.size()) << name;
        EXPECT_TRUE(std::equal(reference.bytes.begin(), reference.bytes.end(), written.begin()))
            << name;
        EXPECT_TRUE(AllZero(written, reference.bytes.size())) << name;
        sound.TakeMix();
    }
    EXPECT_GE(streamed, 2) << "the long sounds stream";
}

}  // namespace

}  // namespace talvenia::lib
