/*
 * Runs jobs that load a set of PNG pictures into textures on a worker thread, and checks the
 * direct load of a single PNG file. A job collects its requests first, from archive members or
 * open handles, and is then queued, waited for and asked for its result. The textures belong to
 * the test and are filled by the worker, so they have to outlive the run.
 */
#include "engine/picture/PngSetJob.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PictureFixture.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/ThreadWorker.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

class PngSetJobTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        SetHdDataFolder((dir_.path().string() + "/").c_str());
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
    }
    void TearDown() override {
        // The worker stops first because a job still running could need the data folder and the
        // graphics object that go next.
        worker_.Stop();
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }
    // Runs the job to its end: the worker result and the job's code.
    std::pair<std::uint32_t, HRESULT> RunJob(IThreadJob* job) {
        // The starting values are ones no test expects, so an outcome that is not filled in makes
        // the caller's check fail.
        std::uint32_t id = 0, result = 99;
        HRESULT code = S_FALSE;
        EXPECT_EQ(worker_.AddJob(&id, job, 1000), WorkerResult::Done);
        EXPECT_EQ(worker_.WaitJob(id), WorkerResult::Done);
        EXPECT_EQ(worker_.GetJobResult(id, &result, &code), WorkerResult::Done);
        return {result, code};
    }
    CThreadWorker worker_;
};

TEST_F(PngSetJobTest, MissingMemberIsReportedAndTheOthersLoad) {
    std::filesystem::create_directories(dir_.path() / "pics");
    fixtures::WriteFileBytes(dir_.File("pics/a.png"), RgbPng(30, 20));
    fixtures::WriteFileBytes(dir_.File("pics/c.png"), RgbPng(70, 10));
    CSTexture a, b, c;
    SPictureSize sizeC = {};
    auto* job = new CThreadJob_LoadPngSetForSTexture;
    ASSERT_EQ(job->AddArchiveMember("pics.arc", "a.png", &a, nullptr, true), S_OK);
    // The missing member sits between two good ones, so c shows that loading goes on after a
    // failure.
    ASSERT_EQ(job->AddArchiveMember("pics.arc", "b.png", &b, nullptr, true), S_OK);
    ASSERT_EQ(job->AddArchiveMember("pics.arc", "c.png", &c, &sizeC, true), S_OK);
    char info[32];
    ASSERT_EQ(job->GetInfo(info, sizeof info), S_OK);
    EXPECT_STREQ(info, "count=3");
    const auto [result, code] = RunJob(job);
    // One missing picture makes the whole job fail although a and c are loaded; the textures tell
    // which requests worked.
    EXPECT_EQ(result, WorkerResult::Failed);
    EXPECT_EQ(code, HR_DAMAGED_DATA);
    EXPECT_EQ(a.GetSize(), 32u);
    EXPECT_EQ(b.GetD3DTexture(), nullptr);
    EXPECT_EQ(c.GetSize(), 128u);
    EXPECT_EQ(sizeC.width, 70u);
    // The source text is converted to code page 932 because the report is searched byte by byte.
    EXPECT_TRUE(capture_.Contains(text::Cp932("ファイル \"b.png\" が存在していません。")));
    EXPECT_TRUE(capture_.Contains("hr=0x8007"));
}

TEST_F(PngSetJobTest, HandleRequestsAndCancel) {
    CSTexture t;
    auto* job = new CThreadJob_LoadPngSetForSTexture;
    ASSERT_EQ(job->AddHandle(Open("h.png", RgbPng(5, 5)), &t, nullptr, true), S_OK);
    // Refused requests are not kept: the job still runs to Done with just the one handle accepted
    // above.
    EXPECT_EQ(job->AddHandle(os::kInvalidFile, &t, nullptr, true), E_INVALIDARG);
    EXPECT_EQ(job->AddArchiveMember("", "x.png", &t, nullptr, true), E_INVALIDARG);
    EXPECT_EQ(RunJob(job).first, WorkerResult::Done);
    EXPECT_EQ(t.GetSize(), 8u);

    CSTexture s;
    auto* stopped = new CThreadJob_LoadPngSetForSTexture;
    ASSERT_EQ(stopped->AddHandle(Open("s.png", RgbPng(5, 5)), &s, nullptr, true), S_OK);
    // Cancelled before it is queued, the job ends as Cancelled and creates no texture.
    stopped->OnCancel();
    EXPECT_EQ(RunJob(stopped).first, WorkerResult::Cancelled);
    EXPECT_EQ(s.GetD3DTexture(), nullptr);
}

TEST_F(PngSetJobTest, LoadPngFileClosesTheFile) {
    CSTexture t;
    EXPECT_EQ(LoadPngFile(&t, nullptr, "none.png", 0, true, nullptr, nullptr), HR_FILE_NOT_FOUND);
    fixtures::WriteFileBytes(dir_.File("bad.png"), fixtures::Bytes(40, 1));
    EXPECT_TRUE(Failed(LoadPngFile(&t, nullptr, "bad.png", 0, true, nullptr, nullptr)));
    EXPECT_TRUE(os::DeleteFile(dir_.File("bad.png").c_str()))
        << "an open file could not be deleted";
    fixtures::WriteFileBytes(dir_.File("good.png"), RgbPng(9, 9));
    // The texture object can be used again after the two failed loads. An edge of 9 is just over 8
    // and so rounds up to 16.
    EXPECT_EQ(LoadPngFile(&t, nullptr, "good.png", 0, true, nullptr, nullptr), S_OK);
    EXPECT_EQ(t.GetSize(), 16u);
}

}  // namespace

}  // namespace talvenia::engine
