// The streaming voice on the null device: opening pack entries, the ring
// and its play thread, loops, one-shots and the WAVE export.
#include "lib/sound/OV.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "fixtures/ReportCapture.h"
#include "lib/sound/PlayThread.h"
#include "platform/os/File.h"

namespace talvenia::lib {

namespace {

using namespace soundtest;
using fixtures::Bytes;
using fixtures::Pcm;
using lib::COV;

// Encodes generated samples, packs them, opens them with COV and compares what reached the buffer
// and the mix with a reference decode. A short sound is decoded into its buffer whole; a longer
// one streams through a ring of ten segments that the play thread refills as sound_.Advance moves
// time on. When playing ends or Stop is called, that thread releases the voice, so the tests wait
// for it before they look at the voice again, and get hold of the buffer beforehand. ExportWave
// takes another path, from the pack straight to a WAVE file.
constexpr std::uint32_t kSegmentFrames = 8820;  // 0.2 s at 44.1 kHz

class OVTest : public ::testing::Test {
protected:
    // The counter starts anew in each test, so the first pack is pack1.bin; the play thread test
    // opens it again by that name. A new name per call also matters because an open voice holds
    // its file.
    std::string Pack(const std::vector<fixtures::SoundPackEntry>& entries) {
        return WritePack(dir_, "pack" + std::to_string(++packs_) + ".bin", entries);
    }
    // Plays until the voice's thread has released it.
    void PlayToTheEnd(COV& voice, std::uint32_t limitFrames) {
        for (std::uint32_t done = 0; voice.IsThreadRunning() && done < limitFrames;
             done += kSegmentFrames)
            sound_.Advance(kSegmentFrames);
        ASSERT_EQ(voice.WaitThread(10000), lib::kWaitObject0);
    }

    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    NullSound sound_;
    int packs_ = 0;
};

TEST_F(OVTest, BadPacksAndStreamsFailTheOpen) {
    const Bytes good = fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 44100, 4410));
    const Bytes three = fixtures::EncodeOggVorbis(fixtures::SinePcm(3, 44100, 4410));
    Bytes kind2 = fixtures::BuildSoundPack({{good}});
    kind2[0] = 2;
    Bytes leaves = fixtures::BuildSoundPack({{good}});
    leaves[fixtures::SoundPackSizeField(0)] += 1;
    // The decoder refuses it keeping a few bytes of its own: under the leak
    // checker that must not read as a leak of ours.
    Bytes damagedLink = good;
    const Bytes second = fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 44100, 4410), 0.3f, 77);
    damagedLink.insert(damagedLink.end(), second.begin(), second.end());
    const std::size_t secondLink = good.size();
    // Byte 4 of an Ogg page follows the four of its capture pattern and must be 0. The checksum is
    // computed anew, so the page is turned down for its version and not as corrupt data.
    damagedLink[secondLink + 4] = 1;  // the page structure's version
    fixtures::SetOggPageChecksum(&damagedLink, secondLink);
    struct Case {
        const char* what;
        std::string path;
        std::uint32_t index;
        int result;
    };
    const std::string kindPath = dir_.File("kind.bin"), leavesPath = dir_.File("leaves.bin");
    fixtures::WriteFileBytes(kindPath, kind2);
    fixtures::WriteFileBytes(leavesPath, leaves);
    const Case cases[] = {
        {"a good entry", Pack({{good}}), 0, 0},
        {"kind 2", kindPath, 0, -1},
        {"index at the count", Pack({{good}}), 1, -1},
        {"a stream leaving the file", leavesPath, 0, -1},
        {"three channels", Pack({{three}}), 0, -1},
        {"no Ogg Vorbis stream", Pack({{Bytes(500, 0x41)}}), 0, -1},
        {"an empty stream", Pack({{Bytes()}}), 0, -1},
        {"a chained stream with a damaged second link", Pack({{damagedLink}}), 0, -1},
        {"no such file", dir_.File("missing.bin"), 0, -1},
    };
    for (const Case& c : cases) {
        COV voice;
        EXPECT_EQ(voice.Open(c.path.c_str(), c.index), c.result) << c.what;
        EXPECT_EQ(voice.Buffer() != nullptr, c.result == 0) << c.what;
        // An open voice holds its pack (a held file cannot be deleted); a
        // failed open and a release close it.
        const bool exists = os::GetPathKind(c.path.c_str()) == os::PathKind::File;
        // exists is read once, before any delete. A good entry gives false here and true after
        // Release; a failed one gives true here and false later, as the file is already gone; a
        // missing file gives false both times.
        EXPECT_EQ(exists && os::DeleteFile(c.path.c_str()), exists && c.result != 0) << c.what;
        voice.Release();
        EXPECT_EQ(exists && os::DeleteFile(c.path.c_str()), exists && c.result == 0)
            << c.what << ", released";
    }
    EXPECT_TRUE(capture_.Contains("ov_open_callbacks"));
    EXPECT_TRUE(capture_.Contains("3 channels"));
}

