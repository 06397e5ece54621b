/*
 * Checks that object scenes come through saving and loading byte for byte, and that altered ones
 * are refused. A live manager is filled through its own calls and saved; the result is compared
 * with bytes the fixture writers build from plain records, so neither side vouches for itself. The
 * same records, changed in one place at a time, serve as bad input for loading. A scene is the
 * bare byte block; a chunk wraps it for a save file, and the two helpers of the fixture class
 * carry chunks through real files. The last test moves scenes between managers that hold live
 * objects and managers that hold just the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/advobject/Manager.h"
#include "engine/advobject/SceneTestSupport.h"
#include "fixtures/ObjectSceneWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SaveFiles.h"
#include "fixtures/TempDir.h"
#include "lib/file/File.h"
#include "platform/text/Cp932.h"

namespace talvenia::engine {

namespace {

using namespace scenetest;
using fixtures::Bytes;
using fixtures::SceneModuleRecord;
using fixtures::SceneObjectRecord;
using fixtures::SceneRecords;

// Twenty bytes: the two headers that remain when a scene has neither presets nor objects. Other
// tests lean on this length, 0x14 in the chunk header and the 20 in the size sum.
const Bytes kEmptyScene = {0x41, 0x64, 0x50, 0x72, 0x00, 0x00, 0x00, 0x00, 0xEA, 0x4E,
                           0x41, 0x64, 0x76, 0x4F, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x33};

// Spells out a ParamModule's saved block with the lowest value byte first: 0xABCDEF becomes EF CD
// AB 00, followed by the attributes and a zero for finish-on-update. The six bytes have to match
// ParamModule::kParamSize.
Bytes ParamBytes(std::uint32_t value, std::uint8_t attributes = 0) {
    return {static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24),
            attributes,
            0};
}

// A bust-up with a 31-byte name, a null module and a test module.
SceneObjectRecord BustupRecord() {
    // Twin of MakeBustup(): saving that object must give exactly these bytes, so a value changed
    // in one place has to change in the other. kFlagVisible is listed here although MakeBustup()
    // passes just 0x10, because a created object starts out visible.
    SceneObjectRecord r;
    r.id = 12;
    r.flags = 0x10 | kFlagVisible | kFlagTrimX;
    r.x = -400;
    r.y = 20;
    r.priority = 0xFFFFFF;
    r.width = 400;
    r.height = 600;
    r.imageId = 20000007;
    r.cellId = 3;
    r.cellPage = 1;
    r.cellColumn = 1;
    r.scaleX = 150;
    r.rotation = -450;
    r.opacity = 128;
    r.blend = 1;
    r.colour = 0x112233;
    r.name = std::string(31, 'n');
    // The fields are type, id, filter order, update order and parameter bytes. A type 0 module has
    // no parameters and so takes 6 bytes less than the one after it.
    r.modules.push_back(SceneModuleRecord{0, 4, 0, 0, {}});
    r.modules.push_back(SceneModuleRecord{ParamModule::kTypeId, 9, 5, 0, ParamBytes(0xABCDEF)});
    return r;
}

class SceneSaveTest : public ::testing::Test, public LiveManager {
protected:
    // Builds through the manager's interface what BustupRecord() describes. Module 4 goes in
    // before module 9, the order in which the record lists them.
    CObject* MakeBustup() {
        CObject* o = manager.CreateObject(12, 0xFFFFFF, 0x10, std::string(31, 'n').c_str());
        o->SetPosition(-400, 20);
        EXPECT_TRUE(o->SetSize(400, 600));
        o->SetImage(20000007, false);
        o->SetTrim(true, false);
        o->MutableParam().scaleX = 150;
        o->SetRotation(-450);
        o->SetOpacity(128);
        EXPECT_TRUE(o->SetBlend(1));
        o->SetColour(0x112233);
        // The cell is written straight into the parameters so that the save has an id to carry;
        // the load test expects such an id to be dropped.
        SObjectParam& p = o->MutableParam();
        p.cellId = 3;
        p.cellPage = 1;
        p.cellColumn = 1;
        CModule* null = manager.CreateModule(0);
        EXPECT_TRUE(o->AddModule(4, null));
        AddParamModule(o, 9, {0xABCDEF, 0, 0}, 5);
        return o;
    }

    // Closes the file before reading it back, so the returned bytes are what reached the disk and
    // not what a buffer still holds.
    Bytes WriteChunk(CManager& m) {
        const std::string path = dir.File("chunk.bin");
        CRWFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        EXPECT_EQ(m.WriteSaveChunk(&file), S_OK);
        EXPECT_EQ(file.Close(), S_OK);
        return fixtures::ReadFileBytes(path);
    }

    // Hands back the result of ReadSaveChunk() unchecked, because the damage tests expect it to
    // fail; just the opening of the file is checked here.
    HRESULT ReadChunk(CManager& m, const Bytes& chunk) {
        CRWFile file;
        EXPECT_EQ(fixtures::OpenBytes(dir.File("in.bin"), chunk, &file), S_OK);
        return m.ReadSaveChunk(&file);
    }

    fixtures::TempDir dir;
    fixtures::ReportCapture capture;
};

TEST_F(SceneSaveTest, EmptySceneAndItsChunkAreFixedBytes) {
    std::vector<std::uint8_t> scene;
    ASSERT_EQ(manager.SaveScene(&scene), S_OK);
    EXPECT_EQ(scene, kEmptyScene);
    EXPECT_EQ(fixtures::ObjectSceneBytes({}), kEmptyScene);
    // The chunk puts ten bytes before the scene, a tag, the length 0x14 and two more, and two
    // bytes after it: 10 + 20 + 2 = 32 for the empty scene.
    Bytes chunk = {'A', 'd', 'v', 'M', 0x14, 0x00, 0x00, 0x00, 0xEA, 0xE6};
    chunk.insert(chunk.end(), kEmptyScene.begin(), kEmptyScene.end());
    chunk.push_back(0x1B);
    chunk.push_back(0x5A);
    EXPECT_EQ(WriteChunk(manager), chunk);
    EXPECT_EQ(fixtures::ObjectSceneChunk(kEmptyScene), chunk);
    EXPECT_EQ(manager.SaveScene(nullptr), E_INVALIDARG);
}

TEST_F(SceneSaveTest, SavedSceneMatchesTheRecordLayout) {
    MakeBustup();
    std::vector<std::uint8_t> scene;
    ASSERT_EQ(manager.SaveScene(&scene), S_OK);
    SceneRecords expected;
    expected.objects.push_back(BustupRecord());
    EXPECT_EQ(scene, fixtures::ObjectSceneBytes(expected));
    // One object: 137 + (7 + 18) + (7 + 18 + 6) after the two headers.
    EXPECT_EQ(scene.size(), 20u + 137 + 25 + 31);
    // With no presets, the object's record starts right behind the 20 header bytes. Its first 137
    // bytes are compared separately, which tells a fault in the object's own part from one in its
    // modules.
    const Bytes objc = fixtures::ObjectRecordBytes(BustupRecord());
    EXPECT_EQ(objc.size() - 25 - 31, 137u);
    EXPECT_EQ(std::memcmp(scene.data() + 20, objc.data(), 137), 0);
}

TEST_F(SceneSaveTest, LoadRestoresObjectsWithoutTheirStaleCellId) {
    SceneRecords records;
    records.objects.push_back(BustupRecord());
    SceneObjectRecord bg;
    bg.id = 1;
    bg.imageId = 10000002;
    // Id 0 is dropped on loading just like the bust-up's 3, so zero does not count as "no cell";
    // that is kNoCell.
    bg.cellId = 0;
    bg.cellPage = 2;
    bg.cellRow = 0;
    records.objects.push_back(bg);
    SceneObjectRecord preset;
    preset.id = 30;
    preset.imageId = 0;
    // Here the update order is 7 and the filter order 0, the reverse of the bust-up's module with
    // its 5 and 0, so swapped fields would show up.
    preset.modules.push_back(SceneModuleRecord{ParamModule::kTypeId, 1, 0, 7, ParamBytes(5)});
    records.presets.push_back(preset);
    const Bytes scene = fixtures::ObjectSceneBytes(records);
    ASSERT_EQ(manager.LoadScene(&scene), S_OK);

    CObject* o = manager.FindObject(12);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetName(), std::string(31, 'n'));
    EXPECT_STREQ(o->GetTask()->GetName(),
                 ("AdvObject-12[\"" + std::string(31, 'n') + "\"]").c_str());
    // The object's priority 0xFFFFFF fills the low 24 bits of the draw priority, below a high byte
    // of 4.
    EXPECT_EQ(o->GetTask()->GetDrawPriority(), 0x4FFFFFFu);
    EXPECT_NE(o->GetState() & kStateRestoring, 0u);
    EXPECT_EQ(o->Param().x, -400);
    EXPECT_EQ(o->Param().rotation, -450);
    EXPECT_EQ(std::uint32_t{o->Param().colour}, 0x112233u);
    // Cells are retaken at the saved place; the saved id names nothing here.
    EXPECT_EQ(o->Param().cellId, kNoCell);
    EXPECT_EQ(std::uint32_t{o->Param().cellPage}, 1u);
    EXPECT_EQ(o->Param().cellColumn, 1u);
    ASSERT_EQ(o->ModulesById().size(), 2u);
    auto* m = static_cast<ParamModule*>(o->FindModule(9));
    EXPECT_EQ(m->p.value, 0xABCDEFu);
    EXPECT_EQ(m->GetFilterOrder(), 5u);
    EXPECT_EQ(manager.FindObject(1)->Param().cellId, kNoCell);
    CPresetModuleSet* set = manager.FindPreset(30);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FindModule(1)->GetUpdateOrder(), 7u);
    // A preset is kept as a set of modules without a task, unlike a loaded object, whose task is
    // checked above.
    EXPECT_EQ(set->GetTask(), nullptr);

    // Saved again, the scene differs only in the ids that were dropped.
    std::vector<std::uint8_t> again;
    ASSERT_EQ(manager.SaveScene(&again), S_OK);
    records.objects[0].cellId = kNoCell;
    records.objects[1].cellId = kNoCell;
    EXPECT_EQ(again, fixtures::ObjectSceneBytes(records));
}

TEST_F(SceneSaveTest, UnsavedObjectsAreLeftOut) {
    // Objects 1 to 3 each have one reason to be left out: the flag, the image number 9999999, and
    // a module whose attributes say kNotSaved. That one module keeps the whole object out, not
    // just itself.
    CObject* never = manager.CreateObject(1, 0, kFlagNeverSaved, "never");
    never->SetImage(10000001, false);
    manager.CreateObject(2, 0, 0, "blank")->SetImage(9999999, false);
    CObject* marked = manager.CreateObject(3, 0, 0, "marked");
    marked->SetImage(10000001, false);
    AddParamModule(marked, 1, {0, CModule::kNotSaved, 0});
    CObject* kept = manager.CreateObject(4, 0, 0, "kept");
    kept->SetImage(60000000, false);
    std::vector<std::uint8_t> scene;
    ASSERT_EQ(manager.SaveScene(&scene), S_OK);
    SceneRecords expected;
    SceneObjectRecord r;
    r.id = 4;
    // Object 4 was created with flags 0, yet the saved record has kFlagVisible, since creation
    // adds it.
    r.flags = kFlagVisible;
    r.imageId = 60000000;
    r.name = "kept";
    expected.objects.push_back(r);
    EXPECT_EQ(scene, fixtures::ObjectSceneBytes(expected));
}

// Two results are told apart: HR_DAMAGED_DATA for bytes that contradict the format, and E_FAIL for
// type 100, which is not registered, and for a module id used twice. All cases run on one manager,
// so a refused load must not spoil the next.
TEST_F(SceneSaveTest, DamagedScenesAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(SceneRecords&);
        HRESULT expected;
    };
    // Each case starts from a fresh bust-up whose modules[0] is the null module with id 4 and
    // modules[1] the type 50 one with id 9. Setting modules[1].id to 4 therefore makes the ids
    // collide.
    const Case cases[] = {
        {"presets tag", [](SceneRecords& s) { s.presetsTag = "AdPx"; }, HR_DAMAGED_DATA},
        {"objects crc", [](SceneRecords& s) { s.badObjectsCrc = true; }, HR_DAMAGED_DATA},
        {"object crc", [](SceneRecords& s) { s.objects[0].badCrc = true; }, HR_DAMAGED_DATA},
        {"object tag", [](SceneRecords& s) { s.objects[0].tag = "OBJD"; }, HR_DAMAGED_DATA},
        {"type 106", [](SceneRecords& s) { s.objects[0].modules[0].type = 106; }, HR_DAMAGED_DATA},
        {"type 100", [](SceneRecords& s) { s.objects[0].modules[0].type = 100; }, E_FAIL},
        {"omod tag", [](SceneRecords& s) { s.objects[0].modules[0].omodTag = "OMox"; },
         HR_DAMAGED_DATA},
        {"modl crc", [](SceneRecords& s) { s.objects[0].modules[1].badModlCrc = true; },
         HR_DAMAGED_DATA},
        {"repeated module id", [](SceneRecords& s) { s.objects[0].modules[1].id = 4; }, E_FAIL},
        {"repeated object id", [](SceneRecords& s) { s.objects.push_back(s.objects[0]); },
         HR_DAMAGED_DATA},
        {"more modules than records", [](SceneRecords& s) { s.objects[0].moduleCount = 3; },
         HR_DAMAGED_DATA},
        {"more objects than records", [](SceneRecords& s) { s.objectCount = 2; }, HR_DAMAGED_DATA},
    };
    for (const Case& c : cases) {
        SceneRecords s;
        s.objects.push_back(BustupRecord());
        c.damage(s);
        const Bytes scene = fixtures::ObjectSceneBytes(s);
        capture.Clear();
        EXPECT_EQ(manager.LoadScene(&scene), c.expected) << c.what;
    }
    SceneRecords s;
    s.objects.push_back(BustupRecord());
    s.objects[0].modules[0].type = 100;
    const Bytes scene = fixtures::ObjectSceneBytes(s);
    capture.Clear();
    EXPECT_EQ(manager.LoadScene(&scene), E_FAIL);
    // The report names the offending type. The expected text is converted to code page 932 first,
    // the encoding the captured report is searched in.
    EXPECT_TRUE(
        capture.Contains(text::Cp932("指定されたモジュールは登録されていません。: Type=100")));
    // Nine of the twenty bytes: the cut comes before both headers are complete.
    const Bytes shortScene(kEmptyScene.begin(), kEmptyScene.begin() + 9);
    EXPECT_EQ(manager.LoadScene(&shortScene), HR_DAMAGED_DATA);
}

TEST_F(SceneSaveTest, EveryChangedByteOfAChunkIsDamage) {
    SceneRecords s;
    s.objects.push_back(BustupRecord());
    const Bytes chunk = fixtures::ObjectSceneChunk(fixtures::ObjectSceneBytes(s));
    // The untouched chunk has to load first; otherwise the refusals below would prove nothing.
    ASSERT_EQ(ReadChunk(manager, chunk), S_OK);
    EXPECT_NE(manager.FindObject(12), nullptr);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        Bytes bad = chunk;
        // XOR with 0x20 flips one bit, so the byte is certain to differ whatever it held. The loop
        // covers 225 bytes: the 213 of the scene and the 12 around it.
        bad[i] ^= 0x20;
        capture.Clear();
        EXPECT_EQ(ReadChunk(manager, bad), HR_DAMAGED_DATA) << "byte " << i;
    }
}

TEST_F(SceneSaveTest, ChunkLengthBeyondTheFileIsDamage) {
    // 21 is one more than the scene really has; the other two are the largest signed and unsigned
    // 32-bit values, where adding to the length could wrap round.
    for (std::int64_t length :
         {std::int64_t{21}, std::int64_t{0x7FFFFFFF}, std::int64_t{0xFFFFFFFF}}) {
        fixtures::SceneChunkOptions o;
        o.length = length;
        capture.Clear();
        EXPECT_EQ(ReadChunk(manager, fixtures::ObjectSceneChunk(kEmptyScene, o)), HR_DAMAGED_DATA)
            << length;
    }
    // The whole file shorter than its header.
    const Bytes chunk = fixtures::ObjectSceneChunk(kEmptyScene);
    // Six bytes end inside the length field. Any failure will do here, so the test does not fix
    // the code.
    EXPECT_NE(ReadChunk(manager, Bytes(chunk.begin(), chunk.begin() + 6)), S_OK);
}

TEST_F(SceneSaveTest, StoredAndLiveScenesMoveBetweenManagers) {
    // A manager on which Initialize() was not called keeps its scene as bytes.
    // ResetStoredObjectScene() belongs to that state, and the live manager answers it with
    // HR_NOT_READY.
    CManager stored;
    EXPECT_EQ(stored.ResetStoredObjectScene(), S_OK);
    EXPECT_EQ(stored.StoredScene(), kEmptyScene);
    EXPECT_EQ(manager.ResetStoredObjectScene(), HR_NOT_READY);

    // Live → stored keeps the live objects.
    MakeBustup();
    ASSERT_EQ(stored.CopySceneFrom(&manager), S_OK);
    EXPECT_NE(manager.FindObject(12), nullptr);
    SceneRecords one;
    one.objects.push_back(BustupRecord());
    EXPECT_EQ(stored.StoredScene(), fixtures::ObjectSceneBytes(one));
    // The stored scene goes through a chunk unchanged.
    CManager other;
    ASSERT_EQ(ReadChunk(other, WriteChunk(stored)), S_OK);
    EXPECT_EQ(other.StoredScene(), stored.StoredScene());

    // Stored → live replaces the live objects.
    manager.CreateObject(5, 0, 0, "gone");
    ASSERT_EQ(manager.CopySceneFrom(&stored), S_OK);
    ASSERT_EQ(manager.Objects().size(), 1u);
    EXPECT_EQ(manager.Objects()[0]->GetId(), 12u);

    CManager live2;
    ASSERT_EQ(live2.Initialize(800, 600, &controller, &graphics, 10), S_OK);
    // Copying between two live managers is refused, so one side has to be a stored one.
    EXPECT_EQ(live2.CopySceneFrom(&manager), E_FAIL);
    EXPECT_EQ(manager.CopySceneFrom(&manager), E_INVALIDARG);
    EXPECT_EQ(manager.CopySceneFrom(nullptr), E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::engine
