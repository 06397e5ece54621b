/*
 * Saves and loads complete runs through SGLSave and SGLLoad. A run is a sequence of chunks, each
 * with a tag, a size, a body and a CRC. One group of tests builds a live model, saves it, loads it
 * and compares bytes and pointers; another puts runs together chunk by chunk with the fixtures, to
 * give the loader input that the game's own save would not produce. The model is shared by the
 * whole process, so the test class initializes it before and after, and supplies the one scene
 * that can be opened.
 */
#include "game/world/save/SlgSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/save/SlgVersionStamp.h"
#include "fixtures/Bytes.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SlgMapBuilder.h"
#include "fixtures/SlgSaveWriter.h"
#include "fixtures/TempDir.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgModel.h"
#include "game/world/model/SlgTutorial.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/world/save/SlgSaveFrame.h"
#include "lib/file/File.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {
namespace {

using fixtures::Bytes;

// Replaces the CRC of a chunk and leaves the body as it is. The value is cut to the 16 bits that
// the frame holds.
fixtures::SlgFrameOverride Crc(unsigned crc) {
    fixtures::SlgFrameOverride o;
    o.crc = static_cast<std::uint16_t>(crc);
    return o;
}
// Replaces the size stated in a chunk's frame, so that it can disagree with the body that follows.
fixtures::SlgFrameOverride Size(std::uint32_t size) {
    fixtures::SlgFrameOverride o;
    o.size = size;
    return o;
}

// Gives each test an initialized model, a temporary directory and a scene source that knows
// "map01", with the places a, b and c linked in a row.
struct SlgSaveTest : ::testing::Test {
    void SetUp() override {
        fixtures::SlgMapBuilder map;
        const int a = map.AddPoint({"a"});
        const int b = map.AddPoint({"b"});
        const int c = map.AddPoint({"c"});
        map.Link(a, b);
        map.Link(b, c);
        scene_ = map.Scene("map01");
        // The scene source is kept outside the test and the lambda holds this, so TearDown has to
        // take it back before the object goes. Any other scene name fails to open.
        SetMapSceneSource([this](const char* file, SMapScene* out) {
            if (std::strcmp(file, "map01") != 0)
                return E_FAIL;
            *out = scene_;
            return S_OK;
        });
        // A load changes the version state, which is also shared; it is put back to the current
        // stamp on both sides of a test.
        engine::SlgVersionState() = engine::CurrentSlgVersionStamp();
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
    }
    void TearDown() override {
        (void)mcrSLGInitialize();
        SetMapSceneSource(nullptr);
        engine::SlgVersionState() = engine::CurrentSlgVersionStamp();
    }

    Bytes Save() {
        const std::string path = dir_.File("run.bin");
        {
            // The inner block closes the file, so that its bytes are all written before they are
            // read back.
            lib::CRWFile file;
            // EXPECT and not ASSERT, since a fatal assertion may only stand in a function that
            // returns void.
            EXPECT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
            EXPECT_EQ(SGLSave(&file), S_OK);
        }
        return fixtures::ReadFileBytes(path);
    }
    // Returns the loader's result unchecked, because many tests expect a failure. The model is not
    // cleared first: a load has to cope with whatever is there.
    HRESULT Load(const Bytes& bytes) {
        const std::string path = dir_.File("load.bin");
        fixtures::WriteFileBytes(path, bytes);
        lib::CRWFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
        return SGLLoad(&file);
    }