TEST_F(OVTest, TwiceTheRateInFramesStreamsOneFrameLessSitsWhole) {
    struct Case {
        int channels;
        int rate;
    };
    for (const Case c : {Case{1, 44100}, Case{2, 44100}, Case{2, 22050}, Case{1, 48000}}) {
        // Exactly two seconds is the limit: at 44100 Hz, 88200 frames stream and 88199 are held
        // whole.
        const auto frames = static_cast<std::uint32_t>(2 * c.rate);
        const std::string path =
            Pack({{fixtures::EncodeOggVorbis(fixtures::SinePcm(c.channels, c.rate, frames))},
                  {fixtures::EncodeOggVorbis(fixtures::SinePcm(c.channels, c.rate, frames - 1))}});
        // A fifth of a second at 2 bytes a sample: 17640 bytes for 44100 Hz mono, 19200 for 48000
        // Hz mono. Ten of them make a two-second ring.
        const std::uint32_t segment = static_cast<std::uint32_t>(c.rate / 5 * c.channels * 2);
        COV streams, whole;
        ASSERT_EQ(streams.Open(path.c_str(), 0), 0);
        ASSERT_EQ(whole.Open(path.c_str(), 1), 0);
        EXPECT_FALSE(streams.IsWholeSound()) << c.rate;
        EXPECT_EQ(streams.SegmentCount(), 10u);
        EXPECT_EQ(streams.SegmentSize(), segment) << c.rate;
        EXPECT_EQ(streams.BufferSize(), 10 * segment);
        EXPECT_TRUE(whole.IsWholeSound()) << c.rate;
        EXPECT_EQ(whole.SegmentCount(), 0u);
        EXPECT_EQ(whole.BufferSize(), (frames - 1) * c.channels * 2u);
        // The buffers take the stream's own rate; the mixer resamples.
        for (COV* v : {&streams, &whole}) {
            audio::WaveFormat f;
            ASSERT_EQ(v->Buffer()->GetFormat(&f), audio::kOk);
            EXPECT_EQ(f.samplesPerSec, static_cast<std::uint32_t>(c.rate));
            EXPECT_EQ(f.channels, c.channels);
        }
        streams.Release();
        whole.Release();
    }
    COV at44;
    const std::string path =
        Pack({{fixtures::EncodeOggVorbis(fixtures::SinePcm(2, 44100, 88200))}});
    ASSERT_EQ(at44.Open(path.c_str(), 0), 0);
    EXPECT_EQ(at44.SegmentSize(), 17640u * 2);
    at44.Release();
}

