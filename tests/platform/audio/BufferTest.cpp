// Buffers on the null device: creation rules, lock regions, volume, pan,
// frequency, duplicates and notifications, all on the manual clock.
#include "platform/audio/Buffer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Device.h"

namespace talvenia::audio {

namespace {

using namespace talvenia::audio;

// Every control that the tests steer is switched on; tests of refused controls pass their own
// smaller set to Make.
constexpr std::uint32_t kFlags = kBufferCtrlFrequency | kBufferCtrlPan | kBufferCtrlVolume |
                                 kBufferCtrlPositionNotify | kBufferGetCurrentPosition2;

// Gives each test its own null device, whose clock moves only when Run advances it, so cursors and
// mixed samples can be compared exactly.
class BufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        NullDeviceOptions options;
        // Without the kept mix, TakeMix would have nothing to give Run.
        options.keepMix = true;
        options.handshakeMs = 0;  // nobody waits for the events here
        ASSERT_EQ(Device::Create(Backend::Null, options, &device_), kOk);
    }

    // Sizes are given in frames and turned into bytes with the format's block align, so 100 stereo
    // frames ask for 400 bytes.
    BufferPtr Make(std::uint16_t channels, std::uint32_t rate, std::uint32_t frames,
                   std::uint32_t flags = kFlags) {
        const WaveFormat f = Pcm16(channels, rate);
        BufferPtr b;
        // A fatal ASSERT needs a function returning void, so a failed creation is only recorded
        // here and the caller gets whatever b holds.
        EXPECT_EQ(device_->CreateSoundBuffer({flags, frames * f.blockAlign, &f}, &b), kOk);
        return b;
    }
    // Writes samples (interleaved) from byte offset 0.
    static void Fill(const BufferPtr& b, const std::vector<std::int16_t>& samples) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        std::uint32_t n1 = 0, n2 = 0;
        const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
        ASSERT_EQ(b->Lock(0, bytes, &p1, &n1, &p2, &n2, 0), kOk);
        // Only the first region is written. A lock from offset 0 that fits the buffer never wraps,
        // so p1 covers all the bytes; more samples than the buffer holds would fail the Lock
        // above.
        std::memcpy(p1, samples.data(), bytes);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), kOk);
    }
    // Returns only the frames mixed by this call, as interleaved left and right samples: Run(6)
    // gives 12 values. TakeMix empties the store, so nothing of an earlier Run comes back.
    std::vector<std::int16_t> Run(std::uint32_t frames) {
        device_->AdvanceFrames(frames);
        return device_->TakeMix();
    }
    // The play cursor in bytes of the buffer's own format: one frame counts 2 in mono and 4 in
    // stereo.
    static std::uint32_t Cursor(const BufferPtr& b) {
        std::uint32_t play = 0;
        EXPECT_EQ(b->GetCurrentPosition(&play, nullptr), kOk);
        return play;
    }
    static bool Playing(const BufferPtr& b) {
        std::uint32_t s = 0;
        EXPECT_EQ(b->GetStatus(&s), kOk);
        return (s & kStatusPlaying) != 0;
    }

    std::shared_ptr<Device> device_;
};