    // A model with something in every part of the run.
    void BuildModel() {
        // The scene comes first, because places are found by name in its list. A failed ASSERT
        // here ends this function but not its caller; for that, callers can wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(mcrSLGOpenActiveScene("map01"), S_OK);
        ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
        CSLGPlaceCtrl& places = SLGPlaceCtrl();
        CSLGPlace* a = places.FindPlace("a");
        CSLGPlace* b = places.FindPlace("b");
        ASSERT_NE(a, nullptr);
        a->owner = 3;
        // Slot 1 holds an artifact still being summoned: the bit is set in its type word, and the
        // summon stands at 1 of 5.
        a->artifacts[1] = {2 | kSummoningBit, 3, 4};
        a->summons[1] = {1, 5};
        a->linkBlocked[0] = b;
        CSLGUnit* party = mcrSLGGetPlayerUnit(1);
        ASSERT_EQ(mcrSLGVisitUnit(party, a, 1), S_OK);
        party->SetPlace(a);
        // Written after SetPlace, since an arrival can set the origin slot too.
        party->places[kOrigin] = b;
        party->SetIP(1234);
        // These two fields get values other than 0 so that a save that left them out would differ
        // from one that kept them.
        party->pushRecord[0] = 9;
        party->reserved4[1] = 5;
        auto* hero = new CSLGCharacter;
        SLGUnitCtrl().AddCharacterToSide(false, hero, "Hero");
        hero->slgValue = 4;
        hero->SetTrainingGoal(7);
        ASSERT_EQ(party->SetChara(hero, 1), S_OK);
        auto* spare = new CSLGCharacter;
        SLGUnitCtrl().AddCharacterToSide(false, spare, "Spare");
        // AddCharacterToSide put the character in the inside list. It is unlinked from there and
        // appended to the outside list by hand, so that the run has an entry in both.
        spare->SetUnitId(-1);
        spare->Unlink();
        SLGUnitCtrl().player.outside.Append(spare);
        CSLGUnit* enemy = nullptr;
        auto* foe = new CSLGCharacter(true);
        SLGUnitCtrl().AddCharacterToSide(true, foe, "Foe");
        // Puts an enemy unit with one character on place b, so the enemy side is not empty either.
        ASSERT_EQ(SLGUnitCtrl().MakeUnit("Raiders", true, b, nullptr, 2, 100, 5, foe, nullptr,
                                         nullptr, 0, &enemy),
                  S_OK);
        CSLGCtrl& ctrl = SLGCtrl();
        ctrl.turnCount = 12;
        ctrl.mana = 300;
        ctrl.defaultPlace = a;
        ctrl.cameraVector[1] = 680;
        ctrl.SetOwnerState(5, 3);
        // A pointer to a unit cannot be stored as such. The run holds the unit's name, and the
        // load looks it up again.
        ctrl.battleUnits[1] = enemy;
        CopyName(ctrl.pendingCameraAnim, "spin");
        ctrl.scratch[255] = 1;
        // One event has a place name and one element operand, the next a number and no elements,
        // so both shapes of record are written.
        SSLGEventFactor primary{eventbit::kPlaceByName, 1, "a"};
        const SSLGEventFactor elements[] = {{eventbit::kNumber, 3, ""}};
        ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kITList | 1, 0x10001, &primary,
                                                         1, elements, "lbl", "scn"),
                  S_OK);
        SSLGEventFactor turn{eventbit::kNumber, 2, ""};
        ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kMoveList | 1, 0x10001, &turn, 0,
                                                         nullptr, "mv", "scn"),
                  S_OK);
        ASSERT_EQ(SLGTutorial().AddTutorial("t1", "s1", "first"), S_OK);
        SLGTutorial().SetMissionInfo("m", "brief");
    }

    fixtures::TempDir dir_;
    SMapScene scene_;
    fixtures::ReportCapture capture_;
};

// Bytes the process has read through the system so far.
std::uint64_t BytesReadSoFar() {
    // On Linux, rchar counts the bytes this process has asked for through read calls, including
    // those served from the cache. That makes it fit for measuring the loader's work.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    // Without the counter the result is 0, which the test turns into a failure instead of passing
    // on an empty measurement.
    return 0;
}

