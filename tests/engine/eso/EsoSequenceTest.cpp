/*
 * Runs sequences of several tracks on one player and checks which objects are shown at the joints
 * between them. AddTrack reads a track from a written file and appends it to the player; the
 * entries that drive the tracks are then set by hand, and BeginSequence starts the whole once both
 * lists are complete. Entry times are in frames, while track lengths are in seconds at thirty
 * frames each.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "EsoSupport.h"
#include "engine/eso/EsoPlay.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "lib/archive/ArchiveMember.h"

namespace talvenia::engine {

namespace {

using fixtures::Cmd;
using fixtures::Comp;
using fixtures::ObjectCmd;

class EsoSequenceTest : public ::testing::Test {
protected:
    void SetUp() override { play.Setup(); }
    const fixtures::ScopedReset reset_{ResetEsoState};
    // A track of one shown 3D object moved to (x, 0) over its first frames.
    void AddTrack(float seconds, int startFrame, float x) {
        fixtures::EsoObjectPayload solid;
        solid.kind = 2;
        fixtures::EsoFileRecord f;
        // The move and the visibility command both last 0.1 second, which is 3 frames. The target
        // is x + 400 because positions count from the left edge and the centre lies at 400, so x =
        // 30 is stored as 430 and read back as 30.
        f.compositions.push_back(Comp(
            "main",
            {ObjectCmd(1, solid), Cmd(1, 0, 3, 0.1f, fixtures::EsoKeys({0, 300}, {x + 400, 300})),
             Cmd(1, 0, 57, 0.1f, fixtures::EsoVisibility(true))},
            seconds));
        EsoTrack track;
        ASSERT_EQ(fixtures::ReadEsoBytes(dir, fixtures::EsoFileBytes(f), &track, "main"),
                  ESO_READERR_NONE);
        track.startFrame = startFrame;
        track.baseScale = {1, 1, 1};
        play.Tracks().push_back(std::move(track));
    }
    // The kinds used below are 4 for a stretch of play, 10 to loop a track, 11 to keep its last
    // picture and 14 for a step.
    static EsoSequenceEntry Entry(int kind, int start, int length = 0, int track = 0) {
        EsoSequenceEntry e;
        e.kind = kind;
        e.start = start;
        e.length = length;
        e.track = track;
        return e;
    }
    CTest3DObject* Object(int track) { return EsoObjectPool().At(play.ObjectAt(track, 0, 1)); }

    fixtures::TempDir dir;
    CTestESOPlay play;
};

TEST_F(EsoSequenceTest, JumpingToAStepRestoresItsTracksObjects) {
    // Track 2 starts at frame 50, ten frames before the step at 60. Its 3 frames of movement are
    // over by then, so the jump has to make up for the skipped frames for x to be 30.
    AddTrack(1, 0, 10);
    AddTrack(1, 30, 20);
    AddTrack(1, 50, 30);
    play.Entries() = {Entry(4, 0, 30), Entry(14, 30), Entry(4, 30, 30), Entry(14, 60),
                      Entry(4, 50, 30)};
    play.BeginSequence();
    play.JumpToStep(2);
    EXPECT_EQ(play.Frame(), 60);
    play.Update();
    EXPECT_EQ(play.StepCounter(), 2);
    ASSERT_NE(Object(2), nullptr);
    EXPECT_TRUE(Object(2)->shown);
    EXPECT_FLOAT_EQ(Object(2)->transform.GetPosition().x, 30);
    EXPECT_EQ(Object(0), nullptr);  // earlier steps' tracks are done
    EXPECT_TRUE(play.TrackPlay(0).done);
}

TEST_F(EsoSequenceTest, EarlyTracksHideAtTheirEndUnlessKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        // AddTrack appends, so the tracks of the pass before must be gone for the indexes 0 and 1
        // to mean the new ones.
        play.Stop();
        play.Reset();
        AddTrack(0.5f, 0, 0);
        AddTrack(2, 0, 0);
        play.Entries() = {Entry(4, 0, 15), Entry(4, 0, 60)};
        if (keep)
            play.Entries().push_back(Entry(11, 0, 60, 0));
        play.BeginSequence();
        for (int f = 0; f < 15; ++f)
            play.Update();
        EXPECT_TRUE(Object(0)->shown);
        play.Update();  // frame 15: track 0's end
        EXPECT_EQ(Object(0)->shown, keep);
        EXPECT_TRUE(Object(1)->shown);
        EXPECT_FALSE(play.IsFinished());
    }
}

// Track 0 loops through its 15 frames and would never end, so only track 1, which ends at frame
// 30, decides when the play is finished.
TEST_F(EsoSequenceTest, ALoopingTrackDoesNotHoldThePlayOpen) {
    AddTrack(0.5f, 0, 0);
    AddTrack(1, 0, 0);
    play.Entries() = {Entry(4, 0, 60), Entry(10, 0, 60, 0), Entry(4, 0, 30)};
    play.BeginSequence();
    for (int f = 0; f < 30; ++f)
        play.Update();
    EXPECT_FALSE(play.IsFinished());
    EXPECT_TRUE(play.TrackPlay(0).looping);
    play.Update();  // frame 30: track 1 ends
    EXPECT_TRUE(play.IsFinished());
}

}  // namespace

}  // namespace talvenia::engine
