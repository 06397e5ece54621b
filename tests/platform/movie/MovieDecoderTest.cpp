// The decoder over the files the fixtures encode: what it refuses to open,
// the streams it takes, pictures by time, sound in step with them, seeking.
#include "platform/movie/MovieDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "fixtures/Bytes.h"
#include "fixtures/MovieWriter.h"
#include "fixtures/TempDir.h"

namespace talvenia::movie {

namespace {

using fixtures::MovieSpec;

std::vector<std::uint32_t> AsPixels(const Picture& p) {
    std::vector<std::uint32_t> px(p.bgra.size() / 4);
    std::memcpy(px.data(), p.bgra.data(), p.bgra.size());
    return px;
}

// Takes every picture and all sound: the frame numbers by time, the sound.
struct Drained {
    std::vector<std::pair<std::int64_t, int>> frames;
    std::vector<std::int16_t> sound;
};

// Steps a clock from start by one frame at a time, as a player does,
// reading at most soundPerStep frames of sound a step.
Drained Drain(Decoder& d, std::int64_t start = 0, std::uint32_t soundPerStep = UINT32_MAX) {
    Drained out;
    const MovieInfo& info = d.Info();
    std::vector<std::int16_t> chunk(4096 * 2);
    for (std::int64_t t = start; t < start + 100000000 && !(d.VideoEnded() && d.AudioEnded());
         t += info.frameUs) {
        Picture p;
        (void)d.WaitPicture(t, 2000);
        if (d.TakePicture(t, &p)) {
            const auto px = AsPixels(p);
            out.frames.emplace_back(
                p.timeUs, fixtures::ReadMovieFrameNumber(px.data(), static_cast<int>(info.width),
                                                         static_cast<int>(info.height)));
        }
        for (std::uint32_t left = soundPerStep; left != 0;) {
            const std::uint32_t n = d.ReadAudio(chunk.data(), std::min<std::uint32_t>(left, 4096));
            if (n == 0)
                break;
            out.sound.insert(out.sound.end(), chunk.begin(), chunk.begin() + n * 2);
            left -= n;
        }
    }
    return out;
}

// Onsets of the clicks in interleaved stereo sound, in frames.
std::vector<std::int64_t> Clicks(const std::vector<std::int16_t>& sound) {
    std::vector<std::int64_t> at;
    bool in = false;
    for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
        const bool loud = std::abs(sound[i]) > fixtures::kMovieClickLevel / 2;
        if (loud && !in)
            at.push_back(static_cast<std::int64_t>(i / 2));
        in = loud;
    }
    return at;
}

// A 25 fps movie drained from its start: frames 0 to count - 1 at their
// times, each frame's click at its sample.
void ExpectEveryFrameAndClick(const Drained& got, std::size_t count) {
    ASSERT_EQ(got.frames.size(), count);
    for (std::size_t n = 0; n < got.frames.size(); ++n) {
        EXPECT_EQ(got.frames[n].second, static_cast<int>(n));
        EXPECT_NEAR(got.frames[n].first, static_cast<std::int64_t>(n) * 40000, 1000);
    }
    const auto clicks = Clicks(got.sound);
    ASSERT_EQ(clicks.size(), count);
    for (std::size_t n = 0; n < clicks.size(); ++n)
        EXPECT_EQ(clicks[n], fixtures::MovieClickSample(static_cast<int>(n), 25));
}

class MovieDecoderTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const MovieSpec& spec) {
        const std::string path = dir_.File(name);
        fixtures::WriteMovie(path, spec);
        return path;
    }
    fixtures::TempDir dir_;
};

TEST_F(MovieDecoderTest, RefusesWhatItCannotPlay) {
    MovieSpec soundOnly;
    soundOnly.video = false;
    const std::string noVideo = Write("sound.mkv", soundOnly);
    const std::string big = Write("big.mkv", MovieSpec{});
    const std::string junk = dir_.File("junk.bin");
    fixtures::WriteFileBytes(junk, fixtures::Bytes(4096, 0x5A));
    const struct {
        std::string path;
        std::uint32_t maxSize;
        os::Result expected;
    } cases[] = {
        {dir_.File("missing.bin"), 4096, os::E_FAIL},
        {junk, 4096, os::HR_INVALID_DATA},
        {noVideo, 4096, os::HR_INVALID_DATA},
        {big, 256, os::HR_INVALID_DATA},  // 320 wide
        {big, 320, os::S_OK},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Decoder> d;
        EXPECT_EQ(Decoder::Open(c.path.c_str(), true, c.maxSize, &d), c.expected)
            << c.path << " " << c.maxSize;
        EXPECT_EQ(d != nullptr, c.expected == os::S_OK);
    }
}

