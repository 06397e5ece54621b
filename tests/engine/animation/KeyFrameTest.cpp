/*
 * Checks key frame playback and a blink timer through their public calls, using frames whose value
 * is their own index, so an evaluated value names the key that was picked. A list of lengths
 * becomes a source array, the sequence turns it into frame times, and a sequencer bound to that
 * sequence is advanced and read. The calls build on each other: allocate slots, bind a sequence,
 * start, then advance and evaluate. Elapsed time, wrap count and end flag live in the sequencer
 * and carry over from one step of a test to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/animation/BlinkTimer.h"
#include "engine/animation/KeyFrame.h"
#include "fixtures/ReportCapture.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

// Frames whose value is their own number.
struct Frames {
    // Sized once in the constructor, because each source holds a pointer into this vector. Growing
    // it later would move the values and leave those pointers dangling, and a copied Frames would
    // still point into the original.
    std::vector<std::int32_t> values;
    std::vector<SKeyFrameSource> sources;
    explicit Frames(const std::vector<std::int32_t>& lengths) : values(lengths.size()) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            values[i] = static_cast<std::int32_t>(i);
            sources.push_back({lengths[i], 0x12345u + static_cast<std::uint32_t>(i), &values[i]});
        }
    }
    bool Build(CKeyFrameSequence& s, std::uint32_t options) {
        return s.SetFrames(static_cast<std::uint32_t>(sources.size()), sources.data(), options);
    }
};

struct Player {
    // Declared before the sequencer, which is handed its address. Members are destroyed in reverse
    // order, so the sequence outlives the sequencer. The constructor uses EXPECT, since ASSERT
    // needs a function that can return early with no value.
    CKeyFrameSequence sequence;
    CKeyFrameSequencer sequencer;
    Player(Frames& frames, std::uint32_t options, std::uint32_t slots = 1) {
        EXPECT_TRUE(frames.Build(sequence, options));
        EXPECT_TRUE(sequencer.Allocate(slots, sizeof(std::int32_t)));
        EXPECT_TRUE(sequencer.SetSequence(0, &sequence));
        EXPECT_TRUE(sequencer.Start(0));
    }
    std::int32_t Value() {
        // No frame holds -1, so a call that writes nothing cannot pass for a real key.
        std::int32_t v = -1;
        EXPECT_TRUE(sequencer.Evaluate(&v, nullptr, nullptr));
        return v;
    }
    std::uint32_t CurrentIndex() {
        SKeyFrame keys[4];
        EXPECT_TRUE(sequencer.GetKeys(keys, nullptr));
        // Element 1 of the four keys is the current one, the key the running segment starts from.
        return keys[1].index;
    }
};

// With positions, frame 0 keeps a length of its own and is not compared with frame 1: {1000, 100,
// 100} passes frame 1 and fails at frame 2, whose length would be 100 - 100 = 0. The longest
// accepted length is 0x7fff.
TEST(KeyFrameSequenceTest, LengthBoundsAreReportedWithTheFailingFrame) {
    struct Case {
        std::vector<std::int32_t> lengths;
        std::uint32_t options;
        bool accepted;
        const char* message;
    } cases[] = {
        {{100, 0x7fff}, 0, true, nullptr},
        {{100, 0x8000}, 0, false, "フレーム 1 の長さが上限を超えています。"},
        {{0, 10}, 0, false, "フレーム 0 の長さが 0 以下です。"},
        {{0, 10}, kKeyFrameFrame0MayBeEmpty, true, nullptr},
        {{10, 0}, 0, false, "フレーム 1 の長さが 0 以下です。"},
        {{10, 10, -1}, 0, false, "フレーム 2 の長さが 0 以下です。"},
        {{1000, 100, 100}, kKeyFramePositions, false, "フレーム 2 の長さが前のフレーム以下です。"},
        {{1000, 100, 100 + 0x8000},
         kKeyFramePositions,
         false,
         "フレーム 2 の長さが上限を超えています。"},
        {{1000, 100, 100 + 0x7fff}, kKeyFramePositions, true, nullptr},
    };
    for (const Case& c : cases) {
        fixtures::ReportCapture capture;
        Frames frames(c.lengths);
        CKeyFrameSequence s;
        // Puts two frames in first, so that a refused build of three frames shows up as a changed
        // count if it stores anything.
        ASSERT_TRUE(Frames({5, 5}).Build(s, 0));
        EXPECT_EQ(frames.Build(s, c.options), c.accepted) << c.lengths.back();
        if (c.message != nullptr) {
            // The expected texts are UTF-8 literals while the captured report is matched as CP932,
            // hence the conversion.
            EXPECT_TRUE(capture.Contains(text::Utf8ToCp932(c.message))) << c.message;
            EXPECT_EQ(s.GetFrameCount(), 2u);  // refused: unchanged
        }
    }
    CKeyFrameSequence s;
    EXPECT_FALSE(s.SetFrames(0, nullptr, 0));
}

TEST(KeyFrameSequenceTest, TimesFromLengthsPositionsAndLeavingLengths) {
    Frames frames({50, 100, 200});
    CKeyFrameSequence s;
    ASSERT_TRUE(frames.Build(s, kKeyFrameLoop | 0x80));
    EXPECT_EQ(s.GetFlags(), kKeyFrameLoop);  // only the stored options are kept
    // Frame 0 sits at time 0 and its own length of 50 is not counted: frame 1 is at 100, frame 2
    // at 100 + 200 = 300.
    EXPECT_EQ(s.GetFrame(2).time, 300);
    EXPECT_EQ(s.GetTotalLength(), 300);
    EXPECT_EQ(s.GetFrame(1).user, 0x12346u);
    Frames positions({50, 100, 250});
    ASSERT_TRUE(positions.Build(s, kKeyFramePositions));
    // Positions become differences: 250 - 100 = 150, and the last position is the total length.
    EXPECT_EQ(s.GetFrame(2).length, 150);
    EXPECT_EQ(s.GetTotalLength(), 250);
    ASSERT_TRUE(frames.Build(s, kKeyFrameLeavingLengths));
    // Here each source length belongs to the segment leaving its frame, so it moves on by one:
    // frame 1 gets 50 from frame 0, and frame 2 gets 100 from frame 1.
    EXPECT_EQ(s.GetFrame(1).length, 50);
    EXPECT_EQ(s.GetFrame(2).length, 100);
    s.Clear();
    EXPECT_EQ(s.GetFrameCount(), 0u);
    EXPECT_EQ(s.GetTotalLength(), 0);
}

TEST(KeyFrameSequencerTest, OnceWithTwoFramesEndsExactlyAtFrameOneAndStays) {
    Frames frames({100, 100});
    Player p(frames, kKeyFrameOnce);
    ASSERT_TRUE(p.sequencer.Advance(99));
    EXPECT_FALSE(p.sequencer.IsAtEnd());
    EXPECT_EQ(p.Value(), 1);  // past the middle: the default picks the next key
    ASSERT_TRUE(p.sequencer.Advance(1));
    EXPECT_TRUE(p.sequencer.IsAtEnd());
    EXPECT_EQ(p.Value(), 1);
    ASSERT_TRUE(p.sequencer.Advance(1000));
    EXPECT_TRUE(p.sequencer.IsAtEnd());
    EXPECT_EQ(p.Value(), 1);
    // The total goes on counting after the end: 99 + 1 + 1000.
    EXPECT_EQ(p.sequencer.GetTotalElapsed(), 1100);
}

TEST(KeyFrameSequencerTest, OnceWithThreeFramesOnOneSlotEndsOnReachingFrameOne) {
    Frames frames({100, 100, 100});
    Player p(frames, kKeyFrameOnce);
    ASSERT_TRUE(p.sequencer.Advance(100));
    EXPECT_EQ(p.CurrentIndex(), 1u);
    EXPECT_TRUE(p.sequencer.IsAtEnd());
    // The same frames on two allocated slots, with slot 1 left unbound, end at frame 2 (time 200)
    // instead of at frame 1 (time 100).
    Player two(frames, kKeyFrameOnce, 2);
    ASSERT_TRUE(two.sequencer.Advance(100));
    EXPECT_FALSE(two.sequencer.IsAtEnd());
    ASSERT_TRUE(two.sequencer.Advance(100));
    EXPECT_TRUE(two.sequencer.IsAtEnd());
    EXPECT_EQ(two.Value(), 2);
}

TEST(KeyFrameSequencerTest, RepeatJumpsFromTheLastFrameToFrameZero) {
    Frames frames({100, 100, 100});
    Player p(frames, kKeyFrameRepeat);
    ASSERT_TRUE(p.sequencer.Advance(150));
    EXPECT_TRUE(p.sequencer.IsAtEnd());  // the segment into the last frame plays
    // 150 + 60 = 210 passes the last frame at 200. Playback jumps straight to frame 0 and keeps
    // the remaining 10 as its current time.
    ASSERT_TRUE(p.sequencer.Advance(60));
    EXPECT_EQ(p.CurrentIndex(), 0u);
    EXPECT_EQ(p.sequencer.GetWrapCount(), 1u);
    EXPECT_FALSE(p.sequencer.IsAtEnd());
    EXPECT_EQ(p.sequencer.GetCurrentTime(), 10);
    EXPECT_TRUE(p.sequencer.HasRepeatingSequence());
}

TEST(KeyFrameSequencerTest, LoopPlaysBackIntoFrameZeroForFrameZerosLength) {
    Frames frames({40, 100});
    Player p(frames, kKeyFrameLoop);
    // Frame 0 to frame 1 takes frame 1's length of 100, and the way back takes frame 0's length of
    // 40, so one round is 140.
    ASSERT_TRUE(p.sequencer.Advance(100));
    EXPECT_EQ(p.CurrentIndex(), 1u);
    ASSERT_TRUE(p.sequencer.Advance(39));
    EXPECT_EQ(p.CurrentIndex(), 1u);
    ASSERT_TRUE(p.sequencer.Advance(1));
    EXPECT_EQ(p.CurrentIndex(), 0u);
    EXPECT_EQ(p.sequencer.GetWrapCount(), 1u);
    // One call crosses four segments and goes 20 into the fifth.
    ASSERT_TRUE(p.sequencer.Advance(100 + 40 + 100 + 40 + 20));
    EXPECT_EQ(p.CurrentIndex(), 0u);
    // 300 is two rounds of 140 plus 20, which adds two wraps to the one already counted.
    EXPECT_EQ(p.sequencer.GetWrapCount(), 3u);
    EXPECT_EQ(p.sequencer.GetCurrentTime(), 20);
}

TEST(KeyFrameSequencerTest, TimesAddUpWithoutWrapping) {
    Frames frames({0x7fff, 0x7fff});
    Player p(frames, kKeyFrameOnce);
    for (int i = 0; i < 3; ++i) {
        // The total is held at INT32_MAX instead of overflowing, and the current time stays at or
        // past the last frame but below twice its time, so further steps have room to add to it.
        ASSERT_TRUE(p.sequencer.Advance(INT32_MAX));
        EXPECT_EQ(p.sequencer.GetTotalElapsed(), INT32_MAX) << i;
        EXPECT_GE(p.sequencer.GetCurrentTime(), 0x7fff) << i << ": at the last frame";
        EXPECT_LT(p.sequencer.GetCurrentTime(), 2 * 0x7fff) << i;
        EXPECT_EQ(p.Value(), 1) << i;
    }
}

TEST(KeyFrameSequencerTest, ASegmentWithoutLengthEndsPlaybackInsteadOfSpinning) {
    Frames frames({0, 100});
    Player p(frames, kKeyFrameLoop | kKeyFrameFrame0MayBeEmpty);
    ASSERT_TRUE(p.sequencer.Advance(100));  // reaches frame 1; next is frame 0 of length 0
    // The way back to frame 0 has length 0, so a loop consuming time segment by segment would make
    // no progress. The call still succeeds, but playback ends and the fraction reads 0, with no
    // division by the empty length.
    ASSERT_TRUE(p.sequencer.Advance(10));
    EXPECT_TRUE(p.sequencer.IsAtEnd());
    std::int32_t fraction = -1;
    ASSERT_TRUE(p.sequencer.GetKeys(nullptr, &fraction));
    EXPECT_EQ(fraction, 0);
}

TEST(KeyFrameSequencerTest, DefaultInterpolatorSwitchesAtHalfAndUserWordsAreCut) {
    Frames shortFrames({100, 200});
    Player p(shortFrames, kKeyFrameOnce);
    SKeyFrame keys[4];
    std::int32_t fraction = 0;
    std::int32_t v = -1;
    ASSERT_TRUE(p.sequencer.Advance(99));
    ASSERT_TRUE(p.sequencer.Evaluate(&v, keys, &fraction));
    // The fraction is 16.16 fixed point over frame 1's length of 200: 99 * 65536 / 200 = 32440,
    // just under the 0x8000 at which the value switches to the next key. Time 100 gives exactly
    // 0x8000.
    EXPECT_EQ(fraction, 99 * 65536 / 200);
    EXPECT_EQ(v, 0);
    // Keys carry the low 16 bits of the user word, 0x12345 becoming 0x2345, while the sequence
    // itself keeps the whole word.
    EXPECT_EQ(keys[1].user, 0x2345u);
    ASSERT_TRUE(p.sequencer.Advance(1));
    ASSERT_TRUE(p.sequencer.Evaluate(&v, keys, &fraction));
    EXPECT_EQ(fraction, 0x8000);
    EXPECT_EQ(v, 1);
}

TEST(KeyFrameSequencerTest, RefusalsAndErrors) {
    fixtures::ReportCapture capture;
    CKeyFrameSequencer q;
    EXPECT_FALSE(q.Allocate(0, 4));
    EXPECT_FALSE(q.Allocate(0x10000000u, 4));
    ASSERT_TRUE(q.Allocate(2, 4));
    std::int32_t v = 0;
    EXPECT_FALSE(q.Evaluate(&v, nullptr, nullptr));
    EXPECT_TRUE(capture.Contains("error"));
    EXPECT_FALSE(q.Start(0));  // nothing bound
    EXPECT_FALSE(q.Advance(10));
    Frames frames({10, 10});
    CKeyFrameSequence guarded, leaving, empty;
    ASSERT_TRUE(frames.Build(guarded, kKeyFrameFrame1MayBeEmpty));
    ASSERT_TRUE(frames.Build(leaving, kKeyFrameLeavingLengths));
    // Both sequences build without error, so their options are refused at binding time. Slot 2
    // fails even for null, as two slots give indices 0 and 1.
    EXPECT_FALSE(q.SetSequence(0, &guarded));
    EXPECT_FALSE(q.SetSequence(0, &leaving));
    EXPECT_FALSE(q.SetSequence(0, &empty));
    EXPECT_FALSE(q.SetSequence(2, nullptr));
    CKeyFrameSequence once;
    ASSERT_TRUE(frames.Build(once, 0));
    ASSERT_TRUE(q.SetSequence(1, &once));
    EXPECT_EQ(q.GetSequence(1, true), &once);
    EXPECT_EQ(q.GetSequence(7, false), nullptr);
    EXPECT_FALSE(q.HasRepeatingSequence());
    ASSERT_TRUE(q.StartAt(1, 15));
    EXPECT_EQ(q.GetSequence(CKeyFrameSequencer::kCurrentSlot, true), &once);
    // The start time of 15 is kept although frame 1 is at 10.
    EXPECT_EQ(q.GetCurrentTime(), 15);
    // Replacing the sequence in use stops playback.
    ASSERT_TRUE(q.SetSequence(1, nullptr));
    EXPECT_EQ(q.GetFlags() & CKeyFrameSequencer::kStarted, 0u);
}

TEST(BlinkTimerTest, FiftyFiftySixGivesElevenPhasesLitOnOddOnes) {
    CBlinkTimer t;
    EXPECT_FALSE(t.Set(50, 50, 0));
    ASSERT_TRUE(t.Set(50, 50, 6));
    std::vector<bool> lit;
    int ended = 0;
    std::uint32_t r = 0;
    // Eleven phases of 50 need 55 steps of 10. The bound of 200 ends the loop should the timer
    // fail to finish.
    for (int step = 0; step < 200 && (r & CBlinkTimer::kDone) == 0; ++step) {
        r = t.Step(10);
        if ((r & CBlinkTimer::kPhaseEnded) != 0) {
            ++ended;
            lit.push_back((r & CBlinkTimer::kOdd) != 0);
        }
    }
    EXPECT_EQ(ended, 11);
    ASSERT_EQ(lit.size(), 11u);
    for (std::size_t i = 0; i < lit.size(); ++i)
        EXPECT_EQ(lit[i], i % 2 == 1) << i;  // phases left after each end: 10, 9, ...
    EXPECT_EQ(t.Step(10), CBlinkTimer::kDone);
    // A long step ends one phase only.
    ASSERT_TRUE(t.Set(50, 50, 2));
    // Compares the whole result, so neither the odd bit nor the done bit may be set, although 500
    // would span ten phases of 50.
    EXPECT_EQ(t.Step(500), CBlinkTimer::kPhaseEnded);
    t.Stop();
    EXPECT_EQ(t.Step(1), CBlinkTimer::kDone);
}

}  // namespace

}  // namespace talvenia::engine
