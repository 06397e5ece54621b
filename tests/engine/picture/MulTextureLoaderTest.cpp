/*
 * Queues PNG members on a texture loader, lets a real worker thread load them and checks what each
 * request holds afterwards. A test writes its files below a temporary data folder, adds requests
 * by member name or number, starts them with LoadAll and then polls until nothing is loading.
 * Loader and tests share one worker through the application's worker pointer, so that pointer has
 * to be set before LoadAll and still be set when the loader is released. Pausing the worker keeps
 * jobs queued, which makes the unfinished states repeatable.
 */
#include "engine/picture/MulTextureLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PictureFixture.h"
#include "fixtures/VoskWriter.h"
#include "engine/task/TaskUtility.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/os/File.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace {

class MulTextureLoaderTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        // Relative archive names such as "gd.arc" are looked up below this folder, so it has to be
        // set before a test adds a request.
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        SetMainThreadId(os::GetCurrentThreadId());
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
    }
    void TearDown() override {
        // The loader goes first, while the application's worker is still set and running, because
        // releasing a list also takes its queued jobs out of that worker. Only then is the worker
        // detached and stopped.
        loader_.Release();
        SetAppWorker(nullptr);
        worker_.Stop();
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }
    // A loose member of "gd.arc".
    void Member(const std::string& name, const fixtures::Bytes& bytes) {
        // The archive "gd.arc" is stood in for by a plain folder "gd" next to it. An existing
        // folder is no error, so a test can add several members.
        std::filesystem::create_directories(dir_.path() / "gd");
        fixtures::WriteFileBytes((dir_.path() / "gd" / name).string(), bytes);
    }
    // Polls until nothing loads (the worker runs meanwhile).
    void PollToEnd() {
        // Poll gives 0 while something is loading and 1 once nothing is. The round limit turns a
        // list that stays at 0 into a failed check below instead of an endless loop.
        for (int i = 0; i < 2000 && loader_.Poll() == 0; ++i)
            ASSERT_EQ(worker_.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
        ASSERT_EQ(loader_.Poll(), 1);
    }

    CThreadWorker worker_;
    CVoskMulTextureLoader loader_;
};

TEST_F(MulTextureLoaderTest, LoadsInTheBackgroundIntoSquareTextures) {
    EXPECT_EQ(loader_.Poll(), 1) << "an empty list loads nothing";
    // The texture edge is the longer side rounded up to a power of two: 200 x 120 gives 256, and
    // 16 x 40 gives 64.
    Member("a.png", RgbPng(200, 120));
    Member("b.png", RgbPng(16, 40));
    // These bytes carry no PNG signature, but the file exists and opens. LoadAll therefore still
    // succeeds, and the failure shows only in the request itself.
    Member("broken.png", fixtures::Bytes(64, 0x5A));
    ASSERT_EQ(loader_.AddByName("gd.arc", "a.png", true), S_OK);
    ASSERT_EQ(loader_.AddByName("gd.arc", "b.png", false), S_OK);
    ASSERT_EQ(loader_.AddByName("gd.arc", "broken.png", true), S_OK);
    ASSERT_EQ(loader_.LoadAll(), S_OK);
    PollToEnd();

    SKelTextureRequest* a = loader_.FindByName("gd.arc", "a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->done);
    EXPECT_EQ(a->entry.system->GetSize(), 256u);
    // The entry keeps the picture's own size beside the square texture's edge, as 200 x 120 fills
    // only part of the 256 x 256 texels.
    EXPECT_EQ(a->entry.size.width, 200u);
    EXPECT_EQ(a->entry.size.height, 120u);
    ASSERT_NE(a->entry.video, nullptr) << "uploaded";
    EXPECT_EQ(a->entry.video->GetSize(), 256u);

    SKelTextureRequest* b = loader_.FindByName("gd.arc", "b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->done);
    EXPECT_EQ(b->entry.system->GetSize(), 64u);
    EXPECT_EQ(b->entry.video, nullptr) << "not for upload";

    SKelTextureRequest* broken = loader_.FindByName("gd.arc", "broken.png");
    ASSERT_NE(broken, nullptr);
    // A failed decode does not hold up the list: polling has ended with 1, so a caller has to look
    // at done to tell a loaded request from a failed one.
    EXPECT_FALSE(broken->done);
    EXPECT_EQ(broken->entry.video, nullptr);
    EXPECT_EQ(loader_.FindByName("gd.arc", "c.png"), nullptr);
    EXPECT_EQ(loader_.FindByName("other.arc", "a.png"), nullptr);

    // A nonzero status makes the 0 read back below the work of Release and not just the starting
    // value.
    loader_.SetStatus(7);
    loader_.Release();
    EXPECT_EQ(loader_.GetCount(), 0u);
    EXPECT_EQ(loader_.GetStatus(), 0u);
}

// A member that cannot be opened drops the list and its own code comes
// back, never a success.
TEST_F(MulTextureLoaderTest, AFailedOpenDropsTheListWithTheOpensCode) {
    Member("a.png", RgbPng(8, 8));
    CArchiveReader probe;
    // The expected code is taken from a direct open of the same missing member, so the test holds
    // whatever code that open returns.
    const HRESULT missing = OpenArchiveMember(&probe, "gd.arc", "missing.png", nullptr);
    ASSERT_TRUE(Failed(missing));
    // The good member comes first, so the list already holds a request that can be opened when the
    // second one fails. Both are dropped.
    ASSERT_EQ(loader_.AddByName("gd.arc", "a.png", true), S_OK);
    ASSERT_EQ(loader_.AddByName("gd.arc", "missing.png", true), S_OK);
    EXPECT_EQ(loader_.LoadAll(), missing);
    EXPECT_EQ(loader_.GetCount(), 0u);
    EXPECT_EQ(loader_.Poll(), 1);
}

// While the worker cannot answer for a job (here: the application's worker
// is another, stopped one) the job may still be writing its texture, so the
// list is not done.
TEST_F(MulTextureLoaderTest, AnUnansweredJobCountsAsRunning) {
    Member("a.png", RgbPng(32, 32));
    // Paused before LoadAll, the worker cannot finish the job before the two polls below look at
    // it.
    ASSERT_EQ(worker_.Pause(), WorkerResult::Done);
    ASSERT_EQ(loader_.AddByName("gd.arc", "a.png", true), S_OK);
    ASSERT_EQ(loader_.LoadAll(), S_OK);
    CThreadWorker stopped;
    SetAppWorker(&stopped);
    const fixtures::ReportCapture quiet;
    EXPECT_EQ(loader_.Poll(), 0);
    SetAppWorker(&worker_);
    EXPECT_EQ(loader_.Poll(), 0) << "queued while paused";
    ASSERT_EQ(worker_.Resume(), WorkerResult::Done);
    PollToEnd();
    EXPECT_TRUE(loader_.FindByName("gd.arc", "a.png")->done);
}

TEST_F(MulTextureLoaderTest, ReleaseWhileQueuedRemovesTheJobs) {
    Member("a.png", RgbPng(32, 32));
    ASSERT_EQ(worker_.Pause(), WorkerResult::Done);
    ASSERT_EQ(loader_.AddByName("gd.arc", "a.png", true), S_OK);
    ASSERT_EQ(loader_.LoadAll(), S_OK);
    loader_.Release();
    EXPECT_EQ(loader_.GetCount(), 0u);
    // The job was still queued behind the pause, so an idle worker here means that Release took it
    // out and did not merely forget the request.
    EXPECT_FALSE(worker_.IsBusy());
    EXPECT_FALSE(worker_.IsPaused()) << "resumed by the cancel";
}

}  // namespace

}  // namespace talvenia::engine

