// Scene files read through the render scene: written by the fixture writer
// as a loose member of "WED.arc", opened, read chunk by chunk and compared
// with what was written; damaged copies are refused before they size
// anything.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render3d/ChunkList.h"
#include "engine/render3d/RenderScene.h"
#include "engine/task/TaskServices.h"
#include "fixtures/Bytes.h"
#include "fixtures/SceneFileWriter.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/TempDir.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {
namespace {

using fixtures::SceneFile;
using fixtures::SceneKey;

// Each call gives a fresh, whole scene for a test to change. The tests rely on its contents: one
// mesh "floor" of four vertices, the material "mat", two textures, one object of priority 3 and
// one camera.
SceneFile QuadScene() {
    return fixtures::QuadSceneFile();
}

// Builds scene files in memory, writes them to a temporary data folder and reads them through one
// render scene. Open stops after the file is opened; OpenAndRead goes on to read the scene's
// chunks.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "WED");
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
    }
    // Writes over the same file each time. No archive is made: the name "WED.arc" leads to the
    // loose file in the WED folder. The scene is reused, so a later Open has to replace what an
    // earlier one left.
    HRESULT Open(const fixtures::Bytes& bytes) {
        fixtures::WriteFileBytes(dir_.File("WED/test.wed"), bytes);
        return scene_.OpenFile("WED.arc", "test.wed");
    }
    HRESULT OpenAndRead(const SceneFile& file) {
        const HRESULT hr = Open(file.Build());
        // The scene is not read after a failed open, so the caller gets the first error.
        return Failed(hr) ? hr : scene_.ReadScene();
    }
    CRenderObjectScene& Data() { return scene_.Scene(); }

    const fixtures::ScopedReset reset_{lib::ResetArchiveState};
    fixtures::TempDir dir_;
    CRenderScene scene_;
};

TEST(ChunkList, OddChunksArePaddedAndOverrunsRefused) {
    // "AAAA" of 3 bytes and its pad, then "BBBB" of 0 bytes.
    fixtures::ByteWriter w;
    // The size field holds 3, without the pad. Header 8, data 3 and pad 1 make 12, which is where
    // the second chunk must be found.
    w.Text("AAAA").U32(3).Text("xyz").U8(0).Text("BBBB").U32(0);
    CMMChankCheck index;
    ASSERT_EQ(index.Parse(w.bytes().data(), static_cast<std::uint32_t>(w.size())), kChunkOk);
    ASSERT_EQ(index.Nodes().size(), 2u);
    EXPECT_EQ(index.Nodes()[1].tag, ChunkTag("BBBB"));
    EXPECT_EQ(index.Nodes()[1].offset, 12u);
    EXPECT_EQ(std::memcmp(index.DataOf(&index.Nodes()[0]), "xyz", 3), 0);

    fixtures::ByteWriter past;
    // Claims 9 bytes where 3 follow. The index already holds the two chunks from above, so the
    // check for emptiness also shows that a failed parse drops them.
    past.Text("AAAA").U32(9).Text("xyz");
    EXPECT_EQ(index.Parse(past.bytes().data(), static_cast<std::uint32_t>(past.size())),
              kChunkOverrun);
    EXPECT_TRUE(index.Empty());
}

