// The device holder and the plain voice: the device made once, buffer
// flags, volume and pan limits, voices without a buffer, duplicates, and
// releasing a held interface once.
#include "lib/sound/Wave2.h"

#include <memory>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "fixtures/ReportCapture.h"
#include "lib/sound/ComPointer.h"

namespace talvenia::lib {

namespace {

using namespace soundtest;
using lib::CDS2;
using lib::CWave2;

// A plain voice with a buffer of its own, as the decoding voices make one.
class CBufferVoice : public CWave2 {
public:
    // A frame is two 16-bit channels, 4 bytes, so 100 frames make a buffer of 400 bytes.
    // bufferSize_ has to be set first, because CreateBuffer is given only the format. With 0
    // frames the voice stays without a buffer.
    explicit CBufferVoice(std::uint32_t frames = 0) {
        if (frames == 0)
            return;
        bufferSize_ = frames * 4;
        EXPECT_EQ(CreateBuffer(audio::Pcm16(2, 44100)), 1);
    }
};

class Wave2Test : public ::testing::Test {
protected:
    // Reads the value back from the device buffer rather than from the voice. Starting at 1, which
    // no test here expects, shows up a getter that answers kOk without writing. The voice must
    // have a buffer.
    static std::int32_t Volume(CWave2& v) {
        std::int32_t x = 1;
        EXPECT_EQ(v.Buffer()->GetVolume(&x), audio::kOk);
        return x;
    }
    static std::int32_t Pan(CWave2& v) {
        std::int32_t x = 1;
        EXPECT_EQ(v.Buffer()->GetPan(&x), audio::kOk);
        return x;
    }

