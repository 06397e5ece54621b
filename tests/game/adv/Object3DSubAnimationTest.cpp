/*
 * Checks how CObject3DSubAnimation loads keyframe definitions and plays them back. A test lists
 * its keys as strings, Statements flattens them into definition statements, and Load writes these
 * to a temporary file and has the animation read it. The test parameter picks the binary or the
 * text form, so both must meet the same expectations. Loads within one test share a single
 * animation object, so a later load has to replace or drop what an earlier one left. At moves the
 * time and reads one value back.
 */
#include "game/adv/Object3DSubAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/DefFileWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"

namespace talvenia::AdvPart {

namespace {

using fixtures::DefStatement;
using fixtures::Id;
using fixtures::Num;

// A KeyFrame block: its time and the channel statements inside, each a
// keyword followed by its arguments ("n" numbers, the last an identifier).
struct Key {
    // Text, not a number, so that a case can hand over any time as written, "-10" included.
    std::string time;
    std::vector<std::vector<std::string>> channels;
};

// Flattens the keys in order: a KeyFrame head marked 1, one statement marked 0 for each channel,
// and a closing statement without tokens marked 2. A key with two channels gives four statements,
// an empty key just head and close.
std::vector<DefStatement> Statements(const std::vector<Key>& keys) {
    std::vector<DefStatement> out;
    for (const Key& key : keys) {
        out.push_back({{Id("KeyFrame"), Num(key.time)}, 1});
        for (const auto& words : key.channels) {
            DefStatement s{{Id(words[0])}, 0};
            // Stops before the last word, which is the interpolation and goes in as an identifier.
            // {"FogColor", "1", "2", "3", "none"} gives the numbers 1, 2 and 3.
            for (std::size_t i = 1; i + 1 < words.size(); ++i)
                s.tokens.push_back(Num(words[i]));
            s.tokens.push_back(Id(words.back()));
            out.push_back(s);
        }
        out.push_back({{}, 2});
    }
    return out;
}

class SubAnimationTest : public ::testing::TestWithParam<bool> {
protected:
    // Returns the loader's own result, so that a test can expect a refusal as well as a success.
    // The file name is the same for each call and the bytes are written anew.
    HRESULT Load(const std::vector<Key>& keys, bool loop = false) {
        const bool binary = GetParam();
        const auto statements = Statements(keys);
        fixtures::Bytes bytes;
        if (binary) {
            bytes = fixtures::WriteDefBinary(statements);
        } else {
            const std::string text = fixtures::WriteDefText(statements);
            bytes.assign(text.begin(), text.end());
        }
        const std::string path = dir_.File("anim");
        fixtures::WriteFileBytes(path, bytes);
        os::ScopedHandle h(os::CreateFile(path.c_str(), os::kAccessRead, os::kShareRead,
                                          os::FileDisposition::OpenExisting));
        // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(anim_.SetLoop(loop), S_OK);
        return anim_.LoadChecked(h.Get(), static_cast<std::uint32_t>(bytes.size()), binary);
    }
    // Seeks to an absolute time, so the samples of a test do not build on each other. The values
    // start at zero; value picks the component within the channel.
    float At(std::uint32_t ms, std::uint32_t channel, std::uint32_t value = 0) {
        anim_.Seek(ms);
        SubAnimValues v{};
        anim_.Evaluate(&v);
        return v[channel][value];
    }