TEST_F(SceneFileTest, EveryChunkReadsBackInBothLayouts) {
    struct Case {
        std::uint32_t version;
        bool topLevel;
    };
    // Covers an older and a newer version with the chunks inside the scene chunk, and the newer
    // one once more with them at the top level of the file.
    for (const Case c : {Case{0x10001, false}, Case{0x10002, false}, Case{0x10002, true}}) {
        SCOPED_TRACE(c.version);
        SceneFile f = QuadScene();
        f.version = c.version;
        if (c.topLevel)
            f.topLevel = {"SURF", "ELEM", "MAP ", "INFO"};
        ASSERT_EQ(OpenAndRead(f), S_OK) << scene_.Message();
        EXPECT_EQ(Data().Version(), c.version);

        ASSERT_EQ(Data().Textures().Count(), 2u);
        EXPECT_EQ(Data().Textures().Find("wood.png")->pictureIndex, 0u);
        SRenderMaterial* m = Data().Materials().Find("mat");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->flags, 0x100u);
        EXPECT_EQ(m->image2.value_or(""), "sky.png");

        ASSERT_EQ(Data().Meshes().size(), 1u);
        CRenderElementEx& mesh = Data().Meshes()[0];
        EXPECT_EQ(mesh.VertexCount(), 4u);
        EXPECT_EQ(mesh.VertexSize(), 24u);
        ASSERT_EQ(mesh.Subsets().size(), 1u);
        EXPECT_EQ(mesh.Subsets()[0].triangleCount, 2u);
        // Compared by address: the subset points to the entry in the material table, not to a copy
        // of it.
        EXPECT_EQ(mesh.Subsets()[0].material, m);
        // The two triangles have six indices but use four vertices; each is listed once, in
        // ascending order.
        EXPECT_EQ(mesh.UsedVertices(0), (std::vector<std::uint16_t>{0, 1, 2, 3}));
        EXPECT_TRUE(mesh.Script(0, 0).IsActive());
        EXPECT_FALSE(mesh.Script(0, 1).IsActive());

        ASSERT_NE(Data().DrawList(), nullptr);
        CRenderObject& object = Data().Objects()[0];
        // The object is bound to the mesh in the scene's own list, again by address.
        EXPECT_EQ(object.mesh, &mesh);
        EXPECT_EQ(object.priority, 3);
        EXPECT_EQ(object.position.z, 3.0f);
        EXPECT_EQ(object.initialPosition.y, 2.0f);
        EXPECT_EQ(object.scripts[0].KeyCount(), 2u);

        ASSERT_EQ(Data().Places().size(), 1u);
        EXPECT_EQ(Data().Places()[0].name, "home");
        // One more than the four letters of "home".
        EXPECT_EQ(Data().Places()[0].nameLength, 5u);
        EXPECT_EQ(Data().Places()[0].stat[243], 7);
        EXPECT_EQ(Data().Places()[0].position[2], 6.0f);
        ASSERT_EQ(Data().Nodes().size(), 1u);
        EXPECT_EQ(Data().Nodes()[0].links[1][0], 2);

        ASSERT_EQ(scene_.GetCameraName(0), std::string("cam"));
        EXPECT_EQ(scene_.GetCameraKeyCount(0), 1u);
        EXPECT_EQ(scene_.GetCameraKeyCount(1), 0u);

        // The reloads compare every chunk with its digest.
        EXPECT_EQ(scene_.ReadSurfaceChunk(), S_OK);
        EXPECT_EQ(scene_.ReadTextureChunk(), S_OK);
        EXPECT_EQ(scene_.ReadMapChunk(), S_OK);
        // Must come before the fog checks below, which read what the INFO chunk has set.
        EXPECT_EQ(scene_.ReadInfoChunk(), S_OK);
        EXPECT_TRUE(scene_.FogEnabled());
        EXPECT_EQ(scene_.GetFog().Start(), 100.0f);  // stored the other way round
        EXPECT_EQ(scene_.GetFog().End(), 900.0f);
    }
}

TEST_F(SceneFileTest, OddChunkIsPaddedAndItsDigestCoversItsSizeOnly) {
    // A TXTR of 15 bytes (its last IMG unpadded), then an INFO after its pad.
    SceneFile f = QuadScene();
    // The count takes 4 bytes, the IMG header 8 and its data 3, which makes 15. A digest taken
    // over the pad as well, or over 16 bytes, would fail the reload.
    fixtures::ByteWriter count;
    count.U32(1);
    const fixtures::SceneChunk txtr{
        "TXTR", count.bytes(), {{"IMG ", {'a', 'b', 'c'}, {}, {}, false}}, {}, true};
    ASSERT_EQ(txtr.Payload().size(), 15u);
    fixtures::ByteWriter cam;
    // A camera is a name length, the name, then twice 12 bytes and a key count. Both counts are 0
    // here, so nothing follows them.
    cam.U32(3).Text("top").Zeros(12).U32(0).Zeros(12).U32(0);
    // Both chunks are added at the top level, where they win over the scene's own. If the pad
    // after the odd TXTR were not skipped, the INFO after it would not be found.
    f.extraTop = {txtr, {"INFO", {}, {{"CAM ", cam.bytes(), {}, {}, true}}, {}, true}};
    ASSERT_EQ(Open(f.Build()), S_OK);
    EXPECT_EQ(scene_.ReadTextureChunk(), S_OK);
    EXPECT_NE(Data().Textures().Find("abc"), nullptr);
    EXPECT_EQ(scene_.ReadInfoChunk(), S_OK);
    EXPECT_EQ(scene_.GetCameraName(0), std::string("top"));
}