// The largest picture the player takes, on either side, for a codec whose
// size is in its pictures and one whose size is only in the header: at the
// limit it opens and plays, one more is refused.
TEST_F(MovieDecoderTest, PicturesAtTheLargestSizePlayAndOneMoreIsRefused) {
    const struct {
        fixtures::MovieCodec codec;
        int width, height;
        std::uint32_t maxSize;
        os::Result expected;
    } cases[] = {
        {fixtures::MovieCodec::Ffv1, 320, 240, 320, os::S_OK},
        {fixtures::MovieCodec::Ffv1, 320, 240, 319, os::HR_INVALID_DATA},
        {fixtures::MovieCodec::Ffv1, 240, 320, 320, os::S_OK},
        {fixtures::MovieCodec::Ffv1, 240, 320, 319, os::HR_INVALID_DATA},
        {fixtures::MovieCodec::Mpeg4, 320, 240, 320, os::S_OK},
        {fixtures::MovieCodec::Mpeg4, 240, 320, 319, os::HR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at most " << c.maxSize);
        MovieSpec spec;
        spec.codec = c.codec;
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = 5;
        const std::string path = Write("m.mkv", spec);
        std::unique_ptr<Decoder> d;
        ASSERT_EQ(Decoder::Open(path.c_str(), true, c.maxSize, &d), c.expected);
        if (c.expected != os::S_OK)
            continue;
        EXPECT_EQ(d->Info().width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(d->Info().height, static_cast<std::uint32_t>(c.height));
        d->Start();
        ExpectEveryFrameAndClick(Drain(*d), 5);
    }
}

// A movie of 320 x 256 whose header claims 65535 x 256 (the width element
// patched). FFV1 takes its size from the header: the movie is refused, and
// before its pictures are decoded at that width, which took longer than
// opening the whole undamaged movie. MPEG-4 pictures carry their own size:
// the header's is no reason to refuse, the movie plays at 320 x 256.
TEST_F(MovieDecoderTest, AHeaderClaimingAWidePictureIsRefusedOnlyWhereThePicturesHaveItsSize) {
    const auto write = [this](const char* name, fixtures::MovieCodec codec) {
        MovieSpec spec;
        spec.codec = codec;
        spec.width = 320;
        spec.height = 256;
        spec.frames = 10;
        const std::string good = Write(std::string("good-") + name, spec);
        fixtures::Bytes bytes = fixtures::ReadFileBytes(good);
        const std::uint8_t width320[] = {0xB0, 0x82, 0x01, 0x40};  // PixelWidth, 2 bytes
        const auto at =
            std::search(bytes.begin(), bytes.end(), std::begin(width320), std::end(width320));
        EXPECT_NE(at, bytes.end());
        if (at != bytes.end())
            at[2] = at[3] = 0xFF;
        const std::string bad = dir_.File(std::string("bad-") + name);
        fixtures::WriteFileBytes(bad, bytes);
        return std::pair{good, bad};
    };
    // The least time of a few opens, in microseconds.
    const auto openUs = [](const std::string& path, os::Result expected) {
        std::int64_t best = INT64_MAX;
        for (int i = 0; i < 5; ++i) {
            std::unique_ptr<Decoder> d;
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(Decoder::Open(path.c_str(), true, 4096, &d), expected);
            const auto t1 = std::chrono::steady_clock::now();
            best = std::min<std::int64_t>(
                best, std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count());
        }
        return best;
    };

    const auto [ffv1Good, ffv1Bad] = write("ffv1.mkv", fixtures::MovieCodec::Ffv1);
    const std::int64_t goodUs = openUs(ffv1Good, os::S_OK);
    const std::int64_t badUs = openUs(ffv1Bad, os::HR_INVALID_DATA);
    EXPECT_LT(badUs, goodUs);

    const auto [mpeg4Good, mpeg4Bad] = write("mpeg4.mkv", fixtures::MovieCodec::Mpeg4);
    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(mpeg4Bad.c_str(), true, 4096, &d), os::S_OK);
    EXPECT_EQ(d->Info().width, 320u);
    EXPECT_EQ(d->Info().height, 256u);
    d->Start();
    ExpectEveryFrameAndClick(Drain(*d), 10);
}

// A playlist names other files for the library to open: a movie file is
// read as itself and nothing else.
TEST_F(MovieDecoderTest, APlaylistOpensNoOtherFile) {
    const std::string movie = Write("inner.mkv", MovieSpec{});
    const std::string list = dir_.File("list.bin");
    fixtures::WriteFileText(
        list, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + movie + "\n#EXT-X-ENDLIST\n");
    std::unique_ptr<Decoder> d;
    EXPECT_EQ(Decoder::Open(list.c_str(), true, 4096, &d), os::HR_INVALID_DATA);
}

TEST_F(MovieDecoderTest, PicturesAndClicksInStepForEachCodecAndContainer) {
    const struct {
        fixtures::MovieCodec codec;
        const char* container;
    } cases[] = {{fixtures::MovieCodec::Mpeg4, "matroska"},
                 {fixtures::MovieCodec::Mpeg4, "avi"},
                 {fixtures::MovieCodec::Ffv1, "matroska"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        MovieSpec spec;
        spec.codec = c.codec;
        spec.container = c.container;
        spec.frames = 30;
        const std::string path = Write("m.bin", spec);
        std::unique_ptr<Decoder> d;
        ASSERT_EQ(Decoder::Open(path.c_str(), true, 4096, &d), os::S_OK);
        EXPECT_EQ(d->Info().width, 320u);
        EXPECT_EQ(d->Info().height, 240u);
        EXPECT_TRUE(d->Info().hasAudio);
        EXPECT_EQ(d->Info().frameUs, 40000);
        d->Start();
        ExpectEveryFrameAndClick(Drain(*d), 30);
    }
}

// Sound taken in pieces smaller than a frame's, so the queue is read from
// while it fills: every click still comes once, in order, at its sample.
TEST_F(MovieDecoderTest, SoundReadInSmallPiecesKeepsItsOrder) {
    MovieSpec spec;
    spec.frames = 30;
    const std::string path = Write("m.mkv", spec);
    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(path.c_str(), true, 4096, &d), os::S_OK);
    d->Start();
    ExpectEveryFrameAndClick(Drain(*d, 0, 1000), 30);
}

TEST_F(MovieDecoderTest, WithoutSoundAskedTheSoundStreamIsLeftAlone) {
    const std::string path = Write("m.mkv", MovieSpec{});
    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(path.c_str(), false, 4096, &d), os::S_OK);
    EXPECT_FALSE(d->Info().hasAudio);
    EXPECT_TRUE(d->AudioEnded());
    d->Start();
    EXPECT_EQ(Drain(*d).frames.size(), 50u);
}

