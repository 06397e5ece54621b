/*
 * Checks the credits data and then runs the credits part frame by frame on a hand-driven clock.
 * Starting a variant leaves a root task pending, the next frames put it on top of the story's
 * root, and its child task holds the rolling credits. The tests reach that child through
 * Credits(), set the elapsed time with RunTo and feed input through a fake host. Sound and frame
 * time calls end in one static record that SetUp empties. When the credits end, the music and
 * picture fade and the story's root comes back.
 */
#include "game/staffroll/StaffRole.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "../../engine/scenario/FakeInputHost.h"
#include "../../engine/screens/ScreenFixture.h"
#include "engine/scenario/SkipState.h"
#include "fixtures/ExtrasArt.h"
#include "game/staffroll/StaffResources.h"
#include "game/staffroll/StaffRoleWork.h"
#include "game/title/TitlePart.h"
#include "game/title/TitlePartWork.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::game {

namespace {

using engine::screentest::Now;
namespace cmd = engine::input_cmd;

using Input = engine::scenariotest::FakeInputHost;

// What the stub sound and frame time hooks leave behind. The hooks are plain function pointers
// without a user argument, so the record sits in a static behind Rec().
struct Music {
    std::set<std::int32_t> playing;
    // One entry per call in the order operation, number, loop, milliseconds, so {0, 0, false,
    // 2000} is a stop that fades for two seconds.
    std::vector<std::tuple<std::int32_t, std::int32_t, bool, std::uint32_t>> calls;
    std::uint32_t frameTimeOverride = 0;
};
Music& Rec() {
    static Music m;
    return m;
}
HRESULT Bgm(std::int32_t op, std::int32_t n, bool loop, std::uint32_t ms, std::int32_t) {
    Rec().calls.emplace_back(op, n, loop, ms);
    // Operation 1 starts a track and operation 0 stops them all, whatever number is passed. Other
    // operations are recorded without changing what plays.
    if (op == 1)
        Rec().playing.insert(n);
    else if (op == 0)
        Rec().playing.clear();
    return S_OK;
}
bool Playing(std::int32_t n) {
    // Number 0 asks whether anything plays at all; another number asks for that one track.
    return n == 0 ? !Rec().playing.empty() : Rec().playing.count(n) != 0;
}
bool StopAll(std::int32_t, std::uint32_t) {
    return true;
}
bool Se(std::int32_t) {
    return true;
}
bool Pending() {
    return true;
}
// The entries are matched by position. The table has static storage because SetTitleSound receives
// its address and the part calls through it later.
constexpr STitleSound kSound{&StopAll, &Bgm, &Playing, &Se, &Pending};
void SetOverride(std::uint32_t ms) {
    Rec().frameTimeOverride = ms;
}

class StaffRollTest : public engine::screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Built once per process and reused, since every test of this class writes the same
        // container into its own folder.
        static const fixtures::Bytes art = fixtures::StaffRoleContainer();
        WriteMember("gd", "StaffRole.4ag", art);
        ASSERT_EQ(worker_.Start(nullptr, 0), lib::WorkerResult::Done);
        lib::SetAppWorker(&worker_);
        engine::SetSkipStateHost(&input_);
        Rec() = Music{};
        SetTitleSound(&kSound);
        SetStaffRoleHost({&SetOverride});
        SetStaffRoleClock(&engine::screentest::TestClock);
        StoryRoot();
    }
    void TearDown() override {
        // The tasks go first, while the clock, sound and worker they may use are still installed.
        // The worker is unregistered before it stops, so nothing can reach it through the global
        // pointer afterwards.
        tasks_->controller.Clear();
        SetStaffRoleClock(nullptr);
        SetStaffRoleHost({});
        ResetTitleState();
        engine::SetSkipStateHost(nullptr);
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        ScreenFixture::TearDown();
    }
    // A fresh controller with an idle root.
    void Restart() {
        // Destroys the controller together with its tasks, so references to the credits and saved
        // task pointers are invalid from here on. Input, worker and the call record carry over.
        tasks_.reset();
        tasks_.emplace();
        StoryRoot();
    }
    // The root stands for the story's, which draws once it is back on top.
    void StoryRoot() { Root()->SetDrawFunc(&NullDraw, nullptr); }
    CTaskInfo* Root() { return tasks_->controller.GetRootTask(); }
    CTWork_StaffRoleInter* Part() {
        return dynamic_cast<CTWork_StaffRoleInter*>(Root()->GetWork());
    }
    CTWork_StaffRole* Credits() {
        // Looks the work up anew on each call and returns null while the part is not on top or its
        // child has ended. Loops that run frames have to ask again instead of keeping the pointer.
        CTWork_StaffRoleInter* part = Part();
        if (!part || !part->child || !IsTaskAlive(part->child))
            return nullptr;
        return dynamic_cast<CTWork_StaffRole*>(part->child->GetWork());
    }
    // Starts a variant and runs until its credits roll.
    void Start(std::int32_t variant) {
        // This call only leaves the part pending; the frames that follow push it, load its
        // pictures and reach the roll. Three frames are the most allowed, so a start that takes
        // longer fails here.
        ASSERT_EQ(StaffRolePartStart(variant), S_OK);
        for (int i = 0; i < 3 && !(Credits() && Credits()->state == CTWork_StaffRole::kRoll); ++i)
            ASSERT_TRUE(Frame(16));
        ASSERT_NE(Credits(), nullptr);
        ASSERT_EQ(Credits()->state, CTWork_StaffRole::kRoll);
    }
    // A frame with input; presses last one frame.
    bool Step(std::uint32_t ms, std::uint32_t pressed = 0) {
        // Only the newly pressed bits last a single frame. Tests set the held bits on input_
        // themselves and clear them again.
        input_.pressed = pressed;
        const bool go = Frame(ms);
        input_.pressed = 0;
        return go;
    }
    // One frame that brings the elapsed time to ms.
    void RunTo(std::uint32_t ms) {
        // The clock moves after a frame has run: the next frame sees it.
        const std::uint32_t pending = Now() - Credits()->lastTick;
        // Time can only be moved forward, so a test has to visit its times in ascending order.
        ASSERT_LE(Credits()->elapsed + pending, ms);
        // Moves the clock by what is left after the time already waiting. With 484 ms elapsed, 16
        // pending and a target of 1000, it adds 500, and the frame run with Step(0) then lands
        // exactly on 1000.
        Now() += ms - Credits()->elapsed - pending;
        ASSERT_TRUE(Step(0));
        ASSERT_EQ(Credits()->elapsed, ms);
    }
    std::uint32_t Pixel(const fixtures::Picture& p, std::uint32_t x, std::uint32_t y) {
        // Drops the top byte, so comparisons look at the colour and ignore alpha.
        return p.pixels[y * p.width + x] & 0xFFFFFF;
    }

    lib::CThreadWorker worker_;
    Input input_;
};