TEST_F(OVTest, AShortSampleCountNeverWrapsOverTheSoundsStart) {
    const Pcm pcm = fixtures::SinePcm(2, 44100, 66150);  // 1.5 s
    const Bytes ogg = fixtures::EncodeOggVorbis(pcm);
    const Bytes decoded = fixtures::DecodeOggVorbis(ogg).bytes;
    COV voice;
    // The entry claims 30000 frames while its stream has 66150. The buffer takes the claimed
    // length, 120000 bytes, and decoding has to stop there.
    ASSERT_EQ(voice.Open(Pack({{ogg, 0, 30000}}).c_str(), 0), 0);
    ASSERT_TRUE(voice.IsWholeSound());
    ASSERT_EQ(voice.BufferSize(), 30000u * 4);
    const Bytes written = sound_.Written(voice.Buffer().get());
    EXPECT_EQ(written.size(), 30000u * 4) << "the prefill stops when the buffer is full";
    EXPECT_TRUE(std::equal(written.begin(), written.end(), decoded.begin()));
    // What stays in the buffer is the sound's start.
    void* p1 = nullptr;
    void* p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    // Reads the buffer's own memory, to see that nothing landed on the start after the prefill.
    // Unlocking with 0 bytes says that nothing was changed.
    ASSERT_EQ(voice.Buffer()->Lock(0, 64, &p1, &n1, &p2, &n2, 0), audio::kOk);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 64, static_cast<std::uint8_t*>(p1)));
    ASSERT_EQ(voice.Buffer()->Unlock(p1, 0, nullptr, 0), audio::kOk);
    voice.Release();
}

TEST_F(OVTest, ALoopGoesOnAtTheLoopStartWithoutAGap) {
    const Pcm pcm = fixtures::SinePcm(1, 44100, 110250);  // 2.5 s
    const Bytes ogg = fixtures::EncodeOggVorbis(pcm);
    const Bytes decoded = fixtures::DecodeOggVorbis(ogg).bytes;
    constexpr std::uint32_t kLoopStart = 20000;
    COV voice;
    voice.SetLoop(true);
    // The loop start is in frames, so in 16-bit mono it is byte offset 40000. The first pass plays
    // 110250 frames and each later one 90250.
    ASSERT_EQ(voice.Open(Pack({{ogg, kLoopStart, 0}}).c_str(), 0), 0);
    ASSERT_FALSE(voice.IsWholeSound());
    ASSERT_EQ(voice.Play(), 0);
    // 308700 frames: the first pass, two full loops and 17950 frames of a third.
    for (int i = 0; i < 35; ++i)  // 7 s
        sound_.Advance(kSegmentFrames);
    EXPECT_TRUE(voice.IsPlaying());

    // The stream, then the stream from the loop start, again and again.
    Bytes expected = decoded;
    // Ten seconds is more than the seven played plus the two that the ring can hold ahead, so the
    // comparison below does not run past expected.
    while (expected.size() < 44100u * 2 * 10)
        expected.insert(expected.end(), decoded.begin() + kLoopStart * 2, decoded.end());
    // Has to come before Stop, after which the voice has no buffer to ask for.
    const Bytes written = sound_.Written(voice.Buffer().get());
    ASSERT_GT(written.size(), decoded.size() * 2);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin()));
    // And that is what was heard, on both sides of the output.
    const auto mix = sound_.TakeMix();
    const auto heard = Samples(expected);
    ASSERT_EQ(mix.size(), 35u * kSegmentFrames * 2);
    for (std::size_t i = 0; i < mix.size() / 2; ++i) {
        ASSERT_EQ(mix[2 * i], heard[i]) << "frame " << i;
        ASSERT_EQ(mix[2 * i + 1], heard[i]) << "frame " << i;
    }

    ASSERT_EQ(voice.Stop(), 1);
    ASSERT_EQ(voice.WaitThread(10000), lib::kWaitObject0);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Buffer(), nullptr) << "the thread released the stopped voice";
    // The base class's Play gives 0 without a buffer, where COV's own gives -1.
    EXPECT_EQ(voice.CWave2::Play(), 0);
}