TEST_F(SceneFileTest, VersionDecidesTheReservedBytes) {
    // Without VERA the version is 0, so the reserved bytes are expected.
    SceneFile f = QuadScene();
    // Leaves out the VERA chunk altogether.
    f.version.reset();
    ASSERT_EQ(OpenAndRead(f), S_OK);
    EXPECT_EQ(Data().Version(), 0u);
    EXPECT_EQ(Data().Places().size(), 1u);

    // A new file read as old loses its first 32 bytes: refused, not misread.
    SceneFile lying = QuadScene();
    // The contents stay in the newer layout and just the version number is changed, to 0x10001
    // with its low byte first.
    fixtures::Bytes bytes = lying.Build();
    // VERA's data is the first u32 of the file after its 8-byte header.
    bytes[8] = 0x01;
    bytes[9] = 0x00;
    bytes[10] = 0x01;
    bytes[11] = 0x00;
    // Asks for a refusal without fixing which error it is.
    EXPECT_NE(Open(bytes), S_OK);
}

TEST_F(SceneFileTest, TopLevelChunkWinsOverSceneChunk) {
    SceneFile f = QuadScene();
    fixtures::ByteWriter count;
    count.U32(1);
    f.extraTop = {{"TXTR", count.bytes(), {{"IMG ", {'t', 'o', 'p'}, {}, {}, true}}, {}, true}};
    ASSERT_EQ(OpenAndRead(f), S_OK);
    // The scene chunk of the same file has two textures of its own. A count of 1 shows that the
    // top-level table replaces it and is not merged with it.
    EXPECT_EQ(Data().Textures().Count(), 1u);
    EXPECT_NE(Data().Textures().Find("top"), nullptr);
}

TEST_F(SceneFileTest, NodeLinksAreCutToEight) {
    SceneFile f = QuadScene();
    // The count in stat[3] claims 12 links while 10 are written, so both the claimed and the real
    // number are above the limit.
    f.nodes = {{{0, 0, 0, 12}, std::vector<std::array<std::uint8_t, 12>>(10)}};
    for (std::uint8_t i = 0; i < 10; ++i)
        f.nodes[0].links[i][0] = static_cast<std::uint8_t>(i + 1);
    ASSERT_EQ(OpenAndRead(f), S_OK);
    const SSceneNode& node = Data().Nodes()[0];
    // The stored count is cut as well, so code that loops up to stat[3] stays inside the eight
    // links. The last one kept has the value 8, so it is the first eight that survive, in file
    // order.
    EXPECT_EQ(node.stat[3], 8u);
    EXPECT_EQ(node.links[7][0], 8);
}

TEST_F(SceneFileTest, RepeatedImageNamesTakeNoNewPicture) {
    SceneFile f = QuadScene();
    // The first "b" takes picture 0 and "a" takes 1; the second "b" finds its name in the table
    // and adds nothing. The numbers follow the order of the file, not of the names.
    f.textures = {"b", "a", "b"};
    ASSERT_EQ(OpenAndRead(f), S_OK);
    ASSERT_EQ(Data().Textures().Count(), 2u);
    EXPECT_EQ(Data().Textures().Find("b")->pictureIndex, 0u);
    EXPECT_EQ(Data().Textures().Find("a")->pictureIndex, 1u);
}

