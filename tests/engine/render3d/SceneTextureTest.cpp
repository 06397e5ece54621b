// The textures of a scene: the picture container beside the scene file
// read into the texture list, uploaded, bound to the materials, surrendered
// and restored, drawn on the program's graphics object.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/RenderScene.h"
#include "engine/task/TaskTestSupport.h"
#include "fixtures/Gaf4Writer.h"
#include "fixtures/GoldenImage.h"
#include "fixtures/SampleArt.h"
#include "fixtures/PictureFiles.h"
#include "fixtures/SceneFileWriter.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/TestGraphics.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/ThreadWorker.h"
#include "platform/os/Win32Error.h"
#include "lib/thread/WorkerCalls.h"
#include "platform/gpu/States.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {
namespace {

// A 2x2 PNG of one colour (RGBA).
fixtures::Bytes Png(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    fixtures::PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    // Sized first: inserting into the empty vector trips GCC 12's overflow
    // warning at -O3.
    spec.samples.resize(16);
    // Four pixels of four bytes each make the 16 samples, so a step of 4 lands on the red byte of
    // each pixel; alpha 255 keeps the picture opaque.
    for (std::size_t i = 0; i < 16; i += 4) {
        spec.samples[i] = r;
        spec.samples[i + 1] = g;
        spec.samples[i + 2] = b;
        spec.samples[i + 3] = 255;
    }
    return fixtures::EncodePng(spec);
}

// Gives each test a temporary data folder, a graphics object and an empty scene. Tests write loose
// files into a folder named after the archive they pass to OpenFile, so "WED.arc" with "room.wed"
// is served from WED/room.wed without any archive being written.
class SceneTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "WED");
        // The folder has to be set before a test calls OpenFile. The slash is added because
        // path().string() ends without one.
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        ASSERT_EQ(graphics_.Create(), S_OK);
    }
    void TearDown() override {
        // The scene goes first, while the graphics object that its textures were made on still
        // exists.
        scene_.ReleaseScene();
        g_Graphics.Release();
    }
    // A textured square filling the middle of the view, with pictures b and a.
    void WriteScene() {
        SceneFile f;
        // The order of this list is the order of the container's pictures, and the material refers
        // to its picture by name. Because b comes first and the material wants a, taking picture 0
        // for every material would show green instead of red.
        f.textures = {"b.png", "a.png"};
        f.materials = {{"wood", 0, {}, "a.png", ""}};
        fixtures::SceneMesh m;
        m.name = "wall";
        m.fvf = 0x242;
        // The corners run from the top left round to the bottom left, with the first coordinate
        // pair going from (0,0) to (1,1) to match. The second pair stays zero. White vertices let
        // the picture's own colour reach the screen, which the exact colour checks rely on.
        m.vertices = fixtures::SceneVertices(
            std::vector<fixtures::SceneVertex2>{{-20, 20, 0, 0xFFFFFFFF, 0, 0, 0, 0},
                                                {20, 20, 0, 0xFFFFFFFF, 1, 0, 0, 0},
                                                {20, -20, 0, 0xFFFFFFFF, 1, 1, 0, 0},
                                                {-20, -20, 0, 0xFFFFFFFF, 0, 1, 0, 0}});
        // "wood" has to match the material's name above. The two triangles share the diagonal from
        // corner 0 to corner 2.
        m.subsets = {{"wood", {0, 1, 2, 0, 2, 3}, {}, {}}};
        f.meshes = {m};
        fixtures::SceneObject o;
        o.name = "wall";
        o.flags = 0xA7;  // visible, material states, stage 0 texture, fog, depth
        f.objects = {o};
        f.proj = fixtures::SceneProj{};
        fixtures::WriteFileBytes(dir_.File("WED/room.wed"), f.Build());
        // Picture 0 is b (green), picture 1 is a (red).
        fixtures::Gaf4Container c;
        // The container is found by the scene file's base name followed by 0000, so room.wed goes
        // with room0000.4ag.
        c.fileName = "room0000.4ag";
        c.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, Png(0, 255, 0))}},
                     fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, Png(255, 0, 0))}}};
        fixtures::WriteFileBytes(dir_.File("WED/room0000.4ag"), c.Build());
    }
    // Draws one frame and returns its middle pixel. The frame is cleared to opaque black first, so
    // a result of 0xFF000000 means that the scene drew nothing there. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::uint32_t Centre() {
        gpu::Device* device = g_Graphics.GetDevicePointer();
        EXPECT_EQ(device->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                                0xFF000000, 1.0f, 0),
                  gpu::kOk);
        EXPECT_EQ(device->BeginScene(), gpu::kOk);
        EXPECT_EQ(scene_.Draw(0, nullptr), S_OK);
        EXPECT_EQ(device->EndScene(), gpu::kOk);
        gpu::SurfacePtr bb;
        EXPECT_EQ(device->GetBackBuffer(0, &bb), gpu::kOk);
        std::uint32_t v;
        // Row 300 and column 400 are the middle of an 800 by 600 back buffer. The column is scaled
        // by 4 bytes a pixel, giving byte 1600 of the row, while rows advance by the pitch.
        std::memcpy(&v, bb->Bits() + 300 * bb->Pitch() + 400 * 4, 4);
        // The top byte is forced to 255 so that comparisons depend on the colour alone.
        return v | 0xFF000000;
    }

    using SceneFile = fixtures::SceneFile;
    // As the first data member it is constructed before the folder, graphics and scene and
    // destroyed after them. Keep it first, so that its work at either end happens while none of
    // them is alive.
    const fixtures::ScopedReset reset_{lib::ResetArchiveState, ResetRenderStateCache};
    fixtures::TempDir dir_;
    fixtures::CTestGraphics graphics_;
    CRenderScene scene_;
};

