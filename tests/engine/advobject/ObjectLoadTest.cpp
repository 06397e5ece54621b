// Pictures of scene objects loaded by the worker: request, poll, hold,
// commit, cancel, and the mosaic areas that come with them.
#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace talvenia::engine {

namespace {

using namespace talvenia::engine::AdvObject;
using scenetest::Solid;

constexpr std::int32_t kRed = 10000000;    // background entry 0
constexpr std::int32_t kGreen = 10000001;  // background entry 1
constexpr std::int32_t kBlue = 10000002;   // background entry 2
// The file for entry 3 exists but holds eight bytes that are no complete PNG, so the request
// starts normally and the failure comes out of the worker's job.
constexpr std::int32_t kBroken = 10000003;
constexpr std::int32_t kMosaic = 20000000;  // bust-up entry 0

class ObjectLoadTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto solid = [](std::uint32_t argb) {
            return scenetest::RgbaPng(
                64, 32, [argb](std::uint32_t x, std::uint32_t y) { return Solid(argb, x, y); });
        };
        WritePictures("bg", {{solid(0xFFFF0000u), {}},
                             {solid(0xFF00FF00u), {}},
                             {solid(0xFF0000FFu), {}},
                             {fixtures::Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}, {}}});
        // One area centred on (20, 10), 4 x 2 on each side.
        WritePictures("bu",
                      {{solid(0xFFFFFFFFu),
                        {fixtures::Gaf4Raw("MOZ_", fixtures::MosaicStream(0, 20, 10, 4, 2))}}});
    }

    // Runs frames until the picture is in, so the test starts with no load pending. At (100, 100)
    // a 64 x 32 picture covers (110, 110), the point Shows() reads, and so does the 40 x 20 blank
    // used further down.
    CObject* Shown(std::uint32_t id, std::int32_t imageId) {
        CObject* o = manager_.CreateObject(id, 0, 0, "load");
        EXPECT_NE(o, nullptr);
        o->SetPosition(100, 100);
        o->SetImage(imageId, false);
        FramesUntilLoaded(o);
        return o;
    }
    // The colour the object shows at its place.
    std::uint32_t Shows() { return Pixel(110, 110); }

    const tasktest::RecordingHooks& Hooks() { return tasks_->hooks; }
    int ReportLines(ReportLevel level, const char* part) {
        int n = 0;
        for (const auto& line : capture_.Lines())
            n += line.level == level && line.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(ObjectLoadTest, ThreeFrameLoadShowsTheOldImageUntilTheFrameItEnds) {
    CObject* o = Shown(1, kRed);
    ASSERT_EQ(Shows(), 0xFF0000u);
    // With the worker paused the job cannot finish, so the two frames below are sure to find the
    // load still running.
    ASSERT_EQ(worker_.Pause(), WorkerResult::Done);
    o->SetImage(kGreen, false);
    for (int frame = 1; frame <= 2; ++frame) {
        Frame(kFrame);
        EXPECT_TRUE(o->IsLoading()) << frame;
        EXPECT_EQ(Shows(), 0xFF0000u) << frame;
    }
    // Resume has to come before WaitJob, since a paused worker would not finish the job being
    // waited for.
    ASSERT_EQ(worker_.Resume(), WorkerResult::Done);
    ASSERT_EQ(worker_.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
    Frame(kFrame);
    EXPECT_FALSE(o->IsLoading());
    EXPECT_EQ(Shows(), 0x00FF00u) << "committed and drawn in the frame the load ended";
    EXPECT_EQ(o->ImageWidth(), 64);
    EXPECT_EQ(o->Param().width, 64) << "the object takes its picture's size";
    EXPECT_TRUE(Hooks().fatal.empty());
}

TEST_F(ObjectLoadTest, HeldLoadWaitsForCommit) {
    CObject* o = Shown(1, kRed);
    // The true holds the picture back: when its load ends, it waits beside the old one instead of
    // replacing it.
    o->SetImage(kGreen, true);
    Frame(kFrame);
    ASSERT_EQ(worker_.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
    for (int frame = 0; frame < 3; ++frame) {
        Frame(kFrame);
        EXPECT_FALSE(o->IsLoading());
        EXPECT_NE(o->GetState() & kStateLoaded, 0u);
        EXPECT_EQ(Shows(), 0xFF0000u) << "the old image stays drawn";
    }
    // CommitImage clears both state bits at once, but the new picture reaches the screen with the
    // next frame's draw.
    EXPECT_EQ(o->CommitImage(), S_OK);
    EXPECT_EQ(o->GetState() & (kStateLoaded | kStateHold), 0u);
    Frame(kFrame);
    EXPECT_EQ(Shows(), 0x00FF00u);
    EXPECT_EQ(o->CommitImage(), S_FALSE) << "nothing waits";
}

TEST_F(ObjectLoadTest, ChangingTheImageCancelsTheLoadAndTheSameIdCanComeBack) {
    CObject* o = Shown(1, kRed);
    ASSERT_EQ(worker_.Pause(), WorkerResult::Done);
    o->SetImage(kGreen, false);
    // SetImage alone does not start the job; the update in this frame does, and the paused worker
    // keeps it unfinished.
    Frame(kFrame);
    ASSERT_TRUE(o->IsLoading());
    capture_.Clear();
    // The cancel happens inside SetImage, before another frame runs. The load of kBlue itself
    // would start at the next update.
    o->SetImage(kBlue, false);
    EXPECT_FALSE(o->IsLoading());
    EXPECT_FALSE(worker_.IsPaused()) << "cancelling resumes the worker";
    EXPECT_FALSE(worker_.IsBusy()) << "the job left the queue";
    EXPECT_EQ(ReportLines(ReportLevel::Cancel, "cancel"), 1);
    // Back to the cancelled id before any update: it is loaded after all.
    o->SetImage(kGreen, false);
    // kBlue was replaced before an update saw it, so green is requested next. The id left from the
    // cancelled load must not make this look like an unchanged image.
    FramesUntilLoaded(o);
    Frame(kFrame);
    EXPECT_EQ(Shows(), 0x00FF00u);
    // Deleting an object with a load in progress removes its job.
    ASSERT_EQ(worker_.Pause(), WorkerResult::Done);
    o->SetImage(kBlue, false);
    Frame(kFrame);
    ASSERT_TRUE(o->IsLoading());
    // The job has to go with the object, or the worker would finish it for an object that is gone.
    EXPECT_TRUE(manager_.DeleteObjectById(1));
    EXPECT_FALSE(worker_.IsBusy());
}

TEST_F(ObjectLoadTest, BlankAndNoImageNeedNoJob) {
    CObject* o = Shown(1, kRed);
    // A blank takes its size from the object, which still has the red picture's 64 x 32, so the
    // size is set first.
    ASSERT_TRUE(o->SetSize(40, 20));
    o->SetImage(60000000, false);
    Frame(kFrame);
    EXPECT_FALSE(o->IsLoading());
    EXPECT_EQ(o->ImageWidth(), 40);
    EXPECT_EQ(o->Image().GetSize(), 64u);

    // -1: nothing drawn, an error each frame, the run goes on.
    o->SetImage(-1, false);
    capture_.Clear();
    Frame(kFrame);
    Frame(kFrame);
    EXPECT_EQ(Shows(), 0x000000u);
    EXPECT_EQ(ReportLines(ReportLevel::Error, "error"), 2);
    EXPECT_TRUE(Hooks().fatal.empty());
}

TEST_F(ObjectLoadTest, FailedLoadFailsTheUpdate) {
    CObject* o = Shown(1, kRed);
    o->SetImage(kBroken, false);
    Frame(kFrame);
    ASSERT_EQ(worker_.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
    // The first frame queued the job; this one collects its failure, which ends the load and
    // reaches the hooks as a single fatal result.
    Frame(kFrame);
    EXPECT_FALSE(o->IsLoading());
    ASSERT_EQ(Hooks().fatal.size(), 1u);
    EXPECT_TRUE(Failed(Hooks().fatal[0]));
    // A missing file fails at once, without a job.
    CObject* missing = manager_.CreateObject(2, 0, 0, "missing");
    missing->SetImage(10000000 + 512, false);
    EXPECT_EQ(missing->Update(kFrame), HR_FILE_NOT_FOUND);
    EXPECT_FALSE(missing->IsLoading());
}

TEST_F(ObjectLoadTest, MosaicAreasFollowTheDrawnSprite) {
    CObject* o = Shown(1, kMosaic);
    ASSERT_EQ(o->Mosaic().Areas().size(), 1u);
    struct Case {
        const char* what;
        std::int32_t scaleX;
        // Counted in tenths of a degree: 900 is the 1.5707964 radians expected in angle.
        std::int16_t rotation;
        std::int32_t x, y, w, h;  // the area on the screen
        float angle;
    };
    // Centre anchor (32, 16) at (100, 100): the area's centre (20, 10) lies
    // 12 left and 6 up of it; doubled in x, and turned by a quarter.
    for (const Case& c :
         {Case{"plain", 100, 0, 88, 94, 4, 2, 0.0f}, Case{"scaled", 200, 0, 76, 94, 8, 4, 0.0f},
          Case{"turned", 100, 900, 106, 88, 4, 2, 1.5707964f}}) {
        // The offset from the anchor is (-12, -6). Scale 200 makes it (-24, -6), which puts the
        // centre at (76, 94), and both half sizes double. The quarter turn makes it (6, -12),
        // which puts the centre at (106, 88); the sizes stay 4 and 2 and the angle carries the
        // turn.
        o->SetAnchorMode(1 | 4);
        o->MutableParam().scaleX = c.scaleX;
        o->SetRotation(c.rotation);
        Frame(kFrame);
        // Still one area after several frames: the list is built anew for a frame and does not
        // pile up.
        const auto& areas = FrameAreas().Areas();
        ASSERT_EQ(areas.size(), 1u) << c.what;
        EXPECT_EQ(areas[0].x, c.x) << c.what;
        EXPECT_EQ(areas[0].y, c.y) << c.what;
        EXPECT_EQ(areas[0].w, c.w) << c.what;
        EXPECT_EQ(areas[0].h, c.h) << c.what;
        EXPECT_NEAR(areas[0].angle, c.angle, 1e-4) << c.what;
    }
    // A blank has no areas of its own.
    o->SetImage(60000000, false);
    // A blank needs no job, so a single frame is enough to drop the old picture's areas.
    Frame(kFrame);
    EXPECT_TRUE(o->Mosaic().Areas().empty());
    EXPECT_TRUE(FrameAreas().Areas().empty());
}

}  // namespace

}  // namespace talvenia::engine