TEST_F(OVTest, AOneShotStopsAfterItsTwelfthSegment) {
    const Pcm pcm = fixtures::SinePcm(2, 44100, 101430);  // 2.3 s: 11.5 segments
    const Bytes ogg = fixtures::EncodeOggVorbis(pcm);
    const Bytes decoded = fixtures::DecodeOggVorbis(ogg).bytes;
    COV voice;
    ASSERT_EQ(voice.Open(Pack({{ogg}}).c_str(), 0), 0);
    // Kept now because the voice lets go of its buffer at the end; the pointer then serves to look
    // up what was written.
    const audio::Buffer* buffer = voice.Buffer().get();
    ASSERT_EQ(voice.Play(), 0);
    // 105840 frames. The sound fills 11.5 segments and the second half of the twelfth is silence,
    // which is played out before the voice stops one frame later.
    sound_.Advance(12 * kSegmentFrames);
    EXPECT_TRUE(voice.IsPlaying()) << "the twelfth segment has just been played";
    sound_.Advance(1);
    ASSERT_EQ(voice.WaitThread(10000), lib::kWaitObject0);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Play(), -1);
    EXPECT_TRUE(capture_.Contains("COV::Play( m_lpdsb == NULL || m_lpdsn == NULL )"));

    const Bytes written = sound_.Written(buffer);
    ASSERT_GE(written.size(), decoded.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), written.begin()));
    EXPECT_TRUE(AllZero(written, decoded.size())) << "silence follows the end";
    const auto mix = sound_.TakeMix();
    EXPECT_EQ(Samples(Bytes(decoded)),
              std::vector<std::int16_t>(mix.begin(), mix.begin() + 101430 * 2));
    EXPECT_TRUE(std::all_of(mix.begin() + 101430 * 2, mix.end(), [](auto s) { return s == 0; }));
}

TEST_F(OVTest, APlayThreadThatCannotStartLeavesNothingLooping) {
    // Three seconds, so the sound streams, and its ring would repeat for ever without a thread to
    // feed or stop it.
    const Bytes ogg = fixtures::EncodeOggVorbis(fixtures::SinePcm(2, 44100, 132300));
    COV voice;
    voice.SetLoop(true);
    ASSERT_EQ(voice.Open(Pack({{ogg}}).c_str(), 0), 0);
    lib::SetPlayThreadStartFailure(true);
    EXPECT_EQ(voice.Play(), -1);
    // Cleared right after the one Play it is meant for, so that the later Play can start its
    // thread.
    lib::SetPlayThreadStartFailure(false);
    EXPECT_TRUE(capture_.Contains("the play thread cannot be started"));
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Buffer(), nullptr) << "released";
    // A looping buffer left behind would be heard in this second.
    sound_.Advance(44100);
    const auto mix = sound_.TakeMix();
    EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](auto s) { return s == 0; }));
    // Opened again, it plays.
    ASSERT_EQ(voice.Open(dir_.File("pack1.bin").c_str(), 0), 0);
    ASSERT_EQ(voice.Play(), 0);
    ASSERT_EQ(voice.Stop(), 1);
    ASSERT_EQ(voice.WaitThread(10000), lib::kWaitObject0);
}