TEST_F(SceneTextureTest, PicturesFollowTheirImageOrderAndSurviveASurrender) {
    WriteScene();
    ASSERT_EQ(scene_.OpenFile("WED.arc", "room.wed"), S_OK);
    ASSERT_EQ(scene_.ReadScene(), S_OK);
    ASSERT_EQ(scene_.ReadInfoChunk(), S_OK);
    ASSERT_EQ(scene_.SetupDeviceStates(&g_Graphics.GetDevicePointer()->GetDeviceCaps(),
                                       g_Graphics.GetDevicePointer()),
              S_OK);
    scene_.SetCameraEye(0, 0, -100);
    scene_.SetCameraTarget(0, 0, 0);
    // With true the pictures are loaded by the time the call returns, which is why the finished
    // check below needs no waiting loop.
    ASSERT_EQ(scene_.LoadTexture(true), S_OK) << scene_.Message();
    // Starts as a failure so that reading S_OK afterwards proves the call wrote it.
    HRESULT error = E_FAIL;
    EXPECT_TRUE(scene_.IsTextureLoadingFinished(&error));
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(Centre(), 0xFF000000u);  // not drawn before its textures are bound
    ASSERT_EQ(scene_.UpdateTexture(), S_OK) << scene_.Message();
    EXPECT_EQ(Centre(), 0xFFFF0000u);  // "a.png" is picture 1, the red one
    EXPECT_EQ(scene_.SurrenderTextures(), 2u);
    EXPECT_EQ(Centre(), 0xFF000000u);
    // No second LoadTexture is needed: the list still holds the picture data after a surrender,
    // and updating uploads and binds it again.
    ASSERT_EQ(scene_.UpdateTexture(), S_OK);
    EXPECT_EQ(Centre(), 0xFFFF0000u);
    scene_.CloseFile();  // the loaded data stays
    EXPECT_EQ(Centre(), 0xFFFF0000u);
}

// Pictures get the whole mip chain while mip-mapping is on, one level
// otherwise.
TEST_F(SceneTextureTest, PicturesTakeTheLevelCountOfTheMipMapSetting) {
    WriteScene();
    for (const bool mipmap : {false, true}) {
        SCOPED_TRACE(mipmap);
        // SetUp has already created the graphics object with its default setting, and the second
        // round still holds the first round's scene. Both are released here, scene first, before
        // the object is created again with the setting under test.
        scene_.ReleaseScene();
        g_Graphics.Release();
        ASSERT_EQ(graphics_.Create({}, mipmap), S_OK);
        EXPECT_EQ(g_Graphics.GetTextureLevels(), mipmap ? 0u : 1u);
        ASSERT_EQ(scene_.OpenFile("WED.arc", "room.wed"), S_OK);
        ASSERT_EQ(scene_.ReadScene(), S_OK);
        ASSERT_EQ(scene_.LoadTexture(true), S_OK) << scene_.Message();
        ASSERT_EQ(scene_.UpdateTexture(), S_OK) << scene_.Message();
        CVTexture* video = scene_.TextureList().GetTexture(0);
        ASSERT_NE(video, nullptr);
        ASSERT_NE(video->GetD3DTexture(), nullptr);
        // The size is read from the texture, not assumed from the 2x2 picture, so the expected
        // count follows the size actually used.
        const std::uint32_t side = video->GetSize();
        // Counts the levels down to a side of 1, that level included: a side of 4 goes 4, 2, 1 and
        // gives 3. A side of 1 skips the loop and gives 1.
        std::uint32_t chain = 1;
        for (std::uint32_t s = side; s > 1; s /= 2)
            ++chain;
        EXPECT_EQ(video->GetD3DTexture()->StoredLevels(), mipmap ? chain : 1u) << side;
        scene_.CloseFile();
    }
}