TEST_F(SceneFileTest, SceneWithoutProjTakesTheDefaults) {
    SceneFile f = QuadScene();
    f.proj.reset();
    ASSERT_EQ(OpenAndRead(f), S_OK);
    // INFO without PROJ: a present block of zeros.
    EXPECT_TRUE(Data().HasProj());
    EXPECT_EQ(Data().ProjBytes(), (std::array<std::uint8_t, kProjBlockSize>{}));

    // Now INFO is gone as a whole. That is a different case from an INFO without PROJ: the
    // defaults below are used instead of zeros.
    f.omit = {"INFO"};
    ASSERT_EQ(OpenAndRead(f), S_OK);
    SSceneViewSettings view;
    ASSERT_EQ(scene_.GetViewSettings(&view), S_OK);
    EXPECT_EQ(view.maxPitch, 75.0f);
    EXPECT_EQ(view.fogColour, 0xFFFFFFFFu);
    EXPECT_EQ(view.fogEnd, 2500.0f);
    EXPECT_EQ(view.bloomAddAlpha, 255);
    EXPECT_EQ(view.colour, 0xFF000000u);
    // The projection and the fog are separate steps from the reading, and the values checked below
    // are what these two calls set.
    ASSERT_EQ(scene_.ApplyProjection(), S_OK);
    ASSERT_EQ(scene_.ApplyFogSettings(), S_OK);
    EXPECT_EQ(scene_.Projection().fieldOfView, 43.53f);
    EXPECT_EQ(scene_.Projection().aspect, 1.3333334f);
    EXPECT_EQ(scene_.Projection().nearPlane, 50.0f);
    EXPECT_EQ(scene_.Projection().farPlane, 6000.0f);
    // The default view has a fog colour and an end distance, yet the fog itself is off.
    EXPECT_FALSE(scene_.FogEnabled());
}

// Damaged installed data: the archive and the member named, and the run's
// fatal cause recorded as such.
TEST_F(SceneFileTest, FileWithoutDigestsOrCutIsDamagedDataNamedByArchiveAndMember) {
    // Stands in for the application and keeps each fatal result it is told, in order. The other
    // two calls are of no interest here and do nothing.
    struct Hooks : ITaskAppHooks {
        void ReportFatalHr(const CSourceLocation&, HRESULT hr) override { fatal.push_back(hr); }
        void SetExitError(const CSourceLocation&, std::uint32_t) override {}
        void SkipNextFrameDelta() override {}
        std::vector<HRESULT> fatal;
    } hooks;
    // The hooks object is a local, so it has to be taken out again before the test ends.
    SetTaskAppHooks(&hooks);
    fixtures::ReportCapture capture;
    SceneFile f = QuadScene();
    f.md5 = false;
    EXPECT_EQ(Open(f.Build()), HR_DAMAGED_DATA);
    EXPECT_NE(std::string(scene_.Message())
                  .find(text::Cp932("シーンファイルに MD5 が保存されていません。")),
              std::string::npos);
    EXPECT_EQ(scene_.LastError(), HR_DAMAGED_DATA);

    f = QuadScene();
    f.omit = {};
    fixtures::Bytes bytes = f.Build();
    // The header announces 4 bytes of version data, and the file ends before them.
    bytes.resize(8);  // VERA's header alone, no SCEN
    EXPECT_EQ(Open(bytes), HR_DAMAGED_DATA);
    SetTaskAppHooks(nullptr);
    // One entry for each of the two failed opens, so a failure is neither dropped nor reported
    // twice.
    EXPECT_EQ(hooks.fatal, (std::vector<HRESULT>{HR_DAMAGED_DATA, HR_DAMAGED_DATA}));
    EXPECT_TRUE(capture.Contains("archive=\"WED.arc\", member=\"test.wed\""));
}

TEST_F(SceneFileTest, WrongDigestFailsTheReloadAndReleasesCameras) {
    SceneFile f = QuadScene();
    // The right length for a digest in hex, but not the digest of this chunk.
    f.digests["INFO"] = std::string(32, '0');
    ASSERT_EQ(OpenAndRead(f), S_OK);  // the first read checks no digest
    ASSERT_EQ(Data().Cameras().size(), 1u);
    EXPECT_EQ(scene_.ReadInfoChunk(), E_FAIL);
    // The camera read the first time is gone as well. After a failed reload the camera list is
    // empty, so nobody may count on the old cameras.
    EXPECT_TRUE(Data().Cameras().empty());

    f.digests["INFO"] = "";  // no digest stored: no reload either
    ASSERT_EQ(OpenAndRead(f), S_OK);
    EXPECT_EQ(scene_.ReadInfoChunk(), E_FAIL);
}