    fixtures::TempDir dir_;
    fixtures::ReportCapture capture_;
    CObject3DSubAnimation anim_;
};

// A refusal must leave nothing behind, even where the first keys were good: length 0 and neither
// of the two channels that most cases use.
TEST_P(SubAnimationTest, RefusesDamagedFilesAndStaysUnloaded) {
    const struct {
        const char* what;
        std::vector<Key> keys;
        HRESULT expected;
    } cases[] = {
        {"a time given twice",
         {{"0", {{"CamFov", "100", "none"}}},
          {"100", {{"CamFov", "200", "none"}}},
          {"100", {{"CamFov", "300", "none"}}}},
         HR_DAMAGED_DATA},
        {"a time going back",
         {{"0", {{"CamFov", "100", "none"}}},
          {"100", {{"CamFov", "200", "none"}}},
          {"50", {{"CamFov", "300", "none"}}}},
         HR_DAMAGED_DATA},
        {"a negative time", {{"-10", {{"CamFov", "100", "none"}}}}, HR_DAMAGED_DATA},
        {"an empty block", {{"0", {{"CamFov", "100", "none"}}}, {"100", {}}}, HR_DAMAGED_DATA},
        {"a colour of 256", {{"0", {{"FogColor", "10", "256", "10", "none"}}}}, HR_DAMAGED_DATA},
        {"a far plane before the near one",
         {{"0", {{"CamRange", "100", "50", "none"}}}},
         HR_DAMAGED_DATA},
        {"an unknown interpolation", {{"0", {{"BloomBlur", "2", "cubic"}}}}, HR_DAMAGED_DATA},
        {"a segment over 32767 ms",
         {{"0", {{"BloomBlur", "2", "none"}}}, {"40000", {{"BloomBlur", "4", "none"}}}},
         E_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.keys), c.expected);
        EXPECT_EQ(anim_.GetLength(), 0);
        EXPECT_FALSE(anim_.HasChannel(kAnimCamFov));
        EXPECT_FALSE(anim_.HasChannel(kAnimBloomBlur));
    }
}

// With none, the key at 100 ms does not show its 20 at 100; the samples stay at 10 up to 199 and
// jump to 30 at the last key. Linear gives 15 halfway from 10 to 20.
TEST_P(SubAnimationTest, NoneShowsAKeyOneSegmentLateAndLinearBlends) {
    for (const char* mode : {"none", "linear"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Load({{"0", {{"BloomPower", "10", mode}}},
                        {"100", {{"BloomPower", "20", mode}}},
                        {"200", {{"BloomPower", "30", mode}}}}),
                  S_OK);
        EXPECT_EQ(anim_.GetLength(), 200);
        // The conversion to std::string compares the text; two char pointers would compare
        // addresses.
        if (mode == std::string("none")) {
            for (std::uint32_t ms : {0u, 50u, 100u, 150u, 199u})
                EXPECT_EQ(At(ms, kAnimBloomPower), 10) << ms;
            EXPECT_EQ(At(200, kAnimBloomPower), 30);
            EXPECT_EQ(At(500, kAnimBloomPower), 30);
        } else {
            EXPECT_FLOAT_EQ(At(50, kAnimBloomPower), 15);
            EXPECT_FLOAT_EQ(At(150, kAnimBloomPower), 25);
        }
    }
}

// A channel's keys need not be in every block. CamFov has none at 2500, so it blends from 2000 to
// 3000, and halfway between 45 and 90 it reads 67.5.
TEST_P(SubAnimationTest, ChannelsHoldTheirFirstAndLastKeysAndFovIsInHundredths) {
    ASSERT_EQ(Load({{"2000", {{"CamFov", "4500", "linear"}, {"FogColor", "1", "2", "3", "none"}}},
                    {"2500", {{"CamPosition", "10", "-20", "30", "spline"}}},
                    {"3000", {{"CamFov", "9000", "linear"}}}}),
              S_OK);
    EXPECT_EQ(anim_.GetLength(), 3000);
    EXPECT_FLOAT_EQ(At(0, kAnimCamFov), 45) << "the first key holds from 0";
    EXPECT_FLOAT_EQ(At(1999, kAnimCamFov), 45);
    EXPECT_FLOAT_EQ(At(2500, kAnimCamFov), 67.5f);
    EXPECT_FLOAT_EQ(At(3000, kAnimCamFov), 90);
    for (std::uint32_t ms : {0u, 1000u, 2999u})
        EXPECT_FLOAT_EQ(At(ms, kAnimCamPosition, 1), -20) << "one key: constant";
    EXPECT_TRUE(anim_.HasChannel(kAnimCamPosition));
    EXPECT_FALSE(anim_.HasChannel(kAnimBgColor));
    EXPECT_FALSE(anim_.HasChannel(kAnimChannelCount)) << "reported, not read";
}

// 150 ms lies between the last two keys, and 50 more reach the end at 200. The looping run goes to
// 250, where an animation that held its last key would show 100.
TEST_P(SubAnimationTest, OnlyANonLoopingAnimationFinishes) {
    const std::vector<Key> keys = {{"0", {{"BloomShade", "0", "linear"}}},
                                   {"100", {{"BloomShade", "50", "linear"}}},
                                   {"200", {{"BloomShade", "100", "linear"}}}};
    ASSERT_EQ(Load(keys), S_OK);
    anim_.Advance(150);
    EXPECT_FALSE(anim_.IsFinished()) << "the last key is in view, not yet reached";
    anim_.Advance(50);
    EXPECT_TRUE(anim_.IsFinished());
    ASSERT_EQ(Load(keys, true), S_OK);
    anim_.Advance(150);
    EXPECT_FALSE(anim_.IsFinished());
    anim_.Advance(100);
    EXPECT_FALSE(anim_.IsFinished());
    SubAnimValues v{};
    anim_.Evaluate(&v);
    EXPECT_LT(v[kAnimBloomShade][0], 50) << "started again after its last key";
}

// One key loads without error but spans no time, so the animation counts as finished before any
// Advance.
TEST_P(SubAnimationTest, ASingleKeyFrameIsNoAnimation) {
    ASSERT_EQ(Load({{"0", {{"BloomBlur", "3", "none"}}}}), S_OK);
    EXPECT_EQ(anim_.GetLength(), 0);
    EXPECT_TRUE(anim_.IsFinished());
}

INSTANTIATE_TEST_SUITE_P(Forms, SubAnimationTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

}  // namespace

}  // namespace talvenia::AdvPart