// Each character's record is read where it stands in the run: a load of
// 1,000 characters reads each byte of the file at most twice.
TEST_F(SlgSaveTest, ALoadReadsEachByteAtMostTwice) {
    ASSERT_NO_FATAL_FAILURE(BuildModel());
    // Numbers 10 to 1009 and names c0 to c999 keep the characters distinct.
    for (int i = 0; i < 1000; ++i) {
        auto* c = new CSLGCharacter;
        c->SetNumber(static_cast<std::uint32_t>(i + 10));
        SLGUnitCtrl().AddCharacterToSide(false, c, ("c" + std::to_string(i)).c_str());
    }
    const Bytes saved = Save();
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    // The file is written and opened here and not through Load(), so that the two counter readings
    // enclose nothing but SGLLoad.
    const std::string path = dir_.File("load.bin");
    fixtures::WriteFileBytes(path, saved);
    lib::CRWFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, false, false), S_OK);
    const std::uint64_t before = BytesReadSoFar();
    ASSERT_EQ(SGLLoad(&file), S_OK);
    const std::uint64_t read = BytesReadSoFar() - before;
    ASSERT_GT(before, 0u) << "the system counts reads";
    // A loader that went back to the first character for each record would read the character part
    // about 500 times over on average, far past this limit.
    EXPECT_LE(read, 2 * saved.size()) << saved.size() << " bytes in the file";
    // The spare character is not in this count, because it stands in the outside list.
    EXPECT_EQ(SLGUnitCtrl().CountPlayerCharacters(), 1001) << "the 1,000 and the hero inside";
}

// Fields at their limits come back: a tutorial whose three texts fill their
// 259 bytes (written within a body's 528, the name giving way first), a camera
// animation whose double-byte character has a trail byte in A..Z, and names
// of 64 bytes; the run loaded saves again byte for byte.
TEST_F(SlgSaveTest, FieldsAtTheirLimitsLoadBack) {
    ASSERT_NO_FATAL_FAILURE(BuildModel());
    const std::string name64(64, 'N');
    CSLGUnit* enemy = SLGCtrl().battleUnits[1];
    ASSERT_NE(enemy, nullptr);
    CopyName(enemy->name, name64.c_str());
    // The hero is the only character in the player's inside list, so the first entry is his.
    SLGUnitCtrl().player.inside.listNext->SetDisplayName(std::string(64, 'H').c_str());
    const std::string label(259, 'L'), scenario(259, 'S'), title(259, 'T');
    ASSERT_EQ(SLGTutorial().AddTutorial(label.c_str(), scenario.c_str(), title.c_str()), S_OK);
    // 0x41 on its own is the letter A. Turning the text to lower case byte by byte would make it
    // 0x61 and so a different character.
    CopyName(SLGCtrl().pendingCameraAnim, "spin\x83\x41");  // a katakana A: 0x83 0x41
    const Bytes saved = Save();
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    ASSERT_EQ(Load(saved), S_OK);
    EXPECT_STREQ(SLGCtrl().pendingCameraAnim, "spin\x83\x41");
    ASSERT_NE(SLGCtrl().battleUnits[1], nullptr) << "found again by its whole name";
    EXPECT_EQ(SLGCtrl().battleUnits[1]->name, name64);
    EXPECT_EQ(SLGUnitCtrl().player.inside.listNext->displayName, std::string(64, 'H'));
    ASSERT_EQ(SLGTutorial().CountTutorials(), 2);
    const STutorialEntry* entry = SLGTutorial().GetTutorial(2);
    EXPECT_EQ(entry->text[0], label);
    // Of the 528 bytes 12 are not text, and the label takes 259. That leaves 257 for the scenario,
    // two less than its length, and nothing for the title.
    EXPECT_EQ(entry->text[1], scenario.substr(0, 528 - 12 - 259));
    EXPECT_EQ(entry->text[2], "");
    // The shortening happened in the first save. What was loaded fits already, so saving it again
    // changes nothing.
    EXPECT_EQ(Save(), saved);
}

