/*
 * Decodes entries of .4ag containers into textures, both by a direct call and as a job on a worker
 * thread. The fixture writes a container and opens it, and the loader gets the open file together
 * with the name the container was built under, which it needs to read the entry table. It either
 * creates a square texture for the picture or draws into one the caller already has. The tests
 * check the pixels, the limits of position and size, and that a texture created for a load that
 * fails or is cancelled is released again.
 */
#include "engine/picture/Load4ag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PictureFixture.h"
#include "lib/thread/ThreadWorker.h"

namespace talvenia::engine {

namespace {

using fixtures::Bytes;
using fixtures::Gaf4Container;
using fixtures::Gaf4Entry;

class Load4agTest : public PictureFixture {
protected:
    // One entry: an RGB picture of w x h.
    os::FileHandle Container(std::uint32_t w, std::uint32_t h,
                             const std::string& name = "pics.4ag") {
        // The given name goes into the container as well as onto the file, so a loader must be
        // passed the same name; a different one makes the table unreadable.
        Gaf4Container c;
        c.fileName = name;
        c.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(w, h))}}};
        return Open(name, c.Build());
    }
};

TEST_F(Load4agTest, CreatedTextureIsSquarePowerOfTwo) {
    const os::FileHandle h = Container(600, 300);
    CSTexture texture;
    SPictureSize size = {};
    // The position (5, 5) has no effect when the texture is created by the call: the first pixel
    // is found at (0, 0) below. The side is 1024, the next power of two above 600.
    ASSERT_EQ(Load4agImage(&texture, &size, h, 0, true, 5, 5, 0, "pics.4ag", nullptr, 0), S_OK);
    EXPECT_EQ(texture.GetSize(), 1024u);
    EXPECT_EQ(size.width, 600u);
    EXPECT_EQ(size.height, 300u);
    // These are the bytes the fixture's picture is made of, three to a pixel. The picture has no
    // alpha, so the texels must come out with FF there.
    const Bytes rgb = fixtures::PatternBytes(600 * 300 * 3, 900);
    EXPECT_EQ(Texel(texture, 0, 0), 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2])
        << "at (0, 0)";
    // The last pixel starts at byte (299 * 600 + 599) * 3 = 539997 of 540000. Checking it as well
    // as the first catches a mix-up of the picture's row of 600 pixels with the texture's row of
    // 1024.
    const std::size_t last = (299 * 600 + 599) * 3;
    EXPECT_EQ(Texel(texture, 599, 299),
              0xFF000000u | rgb[last] << 16 | rgb[last + 1] << 8 | rgb[last + 2]);
}

TEST_F(Load4agTest, IntoAnExistingTextureMustFit) {
    // A picture 200 wide in a texture 256 wide: 56 + 200 = 256 just fits, 57 + 200 = 257 is one
    // column too many. A negative position is refused as a bad argument, with a code of its own.
    const struct {
        std::int32_t x;
        HRESULT expected;
    } cases[] = {{56, S_OK}, {57, E_FAIL}, {-1, E_INVALIDARG}};
    for (const auto& c : cases) {
        const os::FileHandle h = Container(200, 10);
        CSTexture texture;
        ASSERT_EQ(texture.CreateSystemTexture(&g_Graphics, 256, 0), S_OK);
        EXPECT_EQ(Load4agImage(&texture, nullptr, h, 0, false, c.x, 0, 0, "pics.4ag", nullptr, 0),
                  c.expected)
            << c.x;
        EXPECT_EQ(texture.GetSize(), 256u) << "a texture passed in stays";
    }
}

TEST_F(Load4agTest, RefusalsReleaseWhatWasCreated) {
    CSTexture texture;
    // Larger than the device's largest texture edge: refused before creating.
    EXPECT_EQ(Load4agImage(&texture, nullptr, Container(4097, 1), 0, true, 0, 0, 0, "pics.4ag",
                           nullptr, 0),
              HR_INVALID_DATA);
    EXPECT_EQ(texture.GetD3DTexture(), nullptr);
    // A format without masks: created, then released.
    EXPECT_EQ(Load4agImage(&texture, nullptr, Container(8, 8), 0, true, 0, 0, gpu::fmt::A8,
                           "pics.4ag", nullptr, 0),
              E_FAIL);
    EXPECT_EQ(texture.GetD3DTexture(), nullptr);
    // Entry out of range, wrong name (so a wrong table key).
    EXPECT_EQ(
        Load4agImage(&texture, nullptr, Container(8, 8), 1, true, 0, 0, 0, "pics.4ag", nullptr, 0),
        HR_DAMAGED_DATA);
    // The file is intact and only the name passed in is wrong, yet the result is the same as for
    // damaged data, because the table is read with a key that depends on the name.
    EXPECT_EQ(
        Load4agImage(&texture, nullptr, Container(8, 8), 0, true, 0, 0, 0, "other.4ag", nullptr, 0),
        HR_DAMAGED_DATA);
    EXPECT_EQ(
        Load4agImage(nullptr, nullptr, Container(8, 8), 0, true, 0, 0, 0, "pics.4ag", nullptr, 0),
        E_INVALIDARG);
}