TEST(StaffResourcesTest, VariantsLinesAndTimelinesHaveTheirStatedShape) {
    const SStaffRoleLine* lines = GetStaffRoleLines();
    int advances[4] = {};  // 36, 72, 216, 360
    int spacers = 0, sum = 0;
    for (std::uint32_t i = 0; i < kStaffRoleLineCount; ++i) {
        const SStaffRoleLine& l = lines[i];
        sum += l.advance;
        // An advance outside the four known ones falls into the last slot but adds 0 there,
        // because the condition on the right is false. The counts add up to 286 + 24 + 1 + 1 = 312
        // lines.
        advances[l.advance == 36    ? 0
                 : l.advance == 72  ? 1
                 : l.advance == 216 ? 2
                                    : 3] +=
            l.advance == 360 || l.advance == 216 || l.advance == 72 || l.advance == 36;
        spacers += l.srcWidth <= 1 && l.srcHeight <= 1;
        EXPECT_GE(l.picture, 19);
        EXPECT_LE(l.picture, 25);
        EXPECT_TRUE(l.indent == 0 || l.indent == 23 || l.indent == 38);
    }
    // Agrees with the counts below: 286 * 36 + 24 * 72 + 216 + 360 = 12600.
    EXPECT_EQ(sum, 12600);
    EXPECT_EQ((std::vector<int>{advances, advances + 4}), (std::vector<int>{286, 24, 1, 1}));
    EXPECT_EQ(spacers, 79);
    const auto row = [](const SStaffRoleLine& l) {
        return std::vector<std::int32_t>{l.advance,  l.picture,   l.srcX,  l.srcY,
                                         l.srcWidth, l.srcHeight, l.indent};
    };
    EXPECT_EQ(row(lines[0]), (std::vector<std::int32_t>{72, 19, 0, 0, 354, 61, 0}));
    EXPECT_EQ(row(lines[2]), (std::vector<std::int32_t>{72, 20, 0, 1, 276, 66, 0}));
    EXPECT_EQ(row(lines[4]), (std::vector<std::int32_t>{36, 20, 0, 0, 1, 1, 0}));
    EXPECT_EQ(row(lines[310]), (std::vector<std::int32_t>{72, 20, 258, 269, 140, 66, 0}));
    EXPECT_EQ(row(lines[311]), (std::vector<std::int32_t>{36, 22, 0, 469, 256, 25, 0}));

    // variant, keys, running time, music, variant picture, time of the last key
    const std::int32_t table[8][6] = {
        {0, 24, 318000, 37, 0, 299000},  {1, 29, 180000, 68, 14, 179900},
        {2, 25, 325000, 72, 1, 324913},  {3, 25, 225000, 63, 17, 232400},
        {4, 25, 318000, 37, 16, 324913}, {5, 25, 201000, 64, 18, 201600},
        {7, 29, 326000, 36, 15, 326000}, {6, 0, 0, 0, 0, 0}};
    for (const auto& t : table) {
        SCOPED_TRACE(t[0]);
        const SStaffRoleVariant* v = GetStaffRoleVariant(t[0]);
        // Number 6 is a gap in the variants: 7 exists, yet 6 has no record, so a range check alone
        // would not be enough to validate a variant.
        if (t[0] == 6) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->keyCount, static_cast<std::uint32_t>(t[1]));
        EXPECT_EQ(v->runTime, static_cast<std::uint32_t>(t[2]));
        // The scroll end lies ten seconds before the running time, for variant 0 at 308000 of
        // 318000 ms.
        EXPECT_EQ(v->scrollEnd, t[2] - 10000);
        EXPECT_EQ(v->music, t[3]);
        EXPECT_EQ(GetStaffRoleVariantPicture(t[0]), t[4]);
        std::int32_t last = 0;
        // The sum leaves out key 0, so it is the moment at which the last key is reached. That can
        // lie past the running time, as with 324913 against 318000 for variant 4.
        for (std::uint32_t k = 1; k < v->keyCount; ++k)
            last += v->keys[k].duration;
        EXPECT_EQ(last, t[5]);
    }
    EXPECT_EQ(GetStaffRoleVariant(8), nullptr);
    EXPECT_EQ(GetStaffRoleVariantPicture(8), kStaffRoleNoPicture);
    // The pointers themselves are equal: variant 4 has no timeline of its own, so editing the keys
    // of variant 2 changes both.
    EXPECT_EQ(GetStaffRoleVariant(4)->keys, GetStaffRoleVariant(2)->keys);
}

