// The program mixer: its lines and controls through the calls, their
// result codes, and the gains the speaker and wave-out lines put on the mix.
#include "platform/audio/MixerLines.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Device.h"

namespace talvenia::audio {

namespace {

constexpr std::uint32_t kFlags = kMixerObjectHandle;

// Opens a mixer handle for each test. The lines themselves belong to no handle or device, so they
// are reset before and after, or the volumes, mutes and added sources of one test would reach the
// next.
class MixerLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMixerLines();
        ASSERT_EQ(MixerOpen(&handle_, 0, kFlags), kMixerOk);
    }
    void TearDown() override {
        (void)MixerClose(handle_);
        ResetMixerLines();
    }
    // The controls of a line by destination or source.
    std::vector<MixerControlInfo> Controls(std::uint32_t flags, std::uint32_t source = 0) {
        // Works in two steps: the line info gives the line's id and number of controls, and these
        // size the vector that the second call fills.
        MixerLineInfo info;
        info.source = source;
        EXPECT_EQ(MixerGetLineInfo(handle_, &info, kFlags | flags), kMixerOk);
        std::vector<MixerControlInfo> c(info.controls);
        EXPECT_EQ(MixerGetLineControls(handle_, info.lineId, info.controls, c.data(), kFlags),
                  kMixerOk);
        return c;
    }
    // Sets both sides of a control in one call and returns the mixer's result code, so that tests
    // can check refusals too. A mute control takes 1 for on and 0 for off.
    std::uint32_t Set(std::uint32_t control, std::uint32_t left, std::uint32_t right) {
        std::uint32_t v[2] = {left, right};
        MixerControlDetails d{24, control, 2, 0, 4, v};
        return MixerSetControlDetails(handle_, &d, kFlags | kDetailsValue);
    }

    MixerHandle handle_ = 0;
};

TEST_F(MixerLinesTest, OneSpeakerDestinationWithAWaveOutSource) {
    EXPECT_EQ(MixerGetNumDevs(), 1u);
    MixerCaps caps{};
    EXPECT_EQ(MixerGetDevCaps(0, &caps), kMixerOk);
    EXPECT_EQ(caps.destinations, 1u);
    // Ids start at 0, so with one device the id 1 is already out of range.
    EXPECT_EQ(MixerGetDevCaps(1, &caps), kMixerBadDeviceId);

    MixerLineInfo speakers;
    ASSERT_EQ(MixerGetLineInfo(handle_, &speakers, kFlags | kLineInfoByDestination), kMixerOk);
    EXPECT_EQ(speakers.componentType, kLineSpeakers);
    EXPECT_EQ(speakers.channels, 2u);
    EXPECT_EQ(speakers.connections, 1u);
    MixerLineInfo wave;
    ASSERT_EQ(MixerGetLineInfo(handle_, &wave, kFlags | kLineInfoBySource), kMixerOk);
    EXPECT_EQ(wave.componentType, kLineWaveOut);
    const auto c = Controls(kLineInfoBySource);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].controlType, kControlVolume);
    EXPECT_EQ(c[0].maximum, kMixerVolumeMax);
    EXPECT_EQ(c[1].controlType, kControlMute);

    std::uint32_t v[2] = {};
    // The details point at v, so each later MixerGetControlDetails refreshes the same two values.
    MixerControlDetails d{24, c[0].controlId, 2, 0, 4, v};
    EXPECT_EQ(MixerGetControlDetails(handle_, &d, kFlags), kMixerOk);
    EXPECT_EQ(v[0], kMixerVolumeMax);
    // 70000 lies above the maximum and is cut to it instead of being refused; 100 is in range and
    // is kept. Each side is handled by itself.
    EXPECT_EQ(Set(c[0].controlId, 70000, 100), kMixerOk);
    EXPECT_EQ(MixerGetControlDetails(handle_, &d, kFlags), kMixerOk);
    EXPECT_EQ(v[0], kMixerVolumeMax) << "clamped";
    EXPECT_EQ(v[1], 100u);
}