TEST_F(SlgSaveTest, FrameIsTagSizeBodyAndLowByteFirstCrc) {
    const std::string path = dir_.File("frame.bin");
    {
        lib::CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
        CSaveBody body(4);
        body.PutU32(0, 1);
        ASSERT_EQ(SLGWriteSaveData_Common(&file, "MINF", body), S_OK);
    }
    // The tag is 4 bytes, then the size 4 with the low byte first, counting the body alone; then
    // the body, then the CRC 0x76B4 as B4 76. A chunk with one 32-bit word is thus 14 bytes long.
    EXPECT_EQ(fixtures::ReadFileBytes(path),
              (Bytes{0x4D, 0x49, 0x4E, 0x46, 4, 0, 0, 0, 1, 0, 0, 0, 0xB4, 0x76}));
}

TEST_F(SlgSaveTest, TheSmallestRunLoadsAndSavesAsTheWriterMakesIt) {
    const Bytes run = fixtures::SlgMinimalRun().Join();
    ASSERT_EQ(Load(run), S_OK);
    EXPECT_EQ(SLGUnitCtrl().CountPlayerUnits(), 6);
    // player.units is the head of the list and no party itself, so six steps lead to party 6. The
    // parties stand in the list in the order of their numbers.
    EXPECT_EQ(
        mcrSLGGetPlayerUnit(6),
        SLGUnitCtrl().player.units.sideNext->sideNext->sideNext->sideNext->sideNext->sideNext);
    EXPECT_EQ(Save(), run);
}

TEST_F(SlgSaveTest, AWholeModelComesBackByteForByte) {
    BuildModel();
    const Bytes first = Save();
    // Loaded over the model that is still live. What was there must be replaced and not added to,
    // which the counts of 1 further down confirm.
    ASSERT_EQ(Load(first), S_OK);
    EXPECT_EQ(Save(), first);

    // Equal bytes show that saving and loading agree with each other. The checks from here on show
    // that the names in the run were turned back into pointers to the places and characters now in
    // the model.
    CSLGUnit* party = mcrSLGGetPlayerUnit(1);
    CSLGPlace* a = SLGPlaceCtrl().FindPlace("a");
    EXPECT_EQ(party->GetPlace(kCurrent), a);
    EXPECT_EQ(party->GetPlace(kOrigin), SLGPlaceCtrl().FindPlace("b"));
    EXPECT_EQ(party->GetIP(), 1234);
    ASSERT_NE(party->GetChara(1), nullptr);
    EXPECT_STREQ(party->GetChara(1)->GetDisplayName(), "Hero");
    EXPECT_EQ(a->linkBlocked[0], SLGPlaceCtrl().FindPlace("b"));
    EXPECT_EQ(a->artifacts[1].typeWord, 2 | kSummoningBit);
    EXPECT_EQ(SLGCtrl().defaultPlace, a);
    EXPECT_EQ(SLGEventStack().Count(CSLGEventStack::kIT), 1);
    EXPECT_EQ(SLGEventStack().First(CSLGEventStack::kIT)->elements.size(), 1u);
    EXPECT_EQ(SLGTutorial().CountTutorials(), 1);
    EXPECT_TRUE(SLGTutorial().IsMissionInfoSet());
    EXPECT_NE(SLGUnitCtrl().FindUnitByName("Raiders", true), nullptr);
    EXPECT_NE(SLGUnitCtrl().player.outside.listNext, nullptr);
}

