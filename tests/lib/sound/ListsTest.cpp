// Decoded voices and the voice lists that overlap one sound with itself.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "fixtures/ReportCapture.h"
#include "lib/sound/OVStatic.h"
#include "lib/sound/OVlist.h"
#include "lib/sound/WavelistOV.h"

namespace talvenia::lib {

namespace {

using namespace soundtest;
using fixtures::Bytes;
using lib::COVlist;
using lib::COVStatic;

// Builds Ogg Vorbis streams in memory, puts them inside scratch files or packs, loads them through
// single voices and voice lists on the null device, and compares the result with a reference
// decode. The checks look at the bytes written to a buffer, at the play cursor and at the mix
// taken after time is advanced by hand. Each test gets a fresh device, folder and report capture.
// pcm_, ogg_ and decoded_ are derived from one another, so their declaration order must stay as it
// is.
class ListsTest : public ::testing::Test {
protected:
    // A file holding junk, then the stream, then junk: the stream is read
    // from the handle's position for its size.
    os::ScopedHandle OpenInMiddle(const Bytes& ogg, std::uint32_t* size) {
        Bytes file(100 + ogg.size() + 50, 0x5A);
        std::copy(ogg.begin(), ogg.end(), file.begin() + 100);
        fixtures::WriteFileBytes(dir_.File("voices.bin"), file);
        os::ScopedHandle h(os::CreateFile(dir_.File("voices.bin").c_str(), os::kAccessRead,
                                          os::kShareRead, os::FileDisposition::OpenExisting));
        EXPECT_TRUE(os::SetFilePointer(h.Get(), 100, os::kSeekBegin, nullptr));
        *size = static_cast<std::uint32_t>(ogg.size());
        return h;
    }
    // Play position in bytes. The fixture sound is 16-bit stereo, 4 bytes a frame, so callers
    // compare with frames * 4.
    static std::uint32_t Cursor(lib::CWave2* v) {
        std::uint32_t at = 0;
        EXPECT_EQ(v->Buffer()->GetCurrentPosition(&at, nullptr), audio::kOk);
        return at;
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    NullSound sound_;
    // Half a second of stereo: 22050 frames, 44100 interleaved samples. It is short enough to be
    // held whole and long enough to overlap with itself.
    const fixtures::Pcm pcm_ = fixtures::SinePcm(2, 44100, 22050);
    const Bytes ogg_ = fixtures::EncodeOggVorbis(pcm_);
    const Bytes decoded_ = fixtures::DecodeOggVorbis(ogg_).bytes;
};

TEST_F(ListsTest, ADecodedVoiceHoldsTheWholeStream) {
    std::uint32_t size = 0;
    const os::ScopedHandle h = OpenInMiddle(ogg_, &size);
    COVStatic voice;
    ASSERT_EQ(voice.Open(h.Get(), size), 0);
    EXPECT_EQ(voice.BufferSize(), decoded_.size());
    EXPECT_EQ(sound_.Written(voice.Buffer().get()), decoded_);
    ASSERT_EQ(voice.Play(true), 0);
    // Two full passes and 100 frames more, so the mix crosses the loop seam twice. The modulo
    // below works on interleaved samples: sample 44100 must equal sample 0 again.
    sound_.Advance(22050 * 2 + 100);
    const auto mix = sound_.TakeMix();
    const auto expected = Samples(decoded_);
    for (std::size_t i = 0; i < mix.size(); ++i)
        ASSERT_EQ(mix[i], expected[i % expected.size()]) << "looped, sample " << i;
    voice.Release();
    EXPECT_EQ(voice.Play(false), -1);

    fixtures::WriteFileBytes(dir_.File("alone.ogg"), ogg_);
    ASSERT_EQ(voice.OpenFile(dir_.File("alone.ogg").c_str()), 0);
    EXPECT_EQ(voice.BufferSize(), decoded_.size());
    EXPECT_EQ(voice.OpenFile(nullptr), -1);
    EXPECT_EQ(voice.OpenFile(dir_.File("missing.ogg").c_str()), -1);
}

TEST_F(ListsTest, BadStreamsAreRefused) {
    // 220 x 80000 stereo frames: 70 MB decoded.
    const Bytes huge = fixtures::RepeatOggAudio(
        fixtures::EncodeOggVorbis(fixtures::SilencePcm(2, 8000, 80000), -0.1f), 220);
    struct Case {
        const char* what;
        Bytes ogg;
        std::int32_t sizeChange;  // added to the stream's size
    };
    // 50 bytes of junk follow the stream, so a size raised by 51 ends one byte past the file. 220
    // * 80000 frames * 4 bytes is 70,400,000 bytes, above the 67,108,864 of 64 MiB; silence keeps
    // the encoded input small.
    const Case cases[] = {
        {"a window past the file", ogg_, 51},
        {"three channels", fixtures::EncodeOggVorbis(fixtures::SinePcm(3, 44100, 2000)), 0},
        {"more than 64 MiB decoded", huge, 0},
        {"no stream", Bytes(300, 1), 0},
    };
    for (const Case& c : cases) {
        std::uint32_t size = 0;
        os::ScopedHandle h = OpenInMiddle(c.ogg, &size);
        COVStatic voice;
        EXPECT_EQ(voice.Open(h.Get(), size + c.sizeChange), -1) << c.what;
        EXPECT_EQ(voice.Buffer(), nullptr) << c.what;
        EXPECT_TRUE(h.Close()) << c.what << ": still the caller's";
    }
    EXPECT_TRUE(capture_.Contains("too large"));
}

TEST_F(ListsTest, AStreamThatEndsEarlyIsFollowedBySilence) {
    // A stereo link after a mono one counts in the length but is not played.
    const Bytes mono = fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 22050, 100000), 0.3f, 5);
    Bytes chained = mono;
    const Bytes stereo = fixtures::EncodeOggVorbis(fixtures::SinePcm(2, 22050, 3000), 0.3f, 77);
    chained.insert(chained.end(), stereo.begin(), stereo.end());
    std::uint32_t size = 0;
    COVStatic voice;
    const os::ScopedHandle h = OpenInMiddle(chained, &size);
    ASSERT_EQ(voice.Open(h.Get(), size), 0);
    const Bytes written = sound_.Written(voice.Buffer().get());
    // The buffer is sized from both links, 100000 + 3000 frames, at the first link's 2 bytes a
    // frame: 206000 bytes. The mono link fills 200000 of them and the last 6000 must be zeros.
    ASSERT_EQ(written.size(), 103000u * 2);
    const Bytes played = fixtures::DecodeOggVorbis(mono).bytes;
    EXPECT_TRUE(std::equal(played.begin(), played.end(), written.begin()));
    EXPECT_TRUE(AllZero(written, played.size()));
    voice.Release();
}

// A list loads from a handle someone else owns (an archive member's
// reader): the handle is never closed under its owner, also when the load
// fails or there is no voice to load.
TEST_F(ListsTest, ALoadLeavesTheHandleToItsOwner) {
    // Load gives 1 only when there is both a voice and a readable stream. The second case feeds
    // raw decoded samples as the stream; the third has a good stream but no voices, so Create and
    // Load both give 0.
    const struct {
        const char* what;
        const Bytes* ogg;
        std::int32_t voices;
        int result;
    } cases[] = {
        {"a stream", &ogg_, 2, 1},
        {"bytes that are no stream", &decoded_, 2, 0},
        {"no voice to load", &ogg_, 0, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t size = 0;
        os::ScopedHandle h = OpenInMiddle(*c.ogg, &size);
        COVlist list;
        EXPECT_EQ(list.Create(c.voices), c.voices > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(list.Load(h.Get(), size), c.result) << c.what;
        // Cleared before the handle is tested, so the check covers the teardown of the voices as
        // well as the load.
        list.Clear();
        std::uint64_t at = 0;
        EXPECT_TRUE(os::GetFilePointer(h.Get(), &at)) << c.what << ": still the caller's";
        EXPECT_TRUE(h.Close()) << c.what;
    }
}

TEST_F(ListsTest, ListsPlayTheirVoicesInTurn) {
    COVlist empty;
    EXPECT_EQ(empty.Create(0), 0);
    EXPECT_EQ(empty.Create(-1), 0);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.PlayNext(0, false), 1);

    std::uint32_t size = 0;
    COVlist list;
    ASSERT_EQ(list.Create(3), 1);
    os::ScopedHandle h = OpenInMiddle(ogg_, &size);
    ASSERT_EQ(list.Load(h.Get(), size), 1);
    // Four quick plays: voices 1, 2 and 3, then voice 1 again from its start.
    for (int i = 0; i < 3; ++i) {
        // The sound lasts 22050 frames, so after three steps of 1000 no voice has ended. Voice 0
        // stands at 3000 frames, voice 1 at 2000 and voice 2 at 1000.
        ASSERT_EQ(list.PlayNext(-300, false), 1);
        sound_.Advance(1000);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.Voice(i)->IsPlaying()) << i;
    EXPECT_EQ(Cursor(list.Voice(0)), 3000u * 4);
    EXPECT_EQ(Cursor(list.Voice(2)), 1000u * 4);
    ASSERT_EQ(list.PlayNext(0, false), 1);
    EXPECT_EQ(Cursor(list.Voice(0)), 0u) << "the oldest restarted";
    EXPECT_EQ(Cursor(list.Voice(1)), 2000u * 4);
    // Starts at 1 so that the 0 read back must come from the buffer. A play sets the volume of the
    // voice it starts and leaves the others alone: voice 1 keeps -300.
    std::int32_t volume = 1;
    ASSERT_EQ(list.Voice(0)->Buffer()->GetVolume(&volume), audio::kOk);
    EXPECT_EQ(volume, 0);
    ASSERT_EQ(list.Voice(1)->Buffer()->GetVolume(&volume), audio::kOk);
    EXPECT_EQ(volume, -300);
    list.StopAll();
    EXPECT_FALSE(list.Voice(1)->IsPlaying());

    // A list of one leaves a sounding voice alone.
    COVlist one;
    ASSERT_EQ(one.Create(1), 1);
    h = OpenInMiddle(ogg_, &size);
    ASSERT_EQ(one.Load(h.Get(), size), 1);
    ASSERT_EQ(one.PlayNext(0, false), 1);
    sound_.Advance(500);
    // Restarting would put the cursor back to 0; it stays at 500 although the call reports
    // success.
    ASSERT_EQ(one.PlayNext(0, false), 1);
    EXPECT_EQ(Cursor(one.Voice(0)), 500u * 4);
    one.Clear();
    EXPECT_EQ(one.Count(), 0);
    EXPECT_EQ(one.PlayNext(0, false), 1);
}

TEST_F(ListsTest, AVoiceListFedFromAPackEntry) {
    const std::string pack = WritePack(
        dir_, "k.bin", {{ogg_}, {fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 44100, 132300))}});
    lib::CWavelistOV none;
    EXPECT_EQ(none.Load(pack.c_str(), 0), 0) << "no voices";