TEST_F(BufferTest, CreationChecksFormatAndSize) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::uint32_t bytes;
        WaveFormat format;
        // When false, a null format pointer is passed and the format field is ignored.
        bool withFormat;
        Result expected;
    };
    // The derived fields are made to fit 8 bits (2 channels of 1 byte, 44100 * 2 = 88200), so the
    // sample size alone can cause the refusal.
    WaveFormat eightBit = Pcm16(2, 44100);
    eightBit.bitsPerSample = 8;
    eightBit.blockAlign = 2;
    eightBit.avgBytesPerSec = 88200;
    // Two 16-bit channels need 4 bytes per frame, so an align of 2 contradicts the other fields.
    WaveFormat badAlign = Pcm16(2, 44100);
    badAlign.blockAlign = 2;
    WaveFormat notPcm = Pcm16(1, 22050);
    notPcm.formatTag = 3;
    // Each refused row breaks one rule. Three channels get 600 bytes, a whole 100 frames of 6, so
    // the size is not at fault, while 402 bytes are 100.5 stereo frames. The primary buffer is the
    // one that must come without a format and without bytes.
    const Case cases[] = {
        {"mono", kFlags, 400, Pcm16(1, 22050), true, kOk},
        {"stereo at the upper rate", kFlags, 400, Pcm16(2, 200000), true, kOk},
        {"three channels", kFlags, 600, Pcm16(3, 44100), true, kBadFormat},
        {"8-bit", kFlags, 400, eightBit, true, kBadFormat},
        {"block align", kFlags, 400, badAlign, true, kBadFormat},
        {"float tag", kFlags, 400, notPcm, true, kBadFormat},
        {"rate below 100", kFlags, 400, Pcm16(2, 99), true, kBadFormat},
        {"rate above 200000", kFlags, 400, Pcm16(2, 200001), true, kBadFormat},
        {"no format", kFlags, 400, {}, false, kInvalidArg},
        {"empty", kFlags, 0, Pcm16(2, 44100), true, kInvalidArg},
        {"part of a frame", kFlags, 402, Pcm16(2, 44100), true, kInvalidArg},
        {"primary with bytes", kBufferPrimary, 400, {}, false, kInvalidArg},
        {"primary", kBufferPrimary, 0, {}, false, kOk},
    };
    for (const Case& c : cases) {
        BufferPtr b;
        EXPECT_EQ(
            device_->CreateSoundBuffer({c.flags, c.bytes, c.withFormat ? &c.format : nullptr}, &b),
            c.expected)
            << c.what;
        // A refused creation must also leave the pointer null.
        EXPECT_EQ(b != nullptr, c.expected == kOk) << c.what;
    }
}

TEST_F(BufferTest, ANewBufferIsSilentAndKeepsItsFlags) {
    BufferPtr b = Make(2, 44100, 100, kFlags | kBufferGlobalFocus | kBufferLocSoftware);
    // Literals instead of the named constants, so that a changed flag value shows up here.
    EXPECT_EQ(b->Flags(), 0x101E0u | 0x8008u);
    ASSERT_EQ(b->Play(0, 0, kPlayLooping), kOk);
    // Three laps of the 100-frame loop: frames never written must read as zero, also after
    // wrapping.
    for (std::int16_t s : Run(300))
        ASSERT_EQ(s, 0);
}

TEST_F(BufferTest, LockWrapsIntoTwoRegionsAndUnlockPublishes) {
    BufferPtr b = Make(1, 44100, 8);  // 16 bytes
    void* p1 = nullptr;
    void* p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    // From byte 12 only 4 bytes are left before the end at 16, so the other 4 continue at the
    // start of the buffer as the second region.
    ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), kOk);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    // The copies below still use p1, p2 and their sizes, so a refused Lock must leave its outputs
    // as they were.
    EXPECT_EQ(b->Lock(0, 2, &p1, &n1, &p2, &n2, 0), kInvalidCall) << "one lock at a time";
    // The tail lands in frames 6 and 7, the head in frames 0 and 1.
    const std::int16_t tail[2] = {101, 102}, head[2] = {201, 202};
    std::memcpy(p1, tail, 4);
    std::memcpy(p2, head, 4);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), kOk);

    // Both regions reached the frames: a second lock shows them.
    ASSERT_EQ(b->Lock(0, 16, &p1, &n1, &p2, &n2, 0), kOk);
    std::int16_t all[8];
    std::memcpy(all, p1, 16);
    // This lock only served for reading, so zero bytes are reported as written.
    ASSERT_EQ(b->Unlock(p1, 0, nullptr, 0), kOk);
    EXPECT_EQ(all[0], 201);
    EXPECT_EQ(all[1], 202);
    EXPECT_EQ(all[6], 101);
    EXPECT_EQ(all[7], 102);

    // An offset equal to the size, an empty range and a range longer than the 16 bytes are
    // refused. None of them may leave a lock behind, which the Unlock after the loop relies on.
    for (auto [offset, bytes] : {std::pair{16u, 2u}, std::pair{0u, 0u}, std::pair{0u, 18u}})
        EXPECT_EQ(b->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0), kInvalidArg) << offset;
    EXPECT_EQ(b->Unlock(p1, 2, nullptr, 0), kInvalidCall) << "nothing is locked";
}