TEST_F(OVTest, ExportWaveWritesTheStreamBehindA46ByteHeader) {
    const Pcm mono = fixtures::SinePcm(1, 22050, 1000);
    const Bytes plain = fixtures::EncodeOggVorbis(mono);
    // A page lost in the middle is a hole, skipped; a second link of other
    // channels ends the stream.
    const Pcm longer = fixtures::SinePcm(1, 22050, 200000);
    Bytes holed = fixtures::EncodeOggVorbis(longer, 1.0f);
    const auto pages = fixtures::OggPageOffsets(holed);
    ASSERT_GE(pages.size(), 5u);
    // The checksum is left as it was, so the page no longer matches it and is dropped as lost.
    // Five pages or more put the fourth one inside the stream.
    holed[pages[3] + 40] ^= 0x55;
    const Bytes first = fixtures::EncodeOggVorbis(fixtures::SinePcm(1, 22050, 100000), 0.3f, 5);
    Bytes chained = first;
    const Bytes stereo = fixtures::EncodeOggVorbis(fixtures::SinePcm(2, 22050, 3000), 0.3f, 77);
    chained.insert(chained.end(), stereo.begin(), stereo.end());
    struct Case {
        const char* what;
        const Bytes* ogg;
        Bytes expected;
    };
    const Bytes holedDecoded = fixtures::DecodeOggVorbis(holed).bytes;
    ASSERT_GT(holedDecoded.size(), 120000u * 2) << "decoding goes on after the hole";
    ASSERT_LT(holedDecoded.size(), 200000u * 2) << "the lost page is missing";
    const Case cases[] = {
        {"1000 mono frames", &plain, fixtures::DecodeOggVorbis(plain).bytes},
        {"a lost page", &holed, holedDecoded},
        {"a stereo link after a mono one", &chained, fixtures::DecodeOggVorbis(first).bytes},
    };
    for (const Case& c : cases) {
        // The same file is written in each round. The holed export is over 240000 bytes and the
        // chained one after it about 200000, so leftovers of the longer one would break the size
        // check.
        const std::string out = dir_.File("out.wav");
        COV voice;
        ASSERT_EQ(voice.ExportWave(out.c_str(), Pack({{*c.ogg}}).c_str(), 0), 0) << c.what;
        const Bytes wav = fixtures::ReadFileBytes(out);
        // The header is 12 bytes of RIFF and WAVE, 8 + 18 of the format chunk and 8 in front of
        // the data: 46.
        ASSERT_EQ(wav.size(), 46 + c.expected.size()) << c.what;
        fixtures::ByteReader r(wav);
        EXPECT_EQ(r.U32(), 0x46464952u);  // "RIFF"
        EXPECT_EQ(r.U32(), wav.size() - 8);
        EXPECT_EQ(r.U32(), 0x45564157u);  // "WAVE"
        EXPECT_EQ(r.U32(), 0x20746D66u);  // "fmt "
        EXPECT_EQ(r.U32(), 18u);
        EXPECT_EQ(r.U16(), 1u);
        EXPECT_EQ(r.U16(), 1u);
        EXPECT_EQ(r.U32(), 22050u) << "the stream's own rate";
        // Bytes a second, 22050 * 2; then the 2 bytes of a frame, 16 bits a sample, and an empty
        // extension, whose size field makes the chunk 18 bytes long instead of 16.
        EXPECT_EQ(r.U32(), 44100u);
        EXPECT_EQ(r.U16(), 2u);
        EXPECT_EQ(r.U16(), 16u);
        EXPECT_EQ(r.U16(), 0u);
        EXPECT_EQ(r.U32(), 0x61746164u);  // "data"
        EXPECT_EQ(r.U32(), wav.size() - 46);
        EXPECT_EQ(Bytes(wav.begin() + 46, wav.end()), c.expected) << c.what;
    }
    const std::string out = dir_.File("1000.wav");
    COV voice;
    ASSERT_EQ(voice.ExportWave(out.c_str(), Pack({{plain}}).c_str(), 0), 0);
    const Bytes wav = fixtures::ReadFileBytes(out);
    EXPECT_EQ(wav.size(), 2046u);
    // 1000 frames are 2000 bytes, the file 2046, and the size at offset 4 leaves out the first 8
    // bytes: 2038.
    EXPECT_EQ(fixtures::ByteReader(wav, 4).U32(), 2038u);
    EXPECT_EQ(fixtures::ByteReader(wav, 42).U32(), 2000u);
    EXPECT_EQ(voice.ExportWave(out.c_str(), Pack({{plain}}).c_str(), 1), -1);
}

}  // namespace

}  // namespace talvenia::lib