    lib::CWavelistOV whole, streams;
    ASSERT_EQ(whole.Create(3), 1);
    ASSERT_EQ(streams.Create(2), 1);
    ASSERT_EQ(whole.Load(pack.c_str(), 0), 1);
    ASSERT_EQ(streams.Load(pack.c_str(), 1), 1);
    EXPECT_FALSE(whole.Master().IsPlaying()) << "the master never plays";
    // The voices play what the master's open put in its buffer: the whole
    // short sound, the first two seconds of the long one.
    EXPECT_EQ(whole.Voice(2)->Buffer()->Bytes(), decoded_.size());
    // Two seconds of 44100 Hz mono are 88200 frames or 176400 bytes, out of the 264600 bytes the
    // three-second entry decodes to.
    EXPECT_EQ(streams.Voice(1)->Buffer()->Bytes(), 88200u * 2);
    ASSERT_EQ(whole.PlayNext(0), 1);
    EXPECT_TRUE(whole.IsFirstPlaying());
    sound_.Advance(22050);
    EXPECT_EQ(sound_.TakeMix(), Samples(decoded_));
    EXPECT_FALSE(whole.IsFirstPlaying()) << "played once";
    EXPECT_EQ(whole.Load(pack.c_str(), 2), 0) << "no such entry";
    whole.Clear();
    EXPECT_EQ(whole.Count(), 0);
    EXPECT_EQ(whole.PlayNext(0), 1);
}

}  // namespace

}  // namespace talvenia::lib