TEST_F(BufferTest, UnityAtTheOutputRatePassesSamplesUnchanged) {
    BufferPtr stereo = Make(2, 44100, 4);
    BufferPtr mono = Make(1, 44100, 4);
    // The extremes of the 16-bit range show that unity gain neither rounds nor clips. The mono
    // buffer is zero until its last frame, where its 3 is added to both sides: 7 and 8 become 10
    // and 11.
    Fill(stereo, {-32768, 32767, 1, -1, 12345, -12345, 7, 8});
    Fill(mono, {0, 0, 0, 3});
    ASSERT_EQ(stereo->Play(0, 0, 0), kOk);
    ASSERT_EQ(mono->Play(0, 0, 0), kOk);
    // Two frames more than the buffers hold, to see silence after the end.
    const auto out = Run(6);
    const std::vector<std::int16_t> expected = {-32768, 32767, 1, -1, 12345, -12345,
                                                10,     11,    0, 0,  0,     0};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(Playing(stereo)) << "a sound played once stops at its end";
    // Reaching the end also rewinds the cursor, so the next Play starts at the first frame.
    EXPECT_EQ(Cursor(stereo), 0u);
}

TEST_F(BufferTest, VolumeAndPanScaleEachSide) {
    struct Case {
        std::int32_t volume, pan;
        double left, right;  // expected gains
    };
    // Volume and pan count hundredths of a decibel, so the gain is 10^(value / 2000): -600 gives
    // 10^-0.3, about 0.501. A positive pan lowers the left side, a negative one the right. In the
    // last row the right side gets both cuts, -1200 in all or about 0.251, so 30000 becomes about
    // 7536.
    const Case cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {-10000, 0, 0.0, 0.0},
        {0, 10000, 0.0, 1.0},
        {0, -10000, 1.0, 0.0},
        {0, 2000, std::pow(10.0, -1.0), 1.0},
        {-600, -600, std::pow(10.0, -0.3), std::pow(10.0, -0.6)},
    };
    for (const Case& c : cases) {
        BufferPtr b = Make(2, 44100, 64);
        Fill(b, std::vector<std::int16_t>(128, 30000));
        ASSERT_EQ(b->SetVolume(c.volume), kOk);
        ASSERT_EQ(b->SetPan(c.pan), kOk);
        ASSERT_EQ(b->Play(0, 0, 0), kOk);
        // Exactly the 64 frames that were filled, so every output pair must carry the gains.
        const auto out = Run(64);
        for (std::size_t i = 0; i < out.size(); i += 2) {
            ASSERT_NEAR(out[i], 30000 * c.left, 1.0) << c.volume << "/" << c.pan;
            ASSERT_NEAR(out[i + 1], 30000 * c.right, 1.0) << c.volume << "/" << c.pan;
        }
    }
    BufferPtr b = Make(2, 44100, 4);
    EXPECT_EQ(b->SetVolume(1), kInvalidArg);
    EXPECT_EQ(b->SetVolume(-10001), kInvalidArg);
    EXPECT_EQ(b->SetPan(10001), kInvalidArg);
    // Starts at a value the buffer never had, so the 0 read back proves that GetVolume wrote it
    // and that the refused settings changed nothing.
    std::int32_t volume = 5;
    ASSERT_EQ(b->GetVolume(&volume), kOk);
    EXPECT_EQ(volume, 0);
    // These values are in range; the calls fail because the buffer was created without the
    // matching control flags.
    BufferPtr plain = Make(2, 44100, 4, kBufferCtrlPositionNotify);
    EXPECT_EQ(plain->SetVolume(-100), kControlUnavailable);
    EXPECT_EQ(plain->SetPan(100), kControlUnavailable);
    EXPECT_EQ(plain->SetFrequency(22050), kControlUnavailable);
}

TEST_F(BufferTest, SumsSaturate) {
    BufferPtr a = Make(1, 44100, 2), b = Make(1, 44100, 2);
    Fill(a, {30000, -30000});
    Fill(b, {30000, -30000});
    ASSERT_EQ(a->Play(0, 0, 0), kOk);
    ASSERT_EQ(b->Play(0, 0, 0), kOk);
    // The sum of 60000 is held at 32767 and -60000 at -32768; plain 16-bit wrapping would turn
    // 60000 into -5536. Each mono frame appears on both sides.
    EXPECT_EQ(Run(2), (std::vector<std::int16_t>{32767, 32767, -32768, -32768}));
}