TEST_F(Load4agTest, BackgroundJobLoadsAndStops) {
    CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, 0), WorkerResult::Done);
    CSTexture texture;
    SPictureSize size = {};
    // The job gets a duplicate because the handle from Container is a temporary that ends with
    // this statement, before the worker has read the file.
    auto* job =
        new CThreadJob_Load4agForSTexture(&texture, &size, os::DuplicateFile(Container(300, 200)),
                                          0, true, 0, 0, 0, "pics.4ag", nullptr, 0);
    char info[128];
    // The description is read before AddJob; once the job is queued the test no longer touches it
    // and goes by its id.
    ASSERT_EQ(job->GetInfo(info, sizeof info), S_OK);
    EXPECT_NE(std::string(info).find("file=\"pics.4ag\", index=0"), std::string::npos) << info;
    std::uint32_t id = 0;
    ASSERT_EQ(worker.AddJob(&id, job, 1000), WorkerResult::Done);
    ASSERT_EQ(worker.WaitJob(id), WorkerResult::Done);
    // Both start values differ from the expected ones, so a result that was never filled in would
    // show.
    std::uint32_t result = 99;
    HRESULT code = S_FALSE;
    ASSERT_EQ(worker.GetJobResult(id, &result, &code), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Done);
    EXPECT_EQ(code, S_OK);
    EXPECT_EQ(texture.GetSize(), 512u);
    EXPECT_EQ(size.width, 300u);

    // A job stopped while it decodes: 2, HR_CANCELLED to the handler, no texture.
    CSTexture stopped;
    auto* big = new CThreadJob_Load4agForSTexture(
        &stopped, nullptr, os::DuplicateFile(Container(2000, 2000, "big.4ag")), 0, true, 0, 0, 0,
        "big.4ag", nullptr, 0);
    // The stop is set before the job is queued, so the outcome does not depend on how fast the
    // worker is. The job is still accepted and run, and it ends by itself as cancelled.
    big->OnCancel();  // the stop flag is what the decoder asks
    ASSERT_EQ(worker.AddJob(&id, big, 1000), WorkerResult::Done);
    ASSERT_EQ(worker.WaitJob(id), WorkerResult::Done);
    ASSERT_EQ(worker.GetJobResult(id, &result, &code), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Cancelled);
    EXPECT_EQ(code, HR_CANCELLED);
    EXPECT_EQ(stopped.GetD3DTexture(), nullptr) << "the created texture is released";
    EXPECT_TRUE(capture_.Contains("cancel"));
    // Both jobs have been waited for by now. They write to textures that are locals of this test,
    // so none may still be running when the test returns.
    worker.Stop();
}

TEST_F(Load4agTest, JobRefusesAnUnknownIdentifierAsInvalidData) {
    Gaf4Container c;
    c.fileName = "odd.4ag";
    // The name and the entry are in order and only the identifier is wrong. This gives
    // HR_INVALID_DATA, where a wrong name or index gives HR_DAMAGED_DATA.
    c.identifier = "Unknown";
    c.entries = {Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, RgbPng(4, 4))}}};
    CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, 0), WorkerResult::Done);
    CSTexture texture;
    std::uint32_t id = 0, result = 0;
    HRESULT code = S_OK;
    ASSERT_EQ(worker.AddJob(&id,
                            new CThreadJob_Load4agForSTexture(
                                &texture, nullptr, os::DuplicateFile(Open("odd.4ag", c.Build())), 0,
                                true, 0, 0, 0, "odd.4ag", nullptr, 0),
                            1000),
              WorkerResult::Done);
    ASSERT_EQ(worker.WaitJob(id), WorkerResult::Done);
    // The worker calls succeed although the job failed: their own result only says that the job
    // was found and has ended, and the failure is in the two values they fill in.
    ASSERT_EQ(worker.GetJobResult(id, &result, &code), WorkerResult::Done);
    EXPECT_EQ(result, WorkerResult::Failed);
    EXPECT_EQ(code, HR_INVALID_DATA);
    worker.Stop();
}

}  // namespace

}  // namespace talvenia::engine