TEST(StaffResourcesTest, TheEchoDarkensTowardsTheDrumsEnds) {
    // y, colour (0 for none)
    const std::pair<float, std::uint32_t> cases[] = {
        {600.0f, 0xFF000000u}, {300.0f, 0xFF643C28u}, {0.0f, 0xFF000000u}};
    for (const auto& [y, colour] : cases) {
        // Starts at a value that no case expects, so a call that returns true without writing the
        // colour would be noticed.
        std::uint32_t argb = 1;
        EXPECT_TRUE(StaffRoleEchoColour(y, &argb)) << y;
        EXPECT_EQ(argb, colour) << y;
    }
    std::uint32_t argb = 0;
    EXPECT_FALSE(StaffRoleEchoColour(-1.0f, &argb)) << "above the top edge";
    EXPECT_FALSE(StaffRoleEchoColour(601.0f, &argb)) << "below the bottom edge";
}

TEST_F(StaffRollTest, LayoutAndTimelineOfVariantZero) {
    Start(0);
    CTWork_StaffRole& w = *Credits();
    // The whole distance the credits move during the run; the last position check below uses it as
    // well.
    EXPECT_NEAR(w.travel, 13242.9967, 1e-4);
    EXPECT_EQ(w.startY, 642);
    EXPECT_EQ(w.places[0].y, 642.0f);
    EXPECT_EQ(w.places[0].x, 440.0f);
    EXPECT_EQ(w.current.pictureA, 0);
    EXPECT_EQ(w.current.alphaA, 0) << "picture 0 starts invisible";
    // elapsed ms, picture A, alpha A, picture B
    const std::int32_t checks[][4] = {{500, 0, 127, 27}, {1000, 0, 255, 27}, {8999, 0, 255, 27},
                                      {9000, 0, 255, 2}, {9500, 0, 127, 2},  {10000, 0, 0, 2},
                                      {37900, 3, 0, 2}};
    // Picture 0 fades in over the first 1000 ms, with 255 * 500 / 1000 cut to 127 at the middle,
    // and fades out from 9000 to 10000. Picture B changes from 27 to 2 at 9000, one millisecond
    // after the last check that still sees 27.
    for (const auto& c : checks) {
        RunTo(static_cast<std::uint32_t>(c[0]));
        ASSERT_EQ(w.elapsed, static_cast<std::uint32_t>(c[0]));
        EXPECT_EQ(w.current.pictureA, c[1]) << c[0];
        EXPECT_EQ(w.current.alphaA, c[2]) << c[0];
        EXPECT_EQ(w.current.pictureB, c[3]) << c[0];
    }
    // The position is linear in the full running time: 37900 / 318000 of the travel is about
    // 1578.3, which puts the first line near -936.3.
    EXPECT_NEAR(w.places[0].y, 642.0 - 37900.0 / 318000.0 * w.travel, 1e-3);
    EXPECT_EQ(Rec().calls.front(), (std::tuple{1, 37, false, 0u}));
    EXPECT_EQ(Rec().frameTimeOverride, 16u);
}