namespace talvenia::engine {

namespace {

// Members by number from a real archive: a number the archive lacks is
// refused at once and leaves the list as it was; a request is found by its
// number and removed by its name.
TEST_F(MulTextureLoaderTest, MembersByNumberAreCheckedFoundAndRemoved) {
    // Members are numbered from 0 in the order given: zero.png is 0 and one.png is 1, so number 5
    // lies past the end.
    fixtures::WriteFileBytes(
        dir_.File("SG.vosk"),
        fixtures::BuildVoskArchive({{"zero.png", RgbPng(200, 120)}, {"one.png", RgbPng(8, 8)}})
            .bytes);
    ASSERT_EQ(loader_.Add("SG.vosk", 0, true), S_OK);
    ASSERT_EQ(loader_.AddByName("SG.vosk", "one.png", false), S_OK);
    EXPECT_TRUE(Failed(loader_.Add("SG.vosk", 5, true)));
    EXPECT_TRUE(Failed(loader_.Add("none.vosk", 0, true)));
    EXPECT_EQ(loader_.GetCount(), 2u);
    ASSERT_EQ(loader_.LoadAll(), S_OK);
    PollToEnd();

    SKelTextureRequest* zero = loader_.Find("SG.vosk", 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->done);
    ASSERT_NE(zero->entry.video, nullptr);
    EXPECT_EQ(zero->entry.video->GetSize(), 256u);
    EXPECT_EQ(zero->entry.size.width, 200u);
    EXPECT_EQ(loader_.Find("SG.vosk", 1), nullptr) << "that one was added by name";
    EXPECT_EQ(loader_.Find("SG.vosk", -1), nullptr);

    loader_.Remove("SG.vosk", "one.png");
    EXPECT_EQ(loader_.GetCount(), 1u);
    EXPECT_EQ(loader_.FindByName("SG.vosk", "one.png"), nullptr);
    loader_.Remove("SG.vosk", "one.png");  // gone already: nothing happens
    // The same pointer comes back, so removing one request leaves the address of another valid.
    EXPECT_EQ(loader_.Find("SG.vosk", 0), zero);
}

// A request released by itself: its textures, its loose file and its
// member reader all go, and a second release finds nothing left to free.
TEST_F(MulTextureLoaderTest, AReleasedRequestKeepsNoTextureFileOrReader) {
    fixtures::WriteFileBytes(dir_.File("SG.vosk"),
                             fixtures::BuildVoskArchive({{"a.png", RgbPng(8, 8)}}).bytes);
    std::unique_ptr<SKelTextureRequest> r;
    ASSERT_EQ(KelNewTextureRequest(&r, "SG.vosk", true), S_OK);
    // Nothing has been loaded into this request, so the size is filled in by hand to let the zero
    // after the release show a reset.
    r->entry.size = {8, 8};
    // The archive itself serves as the loose file, since the test needs just a valid handle for
    // the release to close.
    r->file.Reset(os::OpenForReading(dir_.File("SG.vosk").c_str(), nullptr, nullptr));
    ASSERT_TRUE(r->file.Valid());
    r->reader = std::make_unique<CArchiveReader>();
    ASSERT_EQ(OpenArchiveMember(r->reader.get(), "SG.vosk", "a.png", nullptr), S_OK);

    KelReleaseTextureRequest(r.get());
    EXPECT_EQ(r->entry.system, nullptr);
    EXPECT_EQ(r->entry.video, nullptr);
    EXPECT_EQ(r->entry.size.width, 0u);
    EXPECT_FALSE(r->file.Valid());
    EXPECT_EQ(r->reader, nullptr);
    KelReleaseTextureRequest(r.get());
    KelReleaseTextureRequest(nullptr);
    EXPECT_EQ(r->path, "SG.vosk") << "the request itself stays with its owner";
}

}  // namespace

}  // namespace talvenia::engine