TEST_F(MixerLinesTest, RefusalsCarryTheMixersCodes) {
    MixerLineInfo info;
    EXPECT_EQ(MixerGetLineInfo(handle_ + 1, &info, kFlags), kMixerInvalidHandle);
    EXPECT_EQ(MixerGetLineInfo(handle_, &info, 0), kMixerInvalidFlag) << "no object flag";
    // Only source 0 exists at this point.
    info.source = 5;
    EXPECT_EQ(MixerGetLineInfo(handle_, &info, kFlags | kLineInfoBySource), kMixerInvalidLine);
    EXPECT_EQ(MixerGetLineControls(handle_, 0x1234, 0, nullptr, kFlags), kMixerInvalidLine);
    EXPECT_EQ(Set(999, 1, 1), kMixerInvalidControl);
    EXPECT_EQ(MixerGetLineInfo(handle_, nullptr, kFlags), kMixerInvalidParam);
    // The failure is tied to the call's name and used up by the next such call, whatever its
    // arguments.
    FailNextMixerCall("mixerGetLineInfo", kMixerNoMemory);
    EXPECT_EQ(MixerGetLineInfo(handle_, &info, kFlags), kMixerNoMemory);
    // The 5 from above is still in the structure and would be refused again for its own sake.
    info.source = 0;
    EXPECT_EQ(MixerGetLineInfo(handle_, &info, kFlags), kMixerOk) << "only the next call";
    // The result is the index of the new source, which follows the built-in source 0. The speaker
    // line then counts two connections.
    EXPECT_EQ(AddMixerSource(kLineWaveOut, "Wave 2", true, false), 1u);
    EXPECT_EQ(MixerGetLineInfo(handle_, &info, kFlags), kMixerOk);
    EXPECT_EQ(info.connections, 2u);
}

TEST_F(MixerLinesTest, TheLinesAreTheGainsOfTheMix) {
    std::shared_ptr<Device> device;
    NullDeviceOptions options;
    options.keepMix = true;
    options.handshakeMs = 0;
    ASSERT_EQ(Device::Create(Backend::Null, options, &device), kOk);
    const WaveFormat f = Pcm16(2, 44100);
    BufferPtr b;
    ASSERT_EQ(device->CreateSoundBuffer({kBufferCtrlVolume, 16, &f}, &b), kOk);
    void* p1 = nullptr;
    void* p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(0, 16, &p1, &n1, &p2, &n2, kLockEntireBuffer), kOk);
    // The odd values make halving round, and the 16-bit extremes show that full volume changes
    // nothing.
    const std::int16_t samples[8] = {10001, -20001, 3001, -4001, 32767, -32768, 7, -7};
    std::memcpy(p1, samples, 16);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), kOk);
    ASSERT_EQ(b->Play(0, 0, kPlayLooping), kOk);
    // Four frames are exactly one lap of the loop, so each call returns the same eight samples in
    // the same order and only the gains can differ.
    auto mix = [&] {
        device->AdvanceFrames(4);
        return device->TakeMix();
    };
    const auto full = mix();
    ASSERT_EQ(full, std::vector<std::int16_t>(samples, samples + 8));

    const auto wave = Controls(kLineInfoBySource);
    // Half of the range as near as it goes: 32768 / 65535 is slightly above 0.5. With the rounding
    // of odd samples, this is why the comparison allows a difference of 1.
    ASSERT_EQ(Set(wave[0].controlId, 32768, 32768), kMixerOk);
    const auto half = mix();
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_LE(std::abs(half[i] - full[i] / 2), 1) << i;

    const auto speakers = Controls(kLineInfoByDestination);
    // The second control of the line is its mute. It silences the whole mix although the wave-out
    // line is still at half volume.
    ASSERT_EQ(Set(speakers[1].controlId, 1, 1), kMixerOk);
    EXPECT_EQ(mix(), std::vector<std::int16_t>(8, 0)) << "speakers muted";
    ASSERT_EQ(Set(speakers[1].controlId, 0, 0), kMixerOk);
    // The left side back to full, the right side to nothing. The speakers were unmuted just
    // before, otherwise both sides would be silent.
    ASSERT_EQ(Set(wave[0].controlId, 65535, 0), kMixerOk);
    const auto left = mix();
    EXPECT_EQ(left[0], full[0]);
    EXPECT_EQ(left[1], 0) << "per side";
}

}  // namespace

}  // namespace talvenia::audio