TEST_F(SceneFileTest, DrawListOrdersByPriorityAndLeavesNegativesOut) {
    SceneFile f = QuadScene();
    const auto object = [](const char* name, std::int32_t priority) {
        fixtures::SceneObject o;
        o.name = name;
        o.priority = priority;
        return o;
    };
    // The expected order is 4, 2, 0, 3, for the priorities 0, 1, 2 and 2. The object of priority
    // -1 is missing from the draw list but keeps its place in the object list, so the indices
    // still match the file.
    f.objects = {object("floor", 2), object("floor", -1), object("floor", 1), object("floor", 2),
                 object("none", 0)};
    ASSERT_EQ(OpenAndRead(f), S_OK);
    const auto& list = Data().DrawList()->Objects();
    ASSERT_EQ(list.size(), 4u);
    auto& objects = Data().Objects();
    EXPECT_EQ(list[0], &objects[4]);
    EXPECT_EQ(list[1], &objects[2]);
    EXPECT_EQ(list[2], &objects[0]);  // equal priorities keep file order
    EXPECT_EQ(list[3], &objects[3]);
    // Several objects use the mesh "floor", and this one is marked as sharing it.
    EXPECT_TRUE(objects[0].sharedMesh);
    // The name "none" matches no mesh. The object is still in the draw list, so whoever walks that
    // list must expect a null mesh.
    EXPECT_EQ(objects[4].mesh, nullptr);
}