TEST_F(StaffRollTest, SkipRules) {
    struct Case {
        const char* what;
        // The bits held in the frame before, those held in the tested frame, and those newly
        // pressed in it. Keeping them apart lets a key that was already down when the credits
        // began be told from a fresh press.
        std::uint32_t heldBefore, held, pressed;
        bool skippable, ends;
    };
    const Case cases[] = {
        {"decide", 0, 0, cmd::kDecide, true, true},
        {"fast-forward held from before", cmd::kFastForward, cmd::kFastForward, 0, true, false},
        {"fast-forward newly pressed", 0, cmd::kFastForward, cmd::kFastForward, true, true},
        {"decide, not skippable", 0, 0, cmd::kDecide, false, false},
        {"left click with decide, not skippable", 0, cmd::kLeftClick | cmd::kDecide, 0, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(0);
        // The variant records are shared constant data, so the flag is changed in a copy. The
        // credits point at this local, and Restart drops them before the copy goes out of scope at
        // the end of the pass.
        SStaffRoleVariant copy = *Credits()->record;
        copy.skippable = c.skippable ? 1 : 0x100;  // only the low byte counts
        Credits()->record = &copy;
        input_.held = c.heldBefore;
        // One frame with the earlier keys makes them the previous state, against which the next
        // frame is judged. It must not end the credits by itself.
        ASSERT_TRUE(Step(16));
        EXPECT_EQ(Credits()->state, CTWork_StaffRole::kRoll);
        input_.held = c.held;
        ASSERT_TRUE(Step(16, c.pressed));
        EXPECT_EQ(Credits()->state,
                  c.ends ? CTWork_StaffRole::kFadeRequest : CTWork_StaffRole::kRoll);
        // The input host survives Restart, so held bits left here would leak into the next case.
        input_.held = 0;
        Restart();
    }
}

TEST_F(StaffRollTest, TheEndingFadesOutTheMusicAndResumesTheStory) {
    CTaskInfo* story = Root();
    Start(0);
    // The first part has already been pushed, so a second start is accepted and becomes the
    // pending one. While it waits, a third is turned away as busy.
    EXPECT_EQ(StaffRolePartStart(0), S_OK) << "nothing pending once the part is pushed";
    ASSERT_NE(GetPendingRootTask(), nullptr);
    EXPECT_EQ(StaffRolePartStart(0), HR_BUSY);
    Restart();  // drop both parts
    // Restart replaced the controller and its root, so the pointer taken at the top of the test no
    // longer refers to a living task.
    story = Root();

    Start(0);
    ASSERT_TRUE(Step(16, cmd::kDecide));
    // The decide frame only requests the fade. This one carries it out, sends the stop to the
    // music and enters the fade state.
    ASSERT_TRUE(Step(16));
    EXPECT_EQ(Rec().calls.back(), (std::tuple{0, 0, false, 2000u})) << "music fades with the cover";
    EXPECT_EQ(Credits()->state, CTWork_StaffRole::kFade);
    const float frozen = Credits()->places[0].y;
    int frames = 0;
    while (Credits() && Credits()->state == CTWork_StaffRole::kFade) {
        const std::uint32_t fade = Credits()->fade;
        ASSERT_TRUE(Step(16));
        ++frames;
        // The last fade frame may already have removed the credits, so they are looked up again
        // before their fields are read.
        if (Credits()) {
            EXPECT_EQ(Credits()->places[0].y, frozen) << "the credits stand still";
            EXPECT_GT(Credits()->fade, fade);
        }
    }
    EXPECT_EQ(frames, 125) << "2000 ms of 16 ms frames";
    // The part needs a few more frames to leave the stack before the story's root is on top again.
    for (int i = 0; i < 3 && Root() != story; ++i)
        ASSERT_TRUE(Step(16));
    EXPECT_EQ(Root(), story) << "the story's root resumes";
    EXPECT_EQ(Rec().frameTimeOverride, 0u);
    EXPECT_TRUE(tasks_->hooks.fatal.empty());
}

TEST_F(StaffRollTest, StoppedMusicIsNotTouchedAndVariantFourEndsBeforeItsLastKey) {
    Start(4);
    // Stands for a track that has run out by itself: the set is emptied directly, so no stop call
    // enters the record and the count taken next stays comparable.
    Rec().playing.clear();
    const std::size_t calls = Rec().calls.size();
    RunTo(317999);
    EXPECT_EQ(Credits()->state, CTWork_StaffRole::kRoll);
    RunTo(318000);
    EXPECT_EQ(Credits()->state, CTWork_StaffRole::kFadeRequest) << "318000 ms of 324913";
    // In this frame the credits would ask for the music to stop, as they do in the ending test.
    // With nothing playing, the number of calls must not grow.
    ASSERT_TRUE(Step(16));
    EXPECT_EQ(Rec().calls.size(), calls) << "no stop for music that has ended";
}

TEST_F(StaffRollTest, RefusalsOfTheCreditsWork) {
    CTWork_StaffRole work;
    CTaskInfo* node = tasks_->Add(Root(), "credits");
    EXPECT_EQ(work.Init(nullptr, 0), E_INVALIDARG);
    // Both kinds of unknown variant are refused: 6 is the gap between existing ones and 8 lies
    // past the last.
    EXPECT_EQ(work.Init(node, 6), E_INVALIDARG);
    EXPECT_EQ(work.Init(node, 8), E_INVALIDARG);
    EXPECT_EQ(work.SetState(5), E_INVALIDARG);
    // A slot still loading refuses another load.
    ASSERT_EQ(worker_.Pause(), lib::WorkerResult::Done);
    CSRImage image;
    ASSERT_EQ(image.Load("gd.arc", "StaffRole.4ag", 19), S_OK);
    EXPECT_EQ(image.Load("gd.arc", "StaffRole.4ag", 19), HR_OBJECT_ALREADY_EXISTS);
    // The worker has to run again before the wait below, since the load is still sitting in its
    // queue.
    ASSERT_EQ(worker_.Resume(), lib::WorkerResult::Done);
    EXPECT_EQ(image.WaitLoaded(), S_OK);
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.size.width, 354u);

    // An unknown variant ends the part as a fatal error.
    ASSERT_EQ(StaffRolePartStart(6), S_OK);
    // The start accepted variant 6 because it does not look at the number. The refusal comes when
    // the part runs its frames, and it reaches the controller as a single fatal error.
    ASSERT_TRUE(Step(16));
    (void)Step(16);
    EXPECT_EQ(tasks_->hooks.fatal, std::vector<HRESULT>{E_INVALIDARG});
}