TEST_F(BufferTest, TheBufferRateIsResampledLinearly) {
    struct Case {
        std::uint32_t rate;
        std::uint32_t framesPerSecond;  // cursor after one second of output
    };
    for (const Case c : {Case{22050, 22050}, Case{48000, 48000}, Case{8000, 8000}}) {
        // Two seconds long, so that one second of output cannot reach the end, where the cursor
        // would go back to 0.
        BufferPtr b = Make(1, c.rate, c.rate * 2);
        ASSERT_EQ(b->Play(0, 0, 0), kOk);
        Run(44100);
        // Halving turns bytes into mono frames. One frame of slack allows for steps such as 48000
        // / 44100 that have no exact binary fraction.
        EXPECT_NEAR(Cursor(b) / 2.0, c.framesPerSecond, 1.0) << c.rate;
    }
    // At half the output rate every other output frame lies halfway.
    BufferPtr ramp = Make(1, 22050, 3);
    // The read positions are 0, 0.5, 1, 1.5, 2 and 2.5. Position 1.5 gives (1000 + 3000) / 2 =
    // 2000; at 2.5 there is no next frame to blend with, so the last one is held.
    Fill(ramp, {0, 1000, 3000});
    ASSERT_EQ(ramp->Play(0, 0, 0), kOk);
    const auto out = Run(6);
    const std::vector<std::int16_t> expected = {0,    0,    500,  500,  1000, 1000,
                                                2000, 2000, 3000, 3000, 3000, 3000};
    EXPECT_EQ(out, expected);
    // SetFrequency changes the speed; 0 restores the format's.
    BufferPtr b = Make(1, 44100, 44100);
    ASSERT_EQ(b->SetFrequency(88200), kOk);
    ASSERT_EQ(b->Play(0, 0, 0), kOk);
    Run(100);
    // Twice the output rate moves 2 frames per output frame: 100 * 2 frames of 2 bytes are 400.
    EXPECT_EQ(Cursor(b), 400u);
    ASSERT_EQ(b->SetFrequency(0), kOk);
    Run(100);
    // Back at 44100 the next 100 frames add 200 bytes; the cursor carries on from where it was.
    EXPECT_EQ(Cursor(b), 600u);
    EXPECT_EQ(b->SetFrequency(99), kInvalidArg);
    EXPECT_EQ(b->SetFrequency(200001), kInvalidArg);
}

TEST_F(BufferTest, NotificationsFireWhenTheCursorPassesThem) {
    // A ring of ten 100-frame segments, as a streaming voice sets it.
    constexpr std::uint32_t kSegment = 400;  // bytes: 100 stereo frames
    BufferPtr b = Make(2, 44100, 1000);
    auto segment = std::make_shared<Event>(), stop = std::make_shared<Event>();
    std::vector<NotifyPosition> positions;
    for (std::uint32_t k = 1; k < 10; ++k)
        positions.push_back({k * kSegment, segment});
    // The last mark sits on the final byte, 3999, because an offset equal to the buffer size is
    // refused, as the end of this test shows.
    positions.push_back({10 * kSegment - 1, segment});
    positions.push_back({kNotifyOffsetStop, stop});
    ASSERT_EQ(
        b->SetNotificationPositions(static_cast<std::uint32_t>(positions.size()), positions.data()),
        kOk);
    ASSERT_EQ(b->Play(0, 0, kPlayLooping), kOk);
    EXPECT_EQ(b->SetNotificationPositions(0, nullptr), kInvalidCall) << "only while stopped";

    // Frame by frame over two laps: k·segment fires once the cursor has left
    // its frame behind, buffer-1 as the cursor wraps.
    std::vector<std::uint32_t> firedAfter, expected;
    for (std::uint32_t frame = 1; frame <= 2000; ++frame) {
        Run(1);
        // A wait of 0 polls and takes the signal, so each firing is listed once, under the frame
        // that caused it.
        if (segment->Wait(0))
            firedAfter.push_back(frame);
    }
    for (std::uint32_t lap = 0; lap < 2; ++lap) {
        // After 100 frames the cursor stands on byte 400 but has not left that frame; the 101st
        // frame passes it, hence the + 1.
        for (std::uint32_t k = 1; k < 10; ++k)
            expected.push_back(lap * 1000 + 100 * k + 1);
        // Byte 3999 belongs to frame 999, the last of the lap, which is left behind by the 1000th
        // output frame.
        expected.push_back(lap * 1000 + 1000);
    }
    EXPECT_EQ(firedAfter, expected);
    EXPECT_FALSE(stop->IsSet());
    const std::uint32_t at = Cursor(b);
    ASSERT_EQ(b->Stop(), kOk);
    EXPECT_TRUE(stop->Wait(0)) << "the stop position fires on Stop";
    EXPECT_EQ(Cursor(b), at) << "Stop keeps the position";
    ASSERT_EQ(b->Stop(), kOk);
    EXPECT_FALSE(stop->IsSet()) << "a stopped buffer does not stop again";

    // Played once, the end fires the stop position too.
    ASSERT_EQ(b->SetCurrentPosition(9 * kSegment), kOk);
    ASSERT_EQ(b->Play(0, 0, 0), kOk);
    Run(150);
    EXPECT_TRUE(stop->Wait(0));
    EXPECT_FALSE(Playing(b));

    BufferPtr plain = Make(2, 44100, 10, kBufferCtrlVolume);
    std::shared_ptr<Notify> notify;
    EXPECT_EQ(plain->QueryNotify(&notify), kControlUnavailable);
    // Byte 3999 is the last valid offset of the 4000-byte buffer and 4000 the first bad one; the
    // third entry has a good offset but no event. The buffer has stopped by now, which setting
    // positions requires.
    const NotifyPosition inside{3999, segment}, past{4000, segment}, none{40, nullptr};
    EXPECT_EQ(b->SetNotificationPositions(1, &inside), kOk);
    EXPECT_EQ(b->SetNotificationPositions(1, &past), kInvalidArg);
    EXPECT_EQ(b->SetNotificationPositions(1, &none), kInvalidArg);
}