TEST_F(SceneTextureTest, ListEdgeCases) {
    // No textures: nothing to load, last error 0.
    SceneFile f;
    f.proj = fixtures::SceneProj{};
    // No container is written beside this scene; with an empty texture list the load succeeds
    // without one.
    fixtures::WriteFileBytes(dir_.File("WED/bare.wed"), f.Build());
    ASSERT_EQ(scene_.OpenFile("WED.arc", "bare.wed"), S_OK);
    ASSERT_EQ(scene_.ReadScene(), S_OK);
    EXPECT_EQ(scene_.LoadTexture(true), S_OK);
    EXPECT_EQ(scene_.LastError(), S_OK);
    EXPECT_NE(std::string(scene_.Message())
                  .find(text::Cp932("テクスチャ情報がありません。処理はスキップされます。")),
              std::string::npos);

    CTalveniaTextureList list;
    EXPECT_EQ(list.SetTextureParam(0, 0, "x"), HR_NOT_READY);  // before Startup
    ASSERT_EQ(list.Startup(2), S_OK);
    // Two entries were started, so 0 and 1 are valid and 2 is the first index out of range.
    EXPECT_EQ(list.SetTextureParam(2, 0, "x"), E_INVALIDARG);
    HRESULT error = E_FAIL;
    EXPECT_TRUE(list.IsLoadingFinished(&error));  // vacant entries count as finished
    EXPECT_EQ(list.LoadTexture(nullptr, nullptr, 0), E_INVALIDARG);
}

// The background loader's jobs: a pending entry refuses a new picture, a
// cancelled job and a failed one each end the wait, the failure with its
// code.
TEST_F(SceneTextureTest, BackgroundJobsPendingCancelledAndFailed) {
    lib::CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, 0), lib::WorkerResult::Done);
    lib::SetAppWorker(&worker);
    const std::string good = dir_.File("good.4ag"), bad = dir_.File("bad.4ag");
    fixtures::Gaf4Container c;
    c.fileName = "good.4ag";
    c.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, Png(0, 255, 0))}}};
    fixtures::WriteFileBytes(good, c.Build());
    c.fileName = "bad.4ag";
    fixtures::Bytes broken = Png(0, 255, 0);
    // Only the picture is damaged. The container is built around the shortened bytes and stays
    // well formed, so the failure comes from the picture and not from opening the file.
    broken.resize(broken.size() / 2);  // the stream cut short
    c.entries = {fixtures::Gaf4Entry{{fixtures::Gaf4Picture("PICT", 0, broken)}}};
    fixtures::WriteFileBytes(bad, c.Build());

    // Leaves one load job waiting in the queue. The worker is paused before the job is posted, so
    // it cannot run until the test cancels or resumes it. A failed ASSERT in here leaves only the
    // lambda, not the test.
    const auto queued = [&](CTalveniaTextureList& list, const std::string& container) {
        ASSERT_EQ(worker.Pause(), lib::WorkerResult::Done);
        ASSERT_EQ(list.Startup(1), S_OK);
        ASSERT_EQ(list.SetTextureParam(0, 0, "first"), S_OK);
        ASSERT_EQ(list.LoadTextureAS(nullptr, container.c_str()), S_OK);
        EXPECT_TRUE(worker.IsPaused()) << "the loader keeps the pause it found";
    };
    {
        CTalveniaTextureList list;
        queued(list, good);
        EXPECT_EQ(list.SetTextureParam(0, 3, "second"), E_FAIL);
        EXPECT_EQ(list.Entry(0).pictureIndex, 0) << "a refused entry keeps its picture";
        EXPECT_STREQ(list.Entry(0).name, "first");
        // The call overwrites this with S_OK, so a pending job reads as "not finished, no error".
        HRESULT error = E_FAIL;
        EXPECT_FALSE(list.IsLoadingFinished(&error));
        EXPECT_EQ(error, S_OK);
        // The worker is still paused, so the job is dropped without having run. Code that waits on
        // this list by polling alone would wait forever, since neither the result nor the error
        // changes.
        worker.CancelAll();
        EXPECT_FALSE(list.IsLoadingFinished(&error)) << "a cancelled job never finishes";
        EXPECT_EQ(error, S_OK);
        list.ReleaseAll();
    }
    {
        CTalveniaTextureList list;
        // The worker is still paused from the block above. Pausing it again also reports Done, and
        // the single Resume below is enough to let the job run.
        queued(list, bad);
        ASSERT_EQ(worker.Resume(), lib::WorkerResult::Done);
        HRESULT error = S_OK;
        // Polls until an error appears, for at most 500 rounds of 2 ms, about a second of
        // sleeping. A failed load is never reported as finished: the result stays false even in
        // the round that delivers the code, so waiting code has to look at the error too.
        for (int i = 0; i < 500 && error == S_OK; ++i) {
            EXPECT_FALSE(list.IsLoadingFinished(&error));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(Failed(error)) << "the handler's code ends the wait";
        list.ReleaseAll();
    }
    // The worker is a local, so it is withdrawn as the program's worker before it is stopped and
    // destroyed.
    lib::SetAppWorker(nullptr);
    worker.Stop();
}

