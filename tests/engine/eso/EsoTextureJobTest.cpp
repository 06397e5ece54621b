/*
 * Loads the pictures of a composition, and of the one nested in it, as a single job on a real
 * worker thread. The fixture starts the worker and makes it the application's; the test writes the
 * files, starts the job and asks for its result until it is done. The finished entries are then
 * read from the shared texture table.
 */
#include <gtest/gtest.h>

#include "../screens/ScreenFixture.h"
#include "EsoSupport.h"
#include "engine/eso/EsoPlay.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::engine {

namespace {

using fixtures::Cmd;
using fixtures::Comp;
using fixtures::ObjectCmd;

class EsoTextureJobTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Started before it is made the application's worker, so that no job can reach a worker
        // that is not running. TearDown goes the opposite way for the same reason.
        ASSERT_EQ(worker_.Start(nullptr, 0), WorkerResult::Done);
        SetAppWorker(&worker_);
    }
    void TearDown() override {
        SetAppWorker(nullptr);
        (void)worker_.Stop();  // no job is left
        ScreenFixture::TearDown();
    }
    CThreadWorker worker_;
};

TEST_F(EsoTextureJobTest, OneJobLoadsEveryPictureOnce) {
    WritePngMember("EG/EsoGraph", "quad.png", 128, 100);
    WritePngMember("EG/EsoGraph", "small.png", 64, 32);
    fixtures::EsoObjectPayload nested;
    nested.kind = 7;
    nested.name = "part";
    const auto picture = [](const char* name) { return Cmd(0, 0, 2, 0, fixtures::EsoName(name)); };
    fixtures::EsoFileRecord f;
    // The two compositions name quad three times and small twice, which must come to two entries.
    // They are numbered in order of first use: quad is 0 and small is 1.
    f.compositions.push_back(
        Comp("main", {picture("quad"), picture("quad"), ObjectCmd(1, nested), picture("small")}));
    f.compositions.push_back(Comp("part", {picture("small"), picture("quad")}));
    WriteMember("Info10", "fx.eso", fixtures::EsoFileBytes(f));

    CTestESOPlay play;
    play.Setup();
    play.textureTag = 3;
    ASSERT_EQ(play.Play("fx.eso", "main"), S_OK);
    std::uint32_t job = 0;
    ASSERT_EQ(play.LoadCompositionTextures(false, false, true, &job), S_OK);
    HRESULT hr = S_FALSE;
    // S_FALSE means that the job is not finished yet. The limit turns a job that never finishes
    // into a failed test instead of an endless loop.
    for (int i = 0; i < 1000 && hr == S_FALSE; ++i) {
        (void)worker_.WaitJob(job);
        hr = play.WaitTextureJob(job);
    }
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(CTestESOPlay::TextureCount(), 2);
    const CTestTexture* quad = CTestESOPlay::GetTexture(0);
    EXPECT_EQ(quad->name, "quad.png");
    EXPECT_EQ(quad->picture.width, 128u);
    EXPECT_EQ(quad->picture.height, 100u);
    // The size is the longer side in both cases: 128 for 128 x 100 and 64 for 64 x 32.
    EXPECT_EQ(quad->size, 128u);
    EXPECT_EQ(quad->tag, 3);
    EXPECT_EQ(CTestESOPlay::GetTexture(1)->size, 64u);
    play.ReleaseTextureJob(job);
    EXPECT_FALSE(CTestESOPlay::GetTexture(0)->inUse);
}

}  // namespace

}  // namespace talvenia::engine