// A damaged header's rate: resampled, each frame would become a
// quarter of a gigabyte. The sound is left out, the pictures play.
TEST_F(MovieDecoderTest, SoundAtARateNoSoundHasIsLeftOut) {
    MovieSpec spec;
    spec.audioRate = 2;
    spec.frames = 3;
    const std::string path = Write("m.mkv", spec);
    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(path.c_str(), true, 4096, &d), os::S_OK);
    d->Start();
    const Drained got = Drain(*d);
    EXPECT_EQ(got.frames.size(), 3u);
    EXPECT_TRUE(got.sound.empty());
    EXPECT_TRUE(d->AudioEnded());
}

// A raw stream that grows midway, past the size the open allows: the small
// pictures play, the large ones are never made (each would be queued at
// the small size's budget).
TEST_F(MovieDecoderTest, PicturesAboveTheLargestSizeAreRefusedMidway) {
    MovieSpec small;
    small.container = "m4v";
    small.audio = false;
    small.width = 32;
    small.height = 24;
    small.frames = 5;
    MovieSpec large = small;
    large.width = 320;
    large.height = 240;
    fixtures::Bytes bytes = fixtures::ReadFileBytes(Write("small.m4v", small));
    const fixtures::Bytes more = fixtures::ReadFileBytes(Write("large.m4v", large));
    bytes.insert(bytes.end(), more.begin(), more.end());
    const std::string path = dir_.File("grows.m4v");
    fixtures::WriteFileBytes(path, bytes);
    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(path.c_str(), false, 64, &d), os::S_OK);
    EXPECT_EQ(d->Info().width, 32u);
    d->Start();
    EXPECT_EQ(Drain(*d).frames.size(), 5u);
}

TEST_F(MovieDecoderTest, SeekStartsPicturesAndSoundAtThePosition) {
    const std::string path = Write("m.mkv", MovieSpec{});
    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(path.c_str(), true, 4096, &d), os::S_OK);
    d->Start();
    Picture p;
    (void)d->WaitPicture(0, 1000);
    ASSERT_TRUE(d->TakePicture(0, &p));
    ASSERT_EQ(d->Seek(1000000), os::S_OK);  // 1.0 s: frame 25, between key frames 24 and 36
    const Drained got = Drain(*d, 1000000);
    ASSERT_FALSE(got.frames.empty());
    EXPECT_EQ(got.frames.front().second, 25);
    EXPECT_EQ(got.frames.front().first, 1000000);
    EXPECT_EQ(got.frames.back().second, 49);
    const auto clicks = Clicks(got.sound);
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks.front(), 0);  // frame 25's click, exactly at the position
    EXPECT_EQ(clicks.size(), 25u);
}