// The loader's progress lines of each table chunk, the table identity left out.
TEST_F(SceneFileTest, LoaderReportsEachTableChunk) {
    std::vector<std::string> lines;
    // The sink stays on the scene for all cases of the table and writes into the one list, which
    // is cleared before each case.
    Data().SetLogSink([&lines](int level, const char* line, int item, int count) {
        // The loader writes its lines in CP932; they are converted so that they can be compared
        // with the UTF-8 text in the table.
        std::string s = text::Cp932ToUtf8(line);
        const std::size_t id = s.find("[0x");
        // The identity is "[0x", eight digits and "]", 12 characters in all. It can differ from
        // run to run, so a fixed word takes its place.
        if (id != std::string::npos)
            s.replace(id, 12, "[id]");
        while (!s.empty() && s.back() == ' ')  // the mesh line ends in one
            s.pop_back();
        // Puts level, item and count before the text, as in "1 0/2 ...", so one string comparison
        // covers all four values.
        lines.push_back(std::to_string(level) + " " + std::to_string(item) + "/" +
                        std::to_string(count) + " " + s);
    });
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(SceneFile&);
        const char* load;
        const char* expected;  // one line each
    };
    const Case cases[] = {
        {"whole", [](SceneFile&) {}, nullptr,
         R"(0 0/0 CRenderObjectScene::LoadMaterial - [id] 実行開始
0 0/1 CRenderObjectScene::LoadMaterial - [id] - マテリアルのロードを開始。 ロード対象 = 1
1 0/1 CRenderObjectScene::LoadMaterial - [id] - [ 1/ 1] mat - ( img1 = wood.png ) / ( img2 = sky.png )
2 0/1 CRenderObjectScene::LoadMaterial - [id] - マテリアルのロードを完了しました。 ロード対象 = 1
0 0/0 CRenderObjectScene::LoadTexture - [id] 実行開始
0 0/2 CRenderObjectScene::LoadTexture - [id] - テクスチャのロードを開始。 ロード対象 = 2
1 0/2 CRenderObjectScene::LoadTexture - [id] - [ 1/ 2] wood.png
1 1/2 CRenderObjectScene::LoadTexture - [id] - [ 2/ 2] sky.png
2 0/2 CRenderObjectScene::LoadTexture - [id] - テクスチャのロードを完了しました。 ロード対象 = 2
0 0/0 CRenderObjectScene::LoadElement - [id] 実行開始
0 0/1 CRenderObjectScene::LoadElement - [id] - エレメントのロードを開始。 ロード対象 = 1
1 0/1 CRenderObjectScene::LoadElement - [id] - [ 1/ 1] floor - FVF = 0x00000142, VertexNum = 4, Subset = 1,
1 0/1 CRenderObjectScene::LoadElement - [id] - [ 1/ 1] - IndexNum = 6, mat
2 0/1 CRenderObjectScene::LoadElement - [id] - エレメントのロードを完了しました。 ロード対象 = 1
0 0/0 CRenderObjectScene::LoadObject - [id] 実行開始
1 0/1 CRenderObjectScene::LoadObject - [id] - [ 1/ 1] floor - Prio. 3, Pos (   1.00,    2.00,    3.00), Rot (   0.00,    0.00,    0.00), scale (   1.00,    1.00,    1.00))"},
        {"empty tables", [](SceneFile& f) { f.textureCount = f.materialCount = f.meshCount = 0; },
         nullptr,
         R"(0 0/0 CRenderObjectScene::LoadMaterial - [id] 実行開始
2 0/0 CRenderObjectScene::LoadMaterial - [id] ロードするマテリアルがありません。処理はスキップされました。
0 0/0 CRenderObjectScene::LoadTexture - [id] 実行開始
2 0/0 CRenderObjectScene::LoadTexture - [id] ロードするテクスチャがありません。処理はスキップされました。
0 0/0 CRenderObjectScene::LoadElement - [id] 実行開始
2 0/0 CRenderObjectScene::LoadElement - [id] ロードするエレメントがありません。処理はスキップされました。)"},
        {"mesh count past its chunk", [](SceneFile& f) { f.meshCount = 0x10000000; }, "LoadElement",
         R"(0 0/0 CRenderObjectScene::LoadElement - [id] 実行開始
0 0/268435456 CRenderObjectScene::LoadElement - [id] - エレメントのロードを開始。 ロード対象 = 268435456
2 0/0 CRenderObjectScene::LoadElement - [id] - エレメントメモリの確保に失敗)"},
        {"object count past its chunk", [](SceneFile& f) { f.objectCount = 0x10000000; },
         "LoadObject",
         R"(0 0/0 CRenderObjectScene::LoadObject - [id] 実行開始
2 0/0 CRenderObjectScene::LoadObject - [id] エレメントメモリの確保に失敗)"},
        {"material sub-chunk past its parent",
         [](SceneFile& f) {
             // The scene's own SURF is left out, so the damaged one is the one that is read. Its
             // MTRL announces 4000 bytes and holds 4.
             f.omit = {"SURF"};
             fixtures::ByteWriter count;
             count.U32(1);
             f.extraScene = {
                 {"SURF", count.bytes(), {{"MTRL", {1, 2, 3, 4}, {}, 4000u, true}}, {}, true}};
         },
         "LoadMaterial",
         R"(0 0/0 CRenderObjectScene::LoadMaterial - [id] 実行開始
0 0/1 CRenderObjectScene::LoadMaterial - [id] - マテリアルのロードを開始。 ロード対象 = 1
2 0/0 CRenderObjectScene::LoadMaterial - [id] - サブチャンクの解析に失敗)"},
        {"object count cut short",
         [](SceneFile& f) {
             // Two bytes are too few for the four-byte count that opens the chunk.
             f.omit = {"OBJ "};
             f.extraScene = {{"OBJ ", {1, 0}, {}, {}, true}};
         },
         "LoadObject",
         R"(0 0/0 CRenderObjectScene::LoadObject - [id] 実行開始
2 0/0 CRenderObjectScene::LoadObject - [id] チャンクのメモリシークに失敗)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFile f = QuadScene();
        c.damage(f);
        // Has to follow the building of the file and precede the load, so that the list holds the
        // lines of this case alone.
        lines.clear();
        (void)OpenAndRead(f);
        // The lines of the one load the case is about (all of them: none).
        std::string shown;
        // Joined with line breaks between the lines and none at the end, to match the raw strings
        // above. With no load named, each line is shown.
        for (const std::string& line : lines)
            if (c.load == nullptr || line.find(c.load) != std::string::npos)
                shown += (shown.empty() ? "" : "\n") + line;
        EXPECT_EQ(shown, c.expected);
    }
}

