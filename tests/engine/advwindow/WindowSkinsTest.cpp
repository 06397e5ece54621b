/*
 * Runs the job that loads the window skins and their pictures, and checks the global state it
 * leaves behind. Each test writes an archive into a temporary data folder, runs the job directly
 * with a scripted handler or through a worker, and then looks up skins and picture lists by name.
 * The job reads the definition first and then each picture set, asking about a cancel in between.
 * Skins and lists are global, so a test that loads again releases them first, and TearDown resets
 * the rest. The last test pairs loaded pictures with video textures.
 */
#include "engine/advwindow/WindowSkins.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/advwindow/AdvWindowState.h"
#include "engine/advwindow/AdvWindowWork.h"
#include "engine/picture/PictureFixture.h"
#include "fixtures/SkinWriter.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/thread/WorkerCalls.h"

namespace talvenia::engine {

namespace {

using namespace AdvWindow;

// Answers a cancel request at its nth question (0: never).
class ScriptedHandler : public IThreadJobHandlerInterface {
public:
    explicit ScriptedHandler(int cancelAt = 0) : cancelAt_(cancelAt) {}
    // True for that one question only. The count starts at 1, so 0 never matches.
    bool IsCancelRequested() override { return ++asked_ == cancelAt_; }
    // Each Lock adds one and each Unlock takes it away, so a balanced job ends at 0.
    void Lock() override { ++locks_; }
    void Unlock() override { --locks_; }
    void SetResultCode(HRESULT code) override { code_ = code; }
    HRESULT code_ = S_OK;
    int locks_ = 0;

private:
    int cancelAt_;
    int asked_ = 0;
};

class WindowSkinsTest : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        // The job finds its files through this global folder, and the path ends with a slash.
        SetHdDataFolder((dir_.path().string() + "/").c_str());
    }
    void TearDown() override {
        // Drops the loaded skins before the folder setting is cleared, so the next test starts
        // with none.
        ResetAdvWindowState();
        SetHdDataFolder("");
        PictureFixture::TearDown();
    }
    // Puts a text definition and the picture sets into wnd.arc. A second call in one test replaces
    // the file.
    void WriteArchive(const std::vector<fixtures::SkinRecord>& skins,
                      const std::vector<fixtures::SkinPictureSet>& sets) {
        fixtures::WriteFileBytes(dir_.File("wnd.arc"),
                                 fixtures::WriteSkinArchive(fixtures::WriteSkinText(skins), sets));
    }
    // Runs the job on the calling thread, so its result and handler can be checked at once without
    // a wait.
    std::uint32_t RunJob(ScriptedHandler& handler) {
        CThreadJob_WindowSkinInit job;
        return job.Run(&handler);
    }
};

// The skins the job loaded and the scene's text settings go with one call.
TEST_F(WindowSkinsTest, ResetReleasesTheSkinsAndTheSceneTextSettings) {
    WriteArchive({fixtures::SampleSkin("Normal", "wnd_a.4ag")},
                 {fixtures::MakeSkinPictureSet("wnd_a.4ag", {{300, 120}})});
    ScriptedHandler handler;
    ASSERT_EQ(RunJob(handler), WorkerResult::Done);
    ASSERT_TRUE(AreWindowSkinsReady());
    // Makes the scene use the local settings, so the reset has something to undo.
    SetSceneTextParam(&LocalSceneTextParam());

    ResetAdvWindowState();
    EXPECT_FALSE(AreWindowSkinsReady());
    EXPECT_EQ(GetSkinDatabase().GetSkinCount(), 0u);
    EXPECT_EQ(GetSkinImageList("wnd_a.4ag"), nullptr);
    EXPECT_NE(&GetSceneTextParam(), &LocalSceneTextParam());
    EXPECT_EQ(GetSceneTextParam().GetTextSizePercent(), 100u);
}