TEST_F(BufferTest, ADuplicateSharesFramesButPlaysOnItsOwn) {
    BufferPtr source = Make(1, 44100, 4);
    BufferPtr copy;
    ASSERT_EQ(device_->DuplicateSoundBuffer(source, &copy), kOk);
    Fill(source, {1000, 2000, 3000, 4000});  // written after duplicating
    ASSERT_EQ(copy->SetVolume(-10000), kOk);
    ASSERT_EQ(source->Play(0, 0, 0), kOk);
    // The copy was not started, so playing the source must leave its status and cursor alone.
    Run(2);
    EXPECT_FALSE(Playing(copy));
    EXPECT_EQ(Cursor(copy), 0u);
    ASSERT_EQ(copy->SetVolume(0), kOk);
    ASSERT_EQ(copy->SetPan(10000), kOk);
    ASSERT_EQ(copy->Play(0, 0, 0), kOk);
    ASSERT_EQ(source->Stop(), kOk);
    // The source rests at frame 2; the copy plays from its own start, right only.
    EXPECT_EQ(Run(2), (std::vector<std::int16_t>{0, 1000, 0, 2000}));
    // Two mono frames of 2 bytes: the copy's playback has not moved the stopped source.
    EXPECT_EQ(Cursor(source), 4u);
    std::int32_t pan = 0;
    ASSERT_EQ(source->GetPan(&pan), kOk);
    // The copy's pan of 10000 must not reach the source.
    EXPECT_EQ(pan, 0);
    BufferPtr primary, none;
    ASSERT_EQ(device_->CreateSoundBuffer({kBufferPrimary, 0, nullptr}, &primary), kOk);
    EXPECT_EQ(device_->DuplicateSoundBuffer(primary, &none), kInvalidArg);
}

TEST_F(BufferTest, ThePrimaryBufferTakesOnlyValidPcm) {
    BufferPtr primary;
    ASSERT_EQ(device_->CreateSoundBuffer({kBufferPrimary, 0, nullptr}, &primary), kOk);
    // The fields agree with each other: 2 channels of 16 bits make 4 bytes per frame, and 44100 *
    // 4 = 176400.
    const WaveFormat wanted{kFormatPcm, 2, 44100, 176400, 4, 16, 0};
    EXPECT_EQ(primary->SetFormat(wanted), kOk);
    WaveFormat got;
    ASSERT_EQ(primary->GetFormat(&got), kOk);
    EXPECT_EQ(got.avgBytesPerSec, 176400u);
    WaveFormat bad = wanted;
    bad.avgBytesPerSec = 1;
    EXPECT_EQ(primary->SetFormat(bad), kBadFormat);
    void* p = nullptr;
    std::uint32_t n = 0;
    // The primary buffer has no frames of its own to hand out, so even a small lock is refused.
    EXPECT_EQ(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), kInvalidCall);
}

}  // namespace

}  // namespace talvenia::audio