// Damaged copies: each is refused by the first read, never misread.
TEST_F(SceneFileTest, MalformedFilesAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(SceneFile&);
    };
    // Some entries sit right at a limit. Index 4 is the first one out of range for four vertices,
    // and 10 index bytes are five 16-bit indices, which don't make whole triangles of 6 bytes.
    const Case cases[] = {
        {"more meshes than counted",
         [](SceneFile& f) {
             // The count is fixed at 1 before a second mesh is added, so the file holds more than
             // its count says.
             f.meshCount = 1;
             f.meshes.push_back(f.meshes[0]);
         }},
        {"more objects than counted",
         [](SceneFile& f) {
             f.objectCount = 1;
             f.objects.push_back(f.objects[0]);
         }},
        {"mesh count past its chunk", [](SceneFile& f) { f.meshCount = 0x10000000; }},
        {"object count past its chunk", [](SceneFile& f) { f.objectCount = 0xFFFFFFFF; }},
        {"vertex bytes past the mesh", [](SceneFile& f) { f.meshes[0].vertexBytes = 0x7FFFFFFF; }},
        {"subset count past the mesh", [](SceneFile& f) { f.meshes[0].subsetCount = 0x40000000; }},
        {"more subsets than counted", [](SceneFile& f) { f.meshes[0].subsetCount = 0; }},
        {"index bytes past the subset",
         [](SceneFile& f) { f.meshes[0].subsets[0].indexBytes = 600; }},
        {"index bytes not whole triangles",
         [](SceneFile& f) { f.meshes[0].subsets[0].indexBytes = 10; }},
        {"index past the vertices", [](SceneFile& f) { f.meshes[0].subsets[0].indices[4] = 4; }},
        {"unknown vertex format", [](SceneFile& f) { f.meshes[0].fvf = 0x40; }},
        {"material name too long",
         [](SceneFile& f) { f.materials[0].name = std::string(256, 'm'); }},
        {"image name too long", [](SceneFile& f) { f.textures[0] = std::string(512, 'i'); }},
        {"object key command 11", [](SceneFile& f) { f.objects[0].scripts[0][1].command = 11; }},
        {"texture key command 4",
         [](SceneFile& f) { f.meshes[0].subsets[0].scripts[0][0].command = 4; }},
        {"camera key command 5", [](SceneFile& f) { f.cameras[0].eyeKeys[0].command = 5; }},
        {"camera key count past its chunk",
         [](SceneFile& f) {
             // Announces 1000 keys, and the chunk ends right there. The INFO is placed at the top
             // level, so it is read in place of the scene's good one.
             fixtures::ByteWriter cam;
             cam.U32(1).Text("c").Zeros(12).U32(1000);
             f.extraTop = {{"INFO", {}, {{"CAM ", cam.bytes(), {}, {}, true}}, {}, true}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a whole scene, so its one damage is the only reason for a refusal.
        SceneFile f = QuadScene();
        c.damage(f);
        const HRESULT hr = OpenAndRead(f);
        // Which of the two errors comes back depends on the damage, and both count as a refusal.
        EXPECT_TRUE(hr == HR_DAMAGED_DATA || hr == E_FAIL) << hr;
    }
}

TEST_F(SceneFileTest, SubChunkPastItsParentIsRefused) {
    SceneFile f = QuadScene();
    // OBJS announces 4000 bytes and holds 4. The scene's own object chunk is left out below, so
    // this is the one that is read.
    f.extraScene = {{"OBJ ", {}, {{"OBJS", {1, 2, 3, 4}, {}, 4000u, true}}, {}, true}};
    f.omit = {"OBJ "};
    EXPECT_EQ(OpenAndRead(f), HR_DAMAGED_DATA);

    // The same at the top level of the file stops the opening.
    fixtures::Bytes bytes = QuadScene().Build();
    // Changes the low byte of the size from 4 to 255, so the next chunk is no longer looked for
    // where SCEN begins.
    bytes[4] = 0xFF;  // VERA's size
    EXPECT_EQ(Open(bytes), HR_DAMAGED_DATA);
}

}  // namespace
}  // namespace talvenia::engine