TEST_F(SlgSaveTest, SideBitsFollowTheSideAndTheCameraComesBackAsSaved) {
    BuildModel();
    // Both bits are set against the side on purpose. The load has to go by the list a character is
    // stored in and not by the saved bit.
    SLGUnitCtrl().player.inside.listNext->slgFlags |= charabit::kEnemy;
    SLGUnitCtrl().enemy.inside.listNext->slgFlags &= ~charabit::kEnemy;
    CSLGCtrl& ctrl = SLGCtrl();
    const float vector[3] = {0, 680, 375};
    std::memcpy(ctrl.cameraVector, vector, sizeof vector);
    ctrl.cameraTarget[0] = 100;
    ASSERT_EQ(Load(Save()), S_OK);
    EXPECT_EQ(SLGUnitCtrl().player.inside.listNext->slgFlags & charabit::kEnemy, 0u);
    EXPECT_NE(SLGUnitCtrl().enemy.inside.listNext->slgFlags & charabit::kEnemy, 0u);
    // With a target of 100, a load that made the vector relative to the target would give -100
    // here.
    EXPECT_FLOAT_EQ(SLGCtrl().cameraVector[0], 0) << "not less the target";
    EXPECT_FLOAT_EQ(SLGCtrl().cameraVector[1], 680);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraVector[2], 375);
    EXPECT_FLOAT_EQ(SLGCtrl().cameraTarget[0], 100);
}

TEST_F(SlgSaveTest, FiredEventsStayWaitingAndUnmatchedBlockersStayOpen) {
    BuildModel();
    SSLGEventFactor primary{eventbit::kNumber, 0, ""};
    ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kITList | 1, 0x10001, &primary, 0,
                                                     nullptr, "fire", "scn"),
              S_OK);
    // At least 1 and not exactly 1, since the model already holds another event in the same list
    // that may fire as well.
    ASSERT_GE(SLGEventStack().CheckIT(), 1);
    const int waiting = SLGEventStack().Count(CSLGEventStack::kWait);
    // A blocker that only names itself in the file: the place is gone.
    Bytes run = Save();
    ASSERT_EQ(Load(run), S_OK);
    EXPECT_EQ(SLGEventStack().Count(CSLGEventStack::kWait), waiting);
    // An event that had fired is loaded back as waiting, so it is not lost and does not have to
    // fire a second time.
    EXPECT_NE(SLGEventStack().GetCurrentEvent()->kind & eventbit::kWaitList, 0u);

    fixtures::SlgRun minimal = fixtures::SlgMinimalRun();
    // Two lists: "empty" states no places, and "m" states one, in the word at offset 260. The
    // place record that follows names "nowhere" as a blocked neighbour.
    minimal.places = fixtures::SlgPlaceListHead(2);
    for (const Bytes& part :
         {fixtures::SlgChunk("PLCC", fixtures::SlgRecord(328, {{0, "empty"}})),
          fixtures::SlgChunk("PLCC", fixtures::SlgRecord(328, {{0, "m"}}, {{260, 1}})),
          fixtures::SlgChunk("PLCD", fixtures::SlgRecord(848, {{0, "x"}, {272, "nowhere"}}))})
        minimal.places.insert(minimal.places.end(), part.begin(), part.end());
    ASSERT_EQ(Load(minimal.Join()), S_OK);
    ASSERT_EQ(SLGPlaceCtrl().CountLists(), 2);
    // A list without places still takes its position, so the indexes of later lists hold, but the
    // name "empty" is not kept.
    EXPECT_STREQ(SLGPlaceCtrl().GetList(0).sceneName, "");
    EXPECT_TRUE(SLGPlaceCtrl().GetList(0).places.empty());
    // A blocked neighbour that cannot be found leaves the link open; the load goes on and
    // succeeds.
    EXPECT_EQ(SLGPlaceCtrl().GetList(1).places.at(0).linkBlocked[0], nullptr);
}

