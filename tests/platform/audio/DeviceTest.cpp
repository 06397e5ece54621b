// The device around the buffers: events, the null clock's capture and
// hand-out, the clock's handshake with a waiting thread, the backend choice
// and mixing on one thread while others write.
#include "platform/audio/Device.h"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Event.h"

namespace talvenia::audio {

namespace {

using namespace talvenia::audio;

constexpr std::uint32_t kFlags =
    kBufferCtrlVolume | kBufferCtrlPan | kBufferCtrlFrequency | kBufferCtrlPositionNotify;

// Takes the length in stereo 16-bit frames of 4 bytes each. A failed creation is recorded without
// ending the test, because the function returns a value.
BufferPtr MakeBuffer(Device& device, std::uint32_t frames) {
    const WaveFormat f = Pcm16(2, 44100);
    BufferPtr b;
    EXPECT_EQ(device.CreateSoundBuffer({kFlags, frames * 4, &f}, &b), kOk);
    return b;
}

TEST(AudioEvent, AutoResetAndTheLowestSignalledWins) {
    Event a, b;
    // The order in the array is the priority: the result is the index of the lowest signalled
    // event.
    Event* both[] = {&a, &b};
    EXPECT_EQ(WaitForEvents(both, 2, 0), kWaitTimeout);
    b.Set();
    a.Set();
    // Setting an event that is already signalled adds nothing, so a single wait uses it up.
    a.Set();  // one signal
    // Event a wins although b was set first. Each wait takes only the event it reports, which
    // leaves b for the next one.
    EXPECT_EQ(WaitForEvents(both, 2, 0), 0);
    EXPECT_EQ(WaitForEvents(both, 2, 0), 1);
    EXPECT_EQ(WaitForEvents(both, 2, 0), kWaitTimeout);
    // An empty list is an error with its own result, not a timeout.
    EXPECT_EQ(WaitForEvents(both, 0, 0), -2);

    // A wait on another thread takes the signal; WaitTaken sees it go.
    std::thread waiter([&] { EXPECT_TRUE(b.Wait(kInfinite)); });
    b.Set();
    EXPECT_TRUE(b.WaitTaken(5000));
    waiter.join();
    EXPECT_FALSE(b.IsSet());
}

TEST(AudioDevice, TheNullClockCapturesItsMixAsWave) {
    fixtures::TempDir dir;
    NullDeviceOptions options;
    options.captureFile = dir.File("mix.wav");
    options.keepMix = true;
    options.handshakeMs = 0;
    {
        // Buffer and device are released at the end of this block, before the captured file is
        // read back.
        std::shared_ptr<Device> device;
        ASSERT_EQ(Device::Create(Backend::Null, options, &device), kOk);
        EXPECT_TRUE(device->HasManualClock());
        BufferPtr b = MakeBuffer(*device, 4);
        void* p1 = nullptr;
        void* p2 = nullptr;
        std::uint32_t n1 = 0, n2 = 0;
        ASSERT_EQ(b->Lock(0, 16, &p1, &n1, &p2, &n2, kLockEntireBuffer), kOk);
        const std::int16_t samples[8] = {1, -1, 2, -2, 3, -3, 4, -4};
        std::memcpy(p1, samples, 16);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), kOk);
        ASSERT_EQ(b->Play(0, 0, kPlayLooping), kOk);
        // 1 ms is 44.1 frames: the remainder is carried to the next call.
        for (int i = 0; i < 10; ++i)
            device->AdvanceClock(1);
        // Ten steps of 44.1 frames make 441; dropping the fraction at each step would give 440.
        EXPECT_EQ(device->FramesMixed(), 441u);
        const auto kept = device->TakeMix();
        ASSERT_EQ(kept.size(), 882u);
        // Sample 878 is the left side of frame 439, and 439 % 4 = 3 picks the last frame of the
        // loop, whose left value is 4.
        EXPECT_EQ(kept[878], 4);
        EXPECT_TRUE(device->TakeMix().empty());
    }
    const fixtures::Bytes wav = fixtures::ReadFileBytes(options.captureFile);
    // A 44-byte header, then 441 frames of 4 bytes.
    ASSERT_EQ(wav.size(), 44u + 441 * 4);
    fixtures::ByteReader r(wav);
    EXPECT_EQ(r.U32(), 0x46464952u);  // "RIFF"
    // The RIFF size leaves out its own 8-byte chunk header.
    EXPECT_EQ(r.U32(), wav.size() - 8);
    EXPECT_EQ(r.U32(), 0x45564157u);  // "WAVE"
    // Skips the tag of the format chunk; its size and fields follow.
    r.U32();
    EXPECT_EQ(r.U32(), 16u);
    EXPECT_EQ(r.U16(), 1u);
    EXPECT_EQ(r.U16(), 2u);
    EXPECT_EQ(r.U32(), 44100u);
    EXPECT_EQ(r.U32(), 176400u);
    EXPECT_EQ(r.U16(), 4u);
    EXPECT_EQ(r.U16(), 16u);
    // Skips the tag of the data chunk, whose size comes next.
    r.U32();
    EXPECT_EQ(r.U32(), 441u * 4);
    EXPECT_EQ(static_cast<std::int16_t>(r.U16()), 1);
    EXPECT_EQ(static_cast<std::int16_t>(r.U16()), -1);
}