    // Declared before sound_, so it is already capturing when the device is made and still is when
    // the device is released.
    fixtures::ReportCapture capture_;
    NullSound sound_;
};

TEST_F(Wave2Test, TheDeviceIsMadeOnceAndBuffersGetTheVoiceFlags) {
    audio::Device* device = CDS2::Device();
    ASSERT_NE(device, nullptr);
    // The fixture has already made the device; a further Create answers 1 and keeps it.
    EXPECT_EQ(CDS2::Create(nullptr), 1);
    EXPECT_EQ(CDS2::Device(), device) << "no second device";
    EXPECT_EQ(CDS2::GetCodecCount(), 1u);

    CBufferVoice voice(100);
    EXPECT_EQ(voice.Buffer()->Flags(), 0x101E0u | 0x8008u);
    audio::BufferPtr primary;
    ASSERT_EQ(CDS2::CreatePrimaryBuffer(&primary), 1);
    EXPECT_EQ(primary->Flags(), audio::kBufferPrimary) << "nothing added to the primary";
    audio::BufferPtr refused;
    EXPECT_EQ(CDS2::CreateSoundBuffer(&refused, 400, nullptr, 0), 0) << "a format is needed";
    EXPECT_TRUE(capture_.Contains("E_INVALIDARG"));
    voice.Release();
}

TEST_F(Wave2Test, NoDeviceNoBuffer) {
    // The fixture's device has to go first, because Create answers 1 as long as one exists and
    // would never try the None backend.
    CDS2::Release();
    audio::SelectBackend(audio::Backend::None);
    EXPECT_EQ(CDS2::Create(nullptr), 0);
    EXPECT_TRUE(capture_.Contains("DSERR_NODRIVER"));
    audio::BufferPtr b;
    EXPECT_EQ(CDS2::CreatePrimaryBuffer(&b), 0);
    // A refused Create must not stand in the way of a later one once a usable backend is selected.
    audio::SelectBackend(audio::Backend::Null);
    EXPECT_EQ(CDS2::Create(nullptr), 1);
}

TEST_F(Wave2Test, VolumeAndPanOutsideTheirRangesChangeNothing) {
    CBufferVoice voice(100);
    struct Case {
        std::int32_t value;
        int result;
        std::int32_t after;
    };
    // A known value inside the range, so that a refused call can be told apart from one that
    // clamps: after 1 or -10001 the buffer must still be at -500. Both limits, 0 and -10000, are
    // accepted.
    ASSERT_EQ(voice.SetVolume(-500), 1);
    for (const Case c :
         {Case{1, 0, -500}, Case{-10001, 0, -500}, Case{0, 1, 0}, Case{-10000, 1, -10000}}) {
        EXPECT_EQ(voice.SetVolume(c.value), c.result) << c.value;
        EXPECT_EQ(Volume(voice), c.after) << c.value;
    }
    ASSERT_EQ(voice.SetPan(300), 1);
    // Pan is limited on both sides of 0, and both ends are included: 10000 is taken, 10001 is
    // refused and leaves 300 in place.
    for (const Case c : {Case{10001, 0, 300}, Case{-10001, 0, 300}, Case{-10000, 1, -10000},
                         Case{0, 1, 0}, Case{10000, 1, 10000}}) {
        EXPECT_EQ(voice.SetPan(c.value), c.result) << c.value;
        EXPECT_EQ(Pan(voice), c.after) << c.value;
    }
    voice.Release();
}

TEST_F(Wave2Test, AVoiceWithoutABufferAnswersQuietly) {
    CWave2 empty, other;
    // The range is checked even without a buffer, so -100 is accepted and 5 refused. Stop counts
    // as done when there is nothing to stop, while Play has nothing to start and answers 0.
    EXPECT_EQ(empty.SetVolume(-100), 1);
    EXPECT_EQ(empty.SetVolume(5), 0);
    EXPECT_EQ(empty.SetPan(100), 1);
    EXPECT_EQ(empty.Stop(), 1);
    EXPECT_EQ(empty.Play(), 0);
    EXPECT_FALSE(empty.IsPlaying());
    empty.StopAndRewind();
    EXPECT_EQ(other.Duplicate(&empty), 0);
    EXPECT_EQ(other.Duplicate(nullptr), 0);
    EXPECT_FALSE(empty.IsThreadRunning());
    // With no thread started, a wait of 0 answers as if the thread had already ended, so callers
    // need not ask first whether there is one.
    EXPECT_EQ(empty.WaitThread(0), lib::kWaitObject0);
    EXPECT_NE(empty.SerialNumber(), other.SerialNumber());
}

TEST_F(Wave2Test, ADuplicatePlaysStopsAndChangesVolumeOnItsOwn) {
    CBufferVoice source(441);
    CWave2 copy;
    ASSERT_EQ(copy.Duplicate(&source), 1);
    EXPECT_EQ(copy.Buffer()->Flags(), source.Buffer()->Flags());
    ASSERT_EQ(copy.SetVolume(-2000), 1);
    // The copy's volume went to -2000 while the source stays at its initial 0: the two share
    // frames but not settings.
    EXPECT_EQ(Volume(source), 0);
    ASSERT_EQ(source.Play(), 1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(copy.IsPlaying());
    ASSERT_EQ(copy.Play(), 1);
    ASSERT_EQ(source.Stop(), 1);
    EXPECT_TRUE(copy.IsPlaying());
    // Moves the copy 100 frames into its 441, so that the position of 0 checked below comes from
    // the rewind and not from a buffer that never moved.
    sound_.Advance(100);
    copy.StopAndRewind();
    std::uint32_t at = 1;
    ASSERT_EQ(copy.Buffer()->GetCurrentPosition(&at, nullptr), audio::kOk);
    EXPECT_EQ(at, 0u);
    source.Release();
    EXPECT_TRUE(copy.Buffer() != nullptr) << "the shared frames live on with the copy";
    copy.Release();
}

// A shared_ptr stands in for a held interface. The weak_ptr shows that the object is really
// destroyed, not only that the holder was emptied. The last call passes no holder at all, and
// needs <int> spelled out because nullptr gives the compiler nothing to deduce the type from.
TEST(ReleaseComPointer, ReleasesOnceAndLeavesAnEmptyHolderAlone) {
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    lib::ReleaseComPointer(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(watch.expired());
    lib::ReleaseComPointer(&held);
    EXPECT_EQ(held, nullptr);
    lib::ReleaseComPointer<int>(nullptr);
}

}  // namespace

}  // namespace talvenia::lib