TEST_F(WindowSkinsTest, DefinitionAndPictureSetsFromTheArchive) {
    // Two skins share one picture set under names of different case.
    WriteArchive(
        {fixtures::SampleSkin("Normal", "wnd_a.4ag"), fixtures::SampleSkin("normal", "WND_A.4AG"),
         fixtures::SampleSkin("Other", "wnd_b.4ag")},
        {fixtures::MakeSkinPictureSet("wnd_a.4ag", {{300, 120}, {20, 20}}),
         fixtures::MakeSkinPictureSet("wnd_b.4ag", {{600, 40}})});
    ScriptedHandler handler;
    ASSERT_EQ(RunJob(handler), WorkerResult::Done);
    EXPECT_EQ(handler.locks_, 0);
    EXPECT_TRUE(AreWindowSkinsReady());
    EXPECT_EQ(GetSkinDatabase().GetSkinCount(), 3u);
    EXPECT_EQ(GetSkinDatabase().GetImageSetCount(), 2u);

    // The second skin spells its set in capitals, and the lookup still has to return the same list
    // as the lower-case name.
    CSkinImageList* a = GetSkinImageList(FindWindowSkin("normal")->GetImageSetName());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, GetSkinImageList("wnd_a.4ag"));
    ASSERT_EQ(a->GetCount(), 2u);
    CSTexture* t = nullptr;
    ASSERT_EQ(a->GetTexture(0, &t), S_OK);
    // The side is the next power of two that holds the longer edge: 300 gives 512, and 600 below
    // gives 1024.
    EXPECT_EQ(t->GetSize(), 512u);
    // Has to produce the same bytes that the picture fixture wrote: three per pixel, in the order
    // red, green, blue.
    const fixtures::Bytes rgb = fixtures::PatternBytes(300 * 120 * 3, 420);
    EXPECT_EQ(Texel(*t, 0, 0), 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    // The last pixel, (119 * 300 + 299) * 3 = 107997, the start of the final three bytes. It would
    // be wrong if rows were copied with the wrong width.
    const std::size_t last = (119 * 300 + 299) * 3;
    EXPECT_EQ(Texel(*t, 299, 119),
              0xFF000000u | rgb[last] << 16 | rgb[last + 1] << 8 | rgb[last + 2]);
    // Two pictures, so index 2 is the first past the end.
    EXPECT_EQ(a->GetTexture(2, &t), E_INVALIDARG);
    ASSERT_EQ(GetSkinImageList("WND_B.4ag")->GetTexture(0, &t), S_OK);
    EXPECT_EQ(t->GetSize(), 1024u);

    EXPECT_EQ(FindWindowSkinIndex("Other"), 2);
    // Skin names are matched by exact case, unlike the names of picture sets.
    EXPECT_EQ(FindWindowSkinIndex("other"), -1);
    EXPECT_EQ(FindWindowSkin("none"), nullptr);
    EXPECT_EQ(GetSkinImageList("wnd_c.4ag"), nullptr);

    ReleaseWindowSkins();
    EXPECT_FALSE(AreWindowSkinsReady());
    EXPECT_EQ(GetSkinDatabase().GetSkinCount(), 0u);
    EXPECT_EQ(GetSkinImageList("wnd_a.4ag"), nullptr);
}

TEST_F(WindowSkinsTest, ALooseDefinitionComesFirst) {
    WriteArchive({fixtures::SampleSkin("FromArchive", "wnd_a.4ag")},
                 {fixtures::MakeSkinPictureSet("wnd_a.4ag", {{16, 16}})});
    // The archive holds a definition as well, so finding "Compiled" shows that the loose file was
    // read instead.
    fixtures::WriteFileBytes(
        dir_.File("skin.bin"),
        fixtures::WriteSkinBinary({fixtures::SampleSkin("Compiled", "wnd_a.4ag")}));
    ScriptedHandler handler;
    ASSERT_EQ(RunJob(handler), WorkerResult::Done);
    EXPECT_EQ(FindWindowSkinIndex("Compiled"), 0);

    ReleaseWindowSkins();
    // The binary file is still in the folder, so this run has to choose between the two loose
    // forms.
    fixtures::WriteFileText(dir_.File("skin.def"),
                            fixtures::WriteSkinText({fixtures::SampleSkin("Text", "wnd_a.4ag")}));
    ASSERT_EQ(RunJob(handler), WorkerResult::Done);
    EXPECT_EQ(FindWindowSkinIndex("Text"), 0) << ".def before .bin";
}

TEST_F(WindowSkinsTest, FailuresAndCancels) {
    // A skin that names no picture set, so the definition itself loads and the job fails
    // afterwards.
    fixtures::SkinRecord bare;
    bare.name = "Bare";
    WriteArchive({bare}, {});
    {
        ScriptedHandler handler;
        EXPECT_EQ(RunJob(handler), WorkerResult::Failed);
        EXPECT_EQ(handler.code_, HR_DAMAGED_DATA) << "no picture sets";
    }
    ReleaseWindowSkins();
    WriteArchive({fixtures::SampleSkin("A", "wnd_a.4ag"), fixtures::SampleSkin("B", "wnd_b.4ag")},
                 {fixtures::MakeSkinPictureSet("wnd_a.4ag", {{16, 16}}),
                  fixtures::MakeSkinPictureSet("wnd_b.4ag", {{16, 16}})});
    {
        // Questions: start, after the definition, before each set.
        ScriptedHandler handler(4);
        EXPECT_EQ(RunJob(handler), WorkerResult::Cancelled);
        EXPECT_FALSE(AreWindowSkinsReady());
        CSTexture* t = nullptr;
        EXPECT_EQ(GetSkinImageList("wnd_a.4ag")->GetTexture(0, &t), S_OK) << "earlier sets stay";
        // The list for the second set exists although its pictures were not read.
        EXPECT_EQ(GetSkinImageList("wnd_b.4ag")->GetCount(), 0u);
    }
    ReleaseWindowSkins();
    {
        // Cancels at the first question, before the definition is read, so no skins are loaded.
        ScriptedHandler handler(1);
        EXPECT_EQ(RunJob(handler), WorkerResult::Cancelled);
        EXPECT_EQ(GetSkinDatabase().GetSkinCount(), 0u);
    }
    // A picture set the archive lacks fails the job with the open's code.
    WriteArchive({fixtures::SampleSkin("A", "wnd_a.4ag")}, {});
    {
        ScriptedHandler handler;
        EXPECT_EQ(RunJob(handler), WorkerResult::Failed);
        EXPECT_TRUE(Failed(handler.code_));
    }
    // A container without pictures is damaged.
    ReleaseWindowSkins();
    // The set is in the archive this time but holds no pictures.
    WriteArchive({fixtures::SampleSkin("A", "wnd_a.4ag")},
                 {fixtures::MakeSkinPictureSet("wnd_a.4ag", {})});
    {
        ScriptedHandler handler;
        EXPECT_EQ(RunJob(handler), WorkerResult::Failed);
        EXPECT_EQ(handler.code_, HR_DAMAGED_DATA);
    }
}