TEST(AudioDevice, TheClockWaitsForAThreadToTakeEachNotification) {
    NullDeviceOptions options;
    options.handshakeMs = 10000;
    std::shared_ptr<Device> device;
    ASSERT_EQ(Device::Create(Backend::Null, options, &device), kOk);
    // 441 frames last 10 ms at 44100 Hz.
    BufferPtr b = MakeBuffer(*device, 441);
    auto segment = std::make_shared<Event>();
    // Offset 0 is passed once per lap, so ten laps must give ten signals.
    const NotifyPosition at{0, segment};
    ASSERT_EQ(b->SetNotificationPositions(1, &at), kOk);
    ASSERT_EQ(b->Play(0, 0, kPlayLooping), kOk);
    // Ten laps of 10 ms in one call: without the handshake the signals of
    // one step would merge and the thread would count fewer.
    int taken = 0;
    // Ends after ten signals, or when one stays away for 10 seconds, so a lost signal fails the
    // count instead of hanging the test. The main thread reads taken only after the join, so a
    // plain int is enough.
    std::thread counter([&] {
        while (taken < 10 && segment->Wait(10000))
            ++taken;
    });
    device->AdvanceFrames(4410);
    counter.join();
    EXPECT_EQ(taken, 10);
}

TEST(AudioDevice, BackendsByNameAndTheirDeviceCounts) {
    struct Case {
        const char* value;
        Backend fallback;
        bool known;
        Backend chosen;
    };
    // An empty value counts as known and selects the fallback. An unknown name also selects the
    // fallback but returns false, and the text seen is handed back in either case.
    const Case cases[] = {
        {"", Backend::Null, true, Backend::Null},    {"", Backend::Sdl, true, Backend::Sdl},
        {"sdl", Backend::Null, true, Backend::Sdl},  {"null", Backend::Sdl, true, Backend::Null},
        {"none", Backend::Sdl, true, Backend::None}, {"alsa", Backend::Null, false, Backend::Null},
    };
    for (const Case& c : cases) {
        ::setenv("TALVENIA_AUDIO", c.value, 1);
        std::string seen;
        EXPECT_EQ(SelectBackendFromEnvironment(c.fallback, &seen), c.known) << c.value;
        EXPECT_EQ(seen, c.value);
        EXPECT_EQ(SelectedBackend(), c.chosen) << c.value;
    }
    ::unsetenv("TALVENIA_AUDIO");

    std::shared_ptr<Device> device;
    SelectBackend(Backend::None);
    EXPECT_EQ(PlaybackDeviceCount(), 0u);
    // With no backend the call reports a missing driver and leaves the device pointer null.
    EXPECT_EQ(CreateDevice(&device), kNoDriver);
    EXPECT_EQ(device, nullptr);
    NullDeviceOptions noDevices;
    noDevices.deviceCount = 0;
    SelectBackend(Backend::Null, noDevices);
    EXPECT_EQ(PlaybackDeviceCount(), 0u);
    // Selecting the backend without options brings the device count back to 1; the 0 from the
    // options above does not stick.
    SelectBackend(Backend::Null);
    EXPECT_EQ(PlaybackDeviceCount(), 1u);
    EXPECT_EQ(CodecCount(), 1u);
    ASSERT_EQ(CreateDevice(&device), kOk);
    EXPECT_TRUE(device->HasManualClock());
}

TEST(AudioDevice, MixingGoesOnWhileOtherThreadsWriteAndSteer) {
    NullDeviceOptions options;
    options.handshakeMs = 0;
    std::shared_ptr<Device> device;
    ASSERT_EQ(Device::Create(Backend::Null, options, &device), kOk);
    BufferPtr source = MakeBuffer(*device, 4410);
    ASSERT_EQ(source->Play(0, 0, kPlayLooping), kOk);
    // Three seconds of output are mixed in a single call while this thread locks, changes the
    // volume and duplicates the same buffer.
    std::thread mixer([&] { device->AdvanceFrames(44100 * 3); });
    std::vector<std::uint8_t> bytes(4410 * 4, 7);
    for (int i = 0; i < 200; ++i) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        std::uint32_t n1 = 0, n2 = 0;
        // Each lock covers half of the 17640-byte buffer and starts one frame later than the one
        // before.
        ASSERT_EQ(
            source->Lock(static_cast<std::uint32_t>(i * 4 % 17640), 8820, &p1, &n1, &p2, &n2, 0),
            kOk);
        std::memcpy(p1, bytes.data(), n1);
        if (n2 != 0)
            std::memcpy(p2, bytes.data(), n2);
        ASSERT_EQ(source->Unlock(p1, n1, p2, n2), kOk);
        ASSERT_EQ(source->SetVolume(-(i % 100) * 10), kOk);
        // The only handle to the copy goes away at the end of the round, right after Play, so
        // buffers are released while the mixer may be at work.
        BufferPtr copy;
        ASSERT_EQ(device->DuplicateSoundBuffer(source, &copy), kOk);
        ASSERT_EQ(copy->Play(0, 0, 0), kOk);
    }
    mixer.join();
    // None of the calls from this thread may cost or add a mixed frame.
    EXPECT_EQ(device->FramesMixed(), 44100u * 3);
}

}  // namespace

}  // namespace talvenia::audio