// Only a text kind of operand has a text: another kind's field is written
// empty and not taken from a file that holds something there.
TEST_F(SlgSaveTest, AnOperandThatIsNoTextKeepsNoText) {
    ASSERT_NO_FATAL_FAILURE(BuildModel());
    SSLGEventFactor primary{eventbit::kNumber, 4, "junk"};
    const SSLGEventFactor elements[] = {{eventbit::kNumber, 3, "junk"}};
    ASSERT_EQ(SLGEventStack().SLGEventStackRegistory(eventbit::kAfterBattleList | 1, 0x10001,
                                                     &primary, 1, elements, "lbl", "scn"),
              S_OK);
    const Bytes run = Save();
    const std::string junk = "junk";
    // Searches the complete run, so the text must not turn up in the primary operand, the element
    // or anywhere else.
    EXPECT_EQ(std::search(run.begin(), run.end(), junk.begin(), junk.end()), run.end());
    // The file gives the record's primary operand (16 bytes into its body)
    // and the element operand (8 bytes in) a text, their CRCs made anew.
    Bytes planted = run;
    for (const auto& [tag, offset] :
         {std::pair<std::string, std::size_t>{"EVBD", 16}, {"EVBF", 8}}) {
        const auto chunk = std::search(planted.begin(), planted.end(), tag.begin(), tag.end());
        ASSERT_NE(chunk, planted.end()) << tag;
        const std::size_t start = static_cast<std::size_t>(chunk - planted.begin());
        // The size follows the 4-byte tag with the low byte first. The top byte is widened to
        // unsigned before the shift, because a byte is promoted to int and 255 << 24 does not fit
        // there.
        const std::uint32_t size = planted[start + 4] | planted[start + 5] << 8 |
                                   planted[start + 6] << 16 |
                                   static_cast<std::uint32_t>(planted[start + 7]) << 24;
        Bytes body(planted.begin() + start + 8, planted.begin() + start + 8 + size);
        std::memcpy(&body[offset], "junk", 4);
        const Bytes rebuilt = fixtures::SlgChunk(tag, body);
        // The new chunk has the same length as the old one, so it can be copied over it without
        // moving what follows.
        std::copy(rebuilt.begin(), rebuilt.end(), planted.begin() + start);
    }
    ASSERT_EQ(mcrSLGInitialize(), S_OK);
    ASSERT_EQ(Load(planted), S_OK);
    const SSLGEventStackInf* e = SLGEventStack().First(CSLGEventStack::kAfterBattle);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->primary.text, "");
    // Dropping the text leaves the rest of the operand as it was.
    EXPECT_EQ(e->primary.value, 4);
    ASSERT_EQ(e->elements.size(), 1u);
    EXPECT_EQ(e->elements[0].text, "");
}

TEST_F(SlgSaveTest, VersionBlockIsOptionalAndChecked) {
    fixtures::SlgRun run = fixtures::SlgMinimalRun();
    ASSERT_EQ(Load(run.Join()), S_OK);
    // A run without the block loads, and word 18 records that as 0x00010001. With the block it
    // reads 0x00010000.
    EXPECT_EQ(engine::SlgVersionState().words[18], 0x00010001u);
    run.version = fixtures::SlgVersionBlock(fixtures::SlgCurrentVersionValues());
    ASSERT_EQ(Load(run.Join()), S_OK);
    EXPECT_EQ(engine::SlgVersionState().words[18], 0x00010000u);
    EXPECT_EQ(engine::SlgVersionState().words[0], 1u);

    std::vector<std::uint32_t> values = fixtures::SlgCurrentVersionValues();
    // One value that does not agree is enough to refuse the run, and the report names its index,
    // 9.
    values[9] = 255;
    run.version = fixtures::SlgVersionBlock(values);
    EXPECT_EQ(Load(run.Join()), E_FAIL);
    EXPECT_TRUE(capture_.Contains("error : param=0x00000009, (0n9)"));
    run.version = fixtures::SlgVersionBlock(fixtures::SlgCurrentVersionValues(), 1);
    // A damaged block has a result of its own, apart from the E_FAIL of a version that does not
    // match.
    EXPECT_EQ(Load(run.Join()), HR_DAMAGED_DATA);
}