TEST_F(WindowSkinsTest, StartQueuesOnceUntilReleased) {
    WriteArchive({fixtures::SampleSkin("Normal", "wnd_a.4ag")},
                 {fixtures::MakeSkinPictureSet("wnd_a.4ag", {{16, 16}})});
    CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, 0), WorkerResult::Done);
    // The start function queues on this global worker, so it has to be set before the call.
    SetAppWorker(&worker);
    // A null id is refused and must not count as a start, as the next call still has to queue a
    // job.
    EXPECT_EQ(StartWindowSkinInit(nullptr), E_INVALIDARG);
    std::uint32_t id = 0;
    ASSERT_EQ(StartWindowSkinInit(&id), S_OK);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(WaitJobChecked(id), S_OK);
    EXPECT_EQ(WaitJobResult(id), S_OK);
    EXPECT_TRUE(AreWindowSkinsReady());
    // The skins are loaded, so the second call succeeds without queuing a job and leaves the id as
    // it was.
    std::uint32_t untouched = 77;
    EXPECT_EQ(StartWindowSkinInit(&untouched), S_OK);
    EXPECT_EQ(untouched, 77u);
    // Detached before it stops, since the global pointer would otherwise outlive this local
    // worker.
    SetAppWorker(nullptr);
    worker.Stop();
}

TEST_F(WindowSkinsTest, VideoCopiesPairWithTheImageList) {
    WriteArchive({fixtures::SampleSkin("Normal", "wnd_a.4ag")},
                 {fixtures::MakeSkinPictureSet("wnd_a.4ag", {{300, 120}, {20, 20}})});
    ScriptedHandler handler;
    ASSERT_EQ(RunJob(handler), WorkerResult::Done);
    CSkinImageList* list = GetSkinImageList("wnd_a.4ag");

    CSkinVTextureList v;
    CVTexture* t = nullptr;
    // Before Create the list has no slots and answers "not ready", not "no more items".
    EXPECT_EQ(v.GetTexture(0, &t), HR_NOT_READY);
    const std::uint32_t one[] = {512};
    ASSERT_EQ(v.Create(&g_Graphics, 1, one), S_OK);
    EXPECT_EQ(v.AttachImageList(list), E_INVALIDARG) << "more pictures than slots";
    ASSERT_EQ(v.GetTexture(0, &t), S_OK);
    // The first picture would have fitted the slot, but the count is checked and no pairing is
    // left.
    EXPECT_EQ(t->GetPaired(), nullptr);

    // The 20 by 20 picture has a side of 32, so the slot of 64 doesn't match. The first slot does
    // match, and its pairing has to be undone.
    const std::uint32_t wrong[] = {512, 64, 16};
    ASSERT_EQ(v.Create(&g_Graphics, 3, wrong), S_OK);
    EXPECT_TRUE(Failed(v.AttachImageList(list))) << "the sides must match";
    ASSERT_EQ(v.GetTexture(0, &t), S_OK);
    EXPECT_EQ(t->GetPaired(), nullptr) << "a failure breaks every pairing";

    // Sides of 512 and 32 match the two pictures; the third slot has no partner.
    const std::uint32_t sides[] = {512, 32, 16};
    ASSERT_EQ(v.Create(&g_Graphics, 3, sides), S_OK);
    ASSERT_EQ(v.AttachImageList(list), S_OK);
    ASSERT_EQ(v.GetTexture(1, &t), S_OK);
    EXPECT_NE(t->GetPaired(), nullptr);
    ASSERT_EQ(v.GetTexture(2, &t), S_OK);
    EXPECT_EQ(t->GetPaired(), nullptr) << "slots past the list stay unpaired";
    EXPECT_EQ(v.GetTexture(3, &t), HR_NO_MORE_ITEMS);
    EXPECT_TRUE(Succeeded(v.Update(true)));
    // A list needs at least one slot.
    EXPECT_EQ(v.Create(&g_Graphics, 0, sides), E_INVALIDARG);
    v.Destroy();
    EXPECT_EQ(v.GetCount(), 0u);
}

}  // namespace

}  // namespace talvenia::engine
