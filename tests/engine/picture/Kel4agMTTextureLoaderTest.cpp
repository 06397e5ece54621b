/*
 * Runs a list of texture requests through the loader, from loose .4ag containers and from an
 * archive. Requests are added by entry number or by name, StartAll sets them going, Poll is called
 * until it gives 1, and the requests are then looked up to see what each one holds. A finished
 * list does not mean that the pictures are there: a request that failed simply has its done flag
 * unset. Release empties the list and resets the loader for the next use.
 */
#include "engine/picture/Kel4agMTTextureLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PictureFixture.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/ReportCapture.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace {

using fixtures::Gaf4Entry;

// "Place.4ag": "a.png" 200 x 120, "b.png" 16 x 40 and a damaged "c.png",
// loose in the data folder and as a loose member of "gd.arc".
class Kel4agMTTextureLoaderTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        SetMainThreadId(os::GetCurrentThreadId());
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
        fixtures::Gaf4Container c;
        c.fileName = "Place.4ag";
        const auto entry = [](const char* name, const fixtures::Bytes& png) {
            return Gaf4Entry{
                {fixtures::Gaf4Text("FTAG", name), fixtures::Gaf4Picture("PICT", 0, png)}};
        };
        // The third entry is 64 equal bytes in place of a PNG, so it can be found and opened but
        // fails in the decoder.
        c.entries = {entry("a.png", RgbPng(200, 120)), entry("b.png", RgbPng(16, 40)),
                     entry("c.png", fixtures::Bytes(64, 0x5A))};
        fixtures::WriteFileBytes((dir_.path() / "Place.4ag").string(), c.Build());
        // No gd.arc is written. The folder with the archive's name but no extension supplies the
        // member in its place.
        std::filesystem::create_directories(dir_.path() / "gd");
        fixtures::WriteFileBytes((dir_.path() / "gd" / "Place.4ag").string(), c.Build());
    }
    // The loader lets go of its requests first, while the worker still runs and is still
    // installed.
    void TearDown() override {
        loader_.Release();
        SetAppWorker(nullptr);
        worker_.Stop();
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }
    // Poll gives 0 while there is work left and 1 at the end, so each round lets the worker finish
    // its jobs and asks again. The limit of 2000 rounds makes a loader that never ends fail the
    // test and not loop for ever. The last check also shows that Poll goes on giving 1 after the
    // end.
    void PollToEnd() {
        for (int i = 0; i < 2000 && loader_.Poll() == 0; ++i)
            ASSERT_EQ(worker_.WaitJob(CThreadWorker::kAllJobs), WorkerResult::Done);
        ASSERT_EQ(loader_.Poll(), 1);
    }

    CThreadWorker worker_;
    CKel4agMTTextureLoader loader_;
};

// In loose mode a name is resolved when it is added. That is why "none.png" fails at once and
// leaves the count at 3, and why "b.png" can afterwards be found as entry 1.
TEST_F(Kel4agMTTextureLoaderTest, LooseContentsLoadByNumberAndByName) {
    EXPECT_EQ(loader_.Poll(), 1) << "an empty list loads nothing";
    ASSERT_EQ(loader_.AddByIndex("Place.4ag", 0, true), S_OK);
    ASSERT_EQ(loader_.AddByName("Place.4ag", "b.png", false), S_OK);
    ASSERT_EQ(loader_.AddByIndex("Place.4ag", 2, true), S_OK);
    {
        fixtures::ReportCapture reports;
        EXPECT_TRUE(Failed(loader_.AddByName("Place.4ag", "none.png", true)));
        EXPECT_EQ(loader_.GetCount(), 3u) << "a name the container lacks is not added";
    }
    ASSERT_EQ(loader_.StartAll(), S_OK);
    // The list reaches its end even though one of the three pictures cannot be decoded.
    PollToEnd();

    SKelTextureRequest* a = loader_.Find("Place.4ag", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->done);
    EXPECT_EQ(a->entry.system->GetSize(), 256u);
    EXPECT_EQ(a->entry.size.width, 200u);
    EXPECT_EQ(a->entry.size.height, 120u);
    EXPECT_NE(a->entry.video, nullptr);
    SKelTextureRequest* b = loader_.FindByName("Place.4ag", "b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, loader_.Find("Place.4ag", 1)) << "the name was looked up when added";
    EXPECT_TRUE(b->done);
    // It was added with false, so only the system texture is made; the other two asked for a video
    // copy as well.
    EXPECT_EQ(b->entry.video, nullptr);
    SKelTextureRequest* c = loader_.Find("Place.4ag", 2);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->done) << "a failed decode leaves no picture";

    // Any status other than 0 would do; it makes the reset by Release visible.
    loader_.SetStatus(3);
    loader_.Release();
    EXPECT_EQ(loader_.GetCount(), 0u);
    EXPECT_EQ(loader_.GetStatus(), 0u);
}

// Loose containers are all or nothing: one that cannot be opened makes StartAll fail and also
// drops the good request for Place.4ag. The loader is then as good as empty, so Poll gives 1 at
// once.
TEST_F(Kel4agMTTextureLoaderTest, AMissingLooseContainerDropsEveryRequest) {
    fixtures::ReportCapture reports;
    ASSERT_EQ(loader_.AddByIndex("Place.4ag", 0, true), S_OK);
    ASSERT_EQ(loader_.AddByIndex("Missing.4ag", 0, true), S_OK);
    EXPECT_TRUE(Failed(loader_.StartAll()));
    EXPECT_EQ(loader_.GetCount(), 0u);
    EXPECT_EQ(loader_.Poll(), 1);
}

TEST_F(Kel4agMTTextureLoaderTest, ArchiveMembersLoadAndOneThatDoesNotOpenLoadsNothing) {
    fixtures::ReportCapture reports;
    loader_.SetArchiveName("gd.arc");
    // In archive mode adding by name succeeds even for a container that does not exist, unlike in
    // loose mode. The failure shows only after the start.
    ASSERT_EQ(loader_.AddByName("Missing.4ag", "a.png", true), S_OK);
    ASSERT_EQ(loader_.AddByName("Place.4ag", "b.png", true), S_OK);
    ASSERT_EQ(loader_.AddByIndex("Place.4ag", 0, false), S_OK);
    // The missing container was added first and a good one last, and the order matters: the code
    // comes from the last open alone. S_OK therefore does not say that every request was opened,
    // and the done flags have to be read one by one.
    ASSERT_EQ(loader_.StartAll(), S_OK) << "the last open's code";
    PollToEnd();
    SKelTextureRequest* missing = loader_.FindByName("Missing.4ag", "a.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->done);
    SKelTextureRequest* b = loader_.FindByName("Place.4ag", "b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->done);
    EXPECT_EQ(b->entry.size.height, 40u);
    EXPECT_NE(b->entry.video, nullptr);
    SKelTextureRequest* a = loader_.Find("Place.4ag", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->done);
    EXPECT_EQ(a->entry.size.width, 200u);
    loader_.Release();
    EXPECT_FALSE(loader_.IsArchiveMode()) << "the archive name goes with the list";
}

}  // namespace

}  // namespace talvenia::engine