TEST_F(SlgSaveTest, FiveUnitsCannotBeSavedNorLoaded) {
    ASSERT_EQ(mcrSLGMakePlayerUnit(), S_OK);
    // Removes the sixth party, so the save finds five and refuses. SGLSave is called directly
    // because Save() expects success.
    ASSERT_EQ(SLGUnitCtrl().DeleteUnit(mcrSLGGetPlayerUnit(6), false, true), S_OK);
    lib::CRWFile file;
    ASSERT_EQ(file.Open(dir_.File("five.bin").c_str(), true, true, true), S_OK);
    EXPECT_EQ(SGLSave(&file), E_FAIL);

    fixtures::SlgRun run = fixtures::SlgMinimalRun();
    fixtures::ByteWriter units;
    // The stated count of 5 agrees with the five records after it, so the chunks are consistent
    // among themselves. What the load refuses is a run without six parties.
    units.Append(fixtures::SlgChunk("UNTP", fixtures::SlgRecord(76, {}, {{0, 5}})));
    for (int i = 1; i <= 5; ++i)
        units.Append(fixtures::SlgChunk("UNPD", fixtures::SlgUnitRecord("U", i)));
    units.Append(fixtures::SlgChunk("PUSH", Bytes(3168, 0)))
        .Append(fixtures::SlgChunk("UNTE", fixtures::SlgRecord(76, {})));
    run.units = units.bytes();
    EXPECT_EQ(Load(run.Join()), E_FAIL);
}