TEST_F(StaffRollTest, ABackgroundShownForManyFramesNeverDisappears) {
    Start(0);
    RunTo(2000);
    // At 2000 ms picture 0 is at full alpha and stays so until 9000. The six frames that follow
    // cover just 96 ms, so the corner pixel has no reason to change.
    const std::uint32_t first = Pixel(Capture(), 5, 5);
    EXPECT_NE(first, 0u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Step(16));
        EXPECT_EQ(Pixel(Capture(), 5, 5), first) << i;
        EXPECT_TRUE(Credits()->pictures[19].HasVideoTexture()) << "the atlases stay";
    }
}

TEST_F(StaffRollTest, FramesMatchGoldens) {
    Start(0);
    // A frame of zero length draws the opening picture without moving the time.
    ASSERT_TRUE(Step(0));
    EXPECT_TRUE(fixtures::MatchesGolden("staffroll-v0-0ms", Capture()));
    RunTo(1000);
    EXPECT_TRUE(fixtures::MatchesGolden("staffroll-v0-1000ms", Capture()));
    RunTo(9500);
    EXPECT_TRUE(fixtures::MatchesGolden("staffroll-v0-9500ms", Capture()));
    ASSERT_TRUE(Step(16, cmd::kDecide));
    // One of these frames starts the fade and the other 62 advance it, to 62 * 16 = 992 of 2000
    // ms, close to the middle.
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(Step(16));
    EXPECT_TRUE(fixtures::MatchesGolden("staffroll-v0-ending-half", Capture()));
    // Variant 1 gets a fresh controller, so the half-faded credits of variant 0 are gone before
    // its own frame is captured.
    Restart();
    Start(1);
    RunTo(60000);
    EXPECT_TRUE(fixtures::MatchesGolden("staffroll-v1-60s", Capture()));
}

}  // namespace

}  // namespace talvenia::game