// One decoder plays movie after movie: whatever the last one left (queued
// pictures and sound, a seek, the end, a failed open), the next decodes its
// own frames and clicks from its start.
TEST_F(MovieDecoderTest, AMovieReopenedOnAClosedDecoderPlaysOnlyItself) {
    MovieSpec first;
    first.frames = 30;
    MovieSpec second;
    second.codec = fixtures::MovieCodec::Ffv1;
    second.width = 64;
    second.height = 48;
    second.frames = 12;
    const std::string firstPath = Write("first.mkv", first);
    const std::string secondPath = Write("second.mkv", second);
    const std::string junk = dir_.File("junk.bin");
    fixtures::WriteFileBytes(junk, fixtures::Bytes(4096, 0x5A));
    // What is done with the first movie before the second is opened.
    const struct {
        const char* what;
        bool start, seek, drain, failedOpen;
    } cases[] = {
        {"never started", false, false, false, false},
        {"decoding, queues full", true, false, false, false},
        {"after a seek", true, true, false, false},
        {"played to its end", true, false, true, false},
        {"then a file that is no movie", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Decoder> d;
        ASSERT_EQ(Decoder::Open(firstPath.c_str(), true, 4096, &d), os::S_OK);
        if (c.start) {
            d->Start();
            ASSERT_TRUE(d->WaitReady(2000));
        }
        if (c.seek) {
            ASSERT_EQ(d->Seek(800000), os::S_OK);
        }
        if (c.drain) {
            ASSERT_EQ(Drain(*d).frames.size(), 30u);
        }
        if (c.failedOpen) {
            EXPECT_EQ(d->Reopen(junk.c_str(), true, 4096), os::HR_INVALID_DATA);
            EXPECT_EQ(d->Info().width, 0u);
            EXPECT_TRUE(d->VideoEnded());
            EXPECT_TRUE(d->AudioEnded());
            Picture p;
            EXPECT_FALSE(d->TakePicture(10000000, &p));
            d->Start();  // nothing to decode
        }
        ASSERT_EQ(d->Reopen(secondPath.c_str(), true, 4096), os::S_OK);
        EXPECT_EQ(d->Info().width, 64u);
        EXPECT_EQ(d->Info().height, 48u);
        d->Start();
        ExpectEveryFrameAndClick(Drain(*d), 12);
    }
}

// The resampler is kept from movie to movie: a movie whose sound is
// resampled plays after one resampled the same way exactly as it plays on a
// new decoder, nothing of the first movie's sound carried into it.
TEST_F(MovieDecoderTest, SoundResampledAfterAnotherMovieIsAsOnANewDecoder) {
    MovieSpec first;
    first.audioRate = 48000;
    first.frames = 30;
    MovieSpec second = first;
    second.codec = fixtures::MovieCodec::Ffv1;
    second.frames = 12;
    const std::string firstPath = Write("first.mkv", first);
    const std::string secondPath = Write("second.mkv", second);

    std::unique_ptr<Decoder> fresh;
    ASSERT_EQ(Decoder::Open(secondPath.c_str(), true, 4096, &fresh), os::S_OK);
    fresh->Start();
    const Drained expected = Drain(*fresh);
    ASSERT_FALSE(expected.sound.empty());

    std::unique_ptr<Decoder> d;
    ASSERT_EQ(Decoder::Open(firstPath.c_str(), true, 4096, &d), os::S_OK);
    d->Start();
    ASSERT_TRUE(d->WaitReady(2000));  // the first movie's sound is being resampled
    ASSERT_EQ(d->Reopen(secondPath.c_str(), true, 4096), os::S_OK);
    d->Start();
    const Drained got = Drain(*d);
    EXPECT_EQ(got.frames, expected.frames);
    EXPECT_TRUE(got.sound == expected.sound)
        << got.sound.size() << " samples against " << expected.sound.size();
}

// The decoding thread ends with its decoder whatever it is doing: decoding
// a movie whose queues are not full yet, waiting while they are, or
// waiting for a next movie after Close.
TEST_F(MovieDecoderTest, DestroyingTheDecoderEndsItsThread) {
    MovieSpec spec;
    spec.frames = 250;
    const std::string path = Write("long.mkv", spec);
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        std::unique_ptr<Decoder> d;
        ASSERT_EQ(Decoder::Open(path.c_str(), true, 4096, &d), os::S_OK);
        d->Start();
        if (state >= 1) {
            ASSERT_TRUE(d->WaitReady(2000));
        }
        if (state == 2)
            d->Close();
        d.reset();  // returns: the thread has ended
    }
}

}  // namespace

}  // namespace talvenia::movie