// A loose picture file that cannot be opened ends the run with exit error 6,
// by either loader.
TEST_F(SceneTextureTest, AMissingLoosePictureFileRecordsExitErrorSix) {
    lib::CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, 0), lib::WorkerResult::Done);
    lib::SetAppWorker(&worker);
    const std::string missing = dir_.File("missing.4ag");
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        // Made anew for each loader, so the list below must hold exactly one exit from this round.
        tasktest::RecordingHooks hooks;
        CTalveniaTextureList list;
        ASSERT_EQ(list.Startup(1), S_OK);
        ASSERT_EQ(list.SetTextureParam(0, 0, "a"), S_OK);
        // The background loader also reports the missing file from the call itself, so there is no
        // job to wait for here.
        const HRESULT hr = background ? list.LoadTextureAS(nullptr, missing.c_str())
                                      : list.LoadTexture(nullptr, missing.c_str(), 0);
        EXPECT_EQ(hr, HResultFromWin32(os::ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(hooks.exitClasses, std::vector<std::uint32_t>{6});
    }
    lib::SetAppWorker(nullptr);
    worker.Stop();
}

// The sample title room as the title shows it: fogged planks under the
// second stage's light, seen from the title's camera.
TEST_F(SceneTextureTest, TheTitleRoomDrawsWithFogAndBothStages) {
    std::filesystem::create_directories(dir_.path() / "gd");
    fixtures::WriteFileBytes(dir_.File("gd/title_wood.wed"), fixtures::TitleWoodScene());
    fixtures::WriteFileBytes(dir_.File("gd/title_wood0000.4ag"), fixtures::TitleWoodContainer());
    gpu::Device* device = g_Graphics.GetDevicePointer();
    ASSERT_EQ(scene_.OpenFile("gd.arc", "title_wood.wed"), S_OK);
    ASSERT_EQ(scene_.ReadScene(), S_OK);
    ASSERT_EQ(scene_.ReadInfoChunk(), S_OK);
    ASSERT_EQ(scene_.SetupDeviceStates(&device->GetDeviceCaps(), device), S_OK);
    ASSERT_EQ(scene_.LoadTexture(true), S_OK);
    ASSERT_EQ(scene_.UpdateTexture(), S_OK);
    EXPECT_EQ(scene_.Scene().Meshes()[0].TriangleCount(), 1200u);
    scene_.SetCameraProjection(72, 1.3333334f, 50, 40000);
    scene_.SetCameraEye(881, 295, -2151);
    scene_.SetCameraTarget(1036, 86, -674);
    ASSERT_EQ(device->Clear(0, nullptr, gpu::clearflag::Target | gpu::clearflag::ZBuffer,
                            0xFF000000, 1.0f, 0),
              gpu::kOk);
    ASSERT_EQ(device->BeginScene(), gpu::kOk);
    // Times the Draw call alone. The figure is only printed; no limit is checked, so a slow
    // machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(scene_.Draw(0, nullptr), S_OK);
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("title room frame: %.1f ms\n", ms);
    ASSERT_EQ(device->EndScene(), gpu::kOk);
    gpu::SurfacePtr bb;
    ASSERT_EQ(device->GetBackBuffer(0, &bb), gpu::kOk);
    // Every fourth pixel of every fourth row: the golden stays small.
    fixtures::Picture pic{200, 150, {}};
    // 150 rows and 200 columns at a step of 4 cover the 600 by 800 back buffer. Pixels are
    // appended row by row, in step with the picture's width of 200.
    for (std::uint32_t y = 0; y < 150; ++y)
        for (std::uint32_t x = 0; x < 200; ++x) {
            std::uint32_t v;
            // One factor of 4 is the sampling step and the other the bytes per pixel: x = 10, y =
            // 5 reads row 20 at byte 160.
            std::memcpy(&v, bb->Bits() + 4 * y * bb->Pitch() + 4 * x * 4, 4);
            pic.pixels.push_back(v | 0xFF000000u);
        }
    EXPECT_TRUE(fixtures::MatchesGolden("scene3d-title-room", pic));
}

}  // namespace
}  // namespace talvenia::engine