TEST_F(SlgSaveTest, CharactersRelinkOnlyToUnitsAndRolesThatExist) {
    BuildModel();
    CSLGCharacter* hero = SLGUnitCtrl().player.inside.listNext;
    // A unit of -2 in this table stands for the real number of party 1, which is known only while
    // the test runs. It leaves the role as the one wrong value. A case without a message is
    // checked by its result alone.
    struct Case {
        const char* name;
        int unit;
        int role;
        const char* message;
    } cases[] = {
        {"no such unit", 99, 1,
         text::Cp932("指定された番号のユニットは存在していません。(0/2) (nPartyIndex : 99)")},
        {"role 3", -2, 3, nullptr},
        {"negative role", -2, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->SetUnitId(c.unit == -2 ? mcrSLGGetPlayerUnit(1)->unitID : c.unit);
        hero->SetUnitRole(c.role);
        // Saving does not check the unit number or the role, so the bad values reach the file. It
        // is the load that must refuse them before a character is put into a role.
        const Bytes run = Save();
        capture_.Clear();
        EXPECT_EQ(Load(run), E_FAIL);
        if (c.message != nullptr) {
            EXPECT_TRUE(capture_.Contains(c.message));
        }
        // A failed load leaves no model to build on. Everything is made anew, and hero has to be
        // fetched again because the old character is gone.
        ASSERT_EQ(mcrSLGInitialize(), S_OK);
        BuildModel();
        hero = SLGUnitCtrl().player.inside.listNext;
    }
}

TEST_F(SlgSaveTest, DamagedChunksAreRefusedBeforeTheyAreRead) {
    const fixtures::SlgRun good = fixtures::SlgMinimalRun();
    // A zeroed control body that is valid as a chunk, so the cases using it differ from a good run
    // by one thing only: a CRC bit or the tag.
    const Bytes control = fixtures::SlgRecord(1852, {});
    // Makes a good run whose tutorial part states one tutorial and holds the given chunk, closed
    // by a mission chunk of 0.
    auto withTutorial = [&](const Bytes& tuda) {
        fixtures::SlgRun r = good;
        fixtures::ByteWriter w;
        w.Append(fixtures::SlgChunk("TURL", fixtures::SlgWords({1}))).Append(tuda);
        w.Append(fixtures::SlgChunk("MINF", fixtures::SlgWords({0})));
        r.tutorials = w.bytes();
        return r.Join();
    };
    // Makes a good run with one waiting event of the given kind and element count. For 17 elements
    // the operand chunks are really there, so the run is refused for the number and not for
    // missing data.
    auto withEvent = [&](std::uint32_t kind, std::uint32_t elements) {
        fixtures::SlgRun r = good;
        r.events = fixtures::SlgChunk("EVW ", fixtures::SlgWords({1}));
        const Bytes rec = fixtures::SlgChunk(
            "EVWD", fixtures::SlgRecord(212, {{84, "l"}}, {{0, kind}, {80, elements}}));
        r.events.insert(r.events.end(), rec.begin(), rec.end());
        for (std::uint32_t i = 0; i < elements && i < 17; ++i) {
            const Bytes op = fixtures::SlgChunk("EVWF", fixtures::SlgRecord(72, {}));
            r.events.insert(r.events.end(), op.begin(), op.end());
        }
        const Bytes rest = fixtures::SlgEmptyEventLists();
        // Skips the first 14 bytes of the empty lists, which are the chunk for the waiting list (8
        // of frame, 4 of count, 2 of CRC), because it is already written above with a count of 1.
        r.events.insert(r.events.end(), rest.begin() + 14, rest.end());
        return r.Join();
    };
    auto with = [&](Bytes fixtures::SlgRun::*part, Bytes bytes) {
        fixtures::SlgRun r = good;
        r.*part = std::move(bytes);
        return r.Join();
    };
    Bytes cut = good.Join();
    // Three bytes are more than the 2-byte CRC, so the cut reaches past it into the end of the
    // last chunk.
    cut.resize(cut.size() - 3);
    // Each case changes one part of a good run. Sizes and counts lie beyond what can be held: 600
    // against a tutorial body of 528, a text of 260 against a limit of 259, and 0x7FFFFFFF place
    // lists against a short file. Such counts have to be held against the file before memory is
    // taken for them. A null message means that the result alone is checked.
    const struct {
        const char* name;
        Bytes run;
        const char* message;
    } cases[] = {
        {"one CRC bit",
         with(&fixtures::SlgRun::control,
              fixtures::SlgChunk("SLGC", control, Crc(fixtures::SlgBodyCrc(control) ^ 1))),
         text::Cp932("%s - ＣＲＣが異なります。")},
        {"wrong tag", with(&fixtures::SlgRun::control, fixtures::SlgChunk("SLGX", control)),
         text::Cp932("%s - チャンクＩＤが異なっています。")},
        {"cut file", cut, nullptr},
        {"place lists beyond the file",
         with(&fixtures::SlgRun::places, fixtures::SlgPlaceListHead(0x7FFFFFFF)), nullptr},
        {"characters beyond the file",
         with(&fixtures::SlgRun::characters,
              fixtures::SlgChunk("CHRP", fixtures::SlgWords({0xFFFFFFFF, 0xFFFFFFFF}))),
         nullptr},
        {"tutorial size beyond its buffer",
         withTutorial(fixtures::SlgChunk("TUDA", fixtures::SlgTexts("a", "b", "c"), Size(600))),
         text::Cp932("%s - チャンクサイズが異なっています。")},
        {"tutorial text of 260",
         withTutorial(
             fixtures::SlgChunk("TUDA", fixtures::SlgTexts(std::string(260, 'a'), "", ""))),
         text::Cp932("%s -チュートリアルデータの読み込みに失敗しました。")},
        {"tutorial text past its body",
         withTutorial(fixtures::SlgChunk("TUDA", fixtures::SlgTexts("a", "", "", 40))), nullptr},
        {"kind with no list", withEvent(0, 0), nullptr},
        {"seventeen elements", withEvent(eventbit::kWaitList, 17), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture_.Clear();
        EXPECT_EQ(Load(c.run), E_FAIL);
        if (c.message != nullptr) {
            // The messages are format strings. Adding 3 steps over "%s ", which the report has
            // filled in, and compares the fixed rest.
            EXPECT_TRUE(capture_.Contains(c.message + 3));
        }
    }
}

}  // namespace
}  // namespace talvenia::game::slg
