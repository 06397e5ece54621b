// The main task's services that need no running map: the HP loss of a
// damaging route, the error report, the briefing list and the sound table.
#include "game/slg/main/SlgServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/save/SystemInf.h"
#include "engine/task/TaskServices.h"
#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/SceneFileWriter.h"
#include "fixtures/SlgMapBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/data/BuildingTables.h"
#include "game/slg/main/SlgScene.h"
#include "game/slg/main/SlgWindows.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"

namespace talvenia::game::slg {

namespace {

// The loss is five percent of the maximum HP, not of the current: at 50 of 100 it is 5 and leaves
// 45, at 40 of 40 it is 2 and leaves 38. At 3 of 100 the loss would go below zero, so the result
// stops at 1, while a character already at 0 stays there rather than being lifted to that floor.
TEST(SlgServicesTest, ADamagingRouteTakesFivePercentButNeverFellsOrLifts) {
    struct Case {
        int maxHp, hp, after;
    };
    for (const Case& c :
         {Case{10, 1, 1}, Case{100, 50, 45}, Case{100, 3, 1}, Case{100, 0, 0}, Case{40, 40, 38}}) {
        SCOPED_TRACE(::testing::Message() << c.maxHp << " / " << c.hp);
        CSLGCharacter character;
        character.SetMaxHpBase(c.maxHp);
        character.SetHp(c.hp);
        CSLGUnit unit;
        // The character sits in role 1 and role 0 is not filled, so the loss has to reach
        // characters beyond the first role.
        unit.roles[1] = &character;
        SLGReduceRoleValues(&unit);
        EXPECT_EQ(character.GetHp(), c.after);
    }
    // A null unit has no result to compare; the call passes by returning.
    SLGReduceRoleValues(nullptr);
}

// Each unit fails or passes for one reason: "down" has a character at 0 HP, "held" has a standing
// one but carries the kAIMoved flag, and "ready" has a standing one and no flag set here. A single
// eligible unit in the array is enough for a true result.
TEST(SlgServicesTest, ADefenderNeedsACharacterStandingAndNoBitThree) {
    CSLGCharacter standing;
    standing.SetMaxHpBase(10);
    standing.SetHp(4);
    CSLGCharacter fallen;
    fallen.SetMaxHpBase(10);
    fallen.SetHp(0);
    CSLGUnit down, held, ready;
    down.roles[0] = &fallen;
    held.roles[0] = &standing;
    held.stateFlags |= unitbit::kAIMoved;
    ready.roles[2] = &standing;
    // The null entry is counted in the 3 passed below, so the search has to step over empty
    // entries instead of reading them.
    CSLGUnit* const none[] = {&down, &held, nullptr};
    // The eligible unit comes second, and its character is in role 2, so neither the first unit
    // nor the first role may decide the answer.
    CSLGUnit* const one[] = {&down, &ready};
    EXPECT_FALSE(SLGHasEligibleDefender(none, 3));
    EXPECT_TRUE(SLGHasEligibleDefender(one, 2));
}

// Keeps the code of each fatal report in the order it came, so a test can check both how many
// there were and which. The other two hooks do nothing. The object is installed by address, so it
// has to be withdrawn before it goes out of scope.
class RecordingHooks final : public engine::ITaskAppHooks {
public:
    void ReportFatalHr(const CSourceLocation&, HRESULT hr) override { fatal.push_back(hr); }
    void SetExitError(const CSourceLocation&, std::uint32_t) override {}
    void SkipNextFrameDelta() override {}
    std::vector<HRESULT> fatal;
};

TEST(SlgServicesTest, TheErrorReportKeepsAFullTextOfPercentsAndCutsAtAWholeCharacter) {
    fixtures::ReportCapture capture;
    RecordingHooks hooks;
    engine::SetTaskAppHooks(&hooks);
    // 700 "%" become 1400 bytes of format: all of them come out again.
    const std::string percents(700, '%');
    EXPECT_EQ(SLGReportError(SRCLOC, ReportLevel::Error, E_FAIL, "%s", percents.c_str()), E_FAIL);
    EXPECT_TRUE(capture.Contains(percents));
    EXPECT_EQ(hooks.fatal, std::vector<HRESULT>{E_FAIL}) << "the error level is fatal";
    // The caller's "%%" becomes one percent sign when the arguments are filled in, and that sign
    // must survive the later use of the text as a format: "rate %d%%" with 5 arrives as "rate 5%".
    // The given HRESULT comes back unchanged at both levels.
    EXPECT_EQ(SLGReportError(SRCLOC, ReportLevel::Warning, E_ABORT, "rate %d%%", 5), E_ABORT);
    EXPECT_TRUE(capture.Contains("rate 5%"));
    EXPECT_EQ(hooks.fatal.size(), 1u) << "a warning is only reported";
    engine::SetTaskAppHooks(nullptr);

    // Five bytes leave four for text. "a" and the doubled percent take three, and the two-byte
    // character needs two where one is left. Copying ends there: the "z" behind it would fit but
    // is not moved up, so the result is a true beginning of the text.
    char five[5];
    SLGEscapePercents(five, sizeof five, "a%\x82\xa0z");
    EXPECT_STREQ(five, "a%%") << "the double-byte character does not fit whole";
    // Five bytes of text fit here: "ab", the doubled percent and "c" fill them exactly, and "d" is
    // dropped.
    char six[6];
    SLGEscapePercents(six, sizeof six, "ab%cd");
    EXPECT_STREQ(six, "ab%%c");
}

// A map scene that does not open or whose chunk does not read is damaged
// installed data: named by archive and member, recorded as such.
TEST(SlgServicesTest, ADamagedMapSceneIsDamagedDataNamedByArchiveAndMember) {
    RecordingHooks hooks;
    engine::SetTaskAppHooks(&hooks);
    fixtures::ReportCapture capture;
    fixtures::TempDir dir;
    // The loose files in the folder WED are what the scene finds when it asks for members of
    // "WED.arc", so no archive has to be packed for this test.
    std::filesystem::create_directories(dir.path() / "WED");
    lib::SetHdDataFolder((dir.path().string() + "/").c_str());
    // Without its digests the file is refused at opening. The second file has them, but the one
    // for INFO is wrong, which shows only when that chunk is read: OpenFile succeeds and ReadInfo
    // fails.
    fixtures::SceneFile noDigests = fixtures::QuadSceneFile();
    noDigests.md5 = false;
    fixtures::WriteFileBytes(dir.File("WED/cut.wed"), noDigests.Build());
    fixtures::SceneFile wrongDigest = fixtures::QuadSceneFile();
    wrongDigest.digests["INFO"] = std::string(32, '0');
    fixtures::WriteFileBytes(dir.File("WED/info.wed"), wrongDigest.Build());
    {
        // The inner block ends the scene's life while the hooks, the data folder and the archive
        // state it worked with are still in place.
        CSLGScene scene;
        EXPECT_EQ(scene.OpenFile("WED.arc", "cut.wed"), HR_DAMAGED_DATA);
        ASSERT_EQ(scene.OpenFile("WED.arc", "info.wed"), S_OK);
        EXPECT_TRUE(Failed(scene.ReadInfo()));
    }
    // The hooks object is a local and the folder and archive state outlast the test, so all three
    // are reset before the recorded codes are examined.
    engine::SetTaskAppHooks(nullptr);
    lib::SetHdDataFolder("");
    lib::ResetArchiveState();
    // An empty record would let the loop below pass without checking anything.
    ASSERT_FALSE(hooks.fatal.empty());
    for (const HRESULT hr : hooks.fatal)
        EXPECT_EQ(hr, HR_DAMAGED_DATA);
    EXPECT_EQ(hooks.fatal.size(), 3u) << "the opening twice (scene and holder), the chunk once";
    EXPECT_TRUE(capture.Contains("file=\"WED.arc\", content=\"cut.wed\""));
    EXPECT_TRUE(capture.Contains("file=\"WED.arc\", content=\"info.wed\""));
}

// An entry holds 255 bytes of text and a terminator. The 300-byte title is cut to 255; the
// straddling one stops at 254, because its two-byte character would need byte 255, which belongs
// to the terminator. A null title is refused and adds no entry, so the count stays at 3.
TEST(SlgServicesTest, ABriefingEntryKeepsItsTerminatorAndWholeCharacters) {
    CBriefingDataList list;
    const std::string long300(300, 'T');
    std::string straddling(254, 'T');
    straddling += "\x82\xa0tail";  // the character would take bytes 254 and 255
    ASSERT_EQ(list.Push("short"), S_OK);
    ASSERT_EQ(list.Push(long300.c_str()), S_OK);
    ASSERT_EQ(list.Push(straddling.c_str()), S_OK);
    EXPECT_EQ(list.Push(nullptr), E_INVALIDARG);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_STREQ(list.GetEntry(0), "short");
    EXPECT_EQ(std::strlen(list.GetEntry(1)), 255u) << "255 bytes and the terminator";
    EXPECT_EQ(std::strlen(list.GetEntry(2)), 254u);
    EXPECT_EQ(list.GetEntry(3), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    // Entries count from 0, so -1 cannot be mistaken for a chosen one.
    EXPECT_EQ(list.m_nResult, -1);
}

// Buildings of type 3, "Tower" at every level and difficulty, loaded.
class SlgInfoMessageTest : public ::testing::Test {
protected:
    // Packs twelve tables, building_001.bin to building_012.bin, into one archive and loads them
    // through the normal path. Each has 30 records whose level runs from 1 to 10 three times:
    // record 9 is level 10, record 10 is level 1 again. The archive must be written and the data
    // folder set before LoadBuildings reads them.
    void SetUp() override {
        std::vector<fixtures::VoskMember> members;
        for (int type = 1; type <= 12; ++type) {
            std::vector<fixtures::Bytes> records;
            for (int r = 0; r < 30; ++r) {
                fixtures::BuildingRow row;
                row.type = type;
                row.name = type == 3 ? "Tower" : "building";
                row.level = r % 10 + 1;
                records.push_back(fixtures::BuildingRecord(row));
            }
            char member[32];
            std::snprintf(member, sizeof member, "building_%03d.bin", type);
            members.push_back({member, fixtures::GameTable(records)});
        }
        fixtures::WriteFileBytes(dir_.File("Info000.vosk"),
                                 fixtures::BuildVoskArchive(members).bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        ASSERT_EQ(LoadBuildings(), S_OK);
        std::snprintf(point_.name, sizeof point_.name, "%s", "north");
        // The place takes its name from the point and holds a bare pointer to it. The point is
        // declared before the place, so it is destroyed after it.
        place_.point = &point_;
        std::snprintf(unit_.name, sizeof unit_.name, "%s", "Guard");
    }
    // The data folder and archive state are global and would otherwise still refer to this test's
    // directory in the next one.
    void TearDown() override {
        lib::SetHdDataFolder("");
        lib::ResetArchiveState();
    }
    // Fills slot 0, the one a message reads when no slot is named. Type 0 leaves the slot empty.
    void Build(std::uint32_t type, int level) {
        place_.artifacts[0].typeWord = type;
        place_.artifacts[0].level = level;
    }
    fixtures::TempDir dir_;
    SSLGPoint point_;
    CSLGPlace place_;
    CSLGUnit unit_;
    CSLGCharacter chara_;
};

// Indexes 8 and 9 name the building in the slot with its level, 5 to 7 name the place, and 1 takes
// no name at all. Index 11 is the place's bare name, without brackets. The table has no row for
// index 3.
TEST_F(SlgInfoMessageTest, EachIndexFillsItsFormatWithTheNameOrTheArtifact) {
    Build(3, 2);
    struct Case {
        std::int32_t index;
        bool ofPlace;
        const char* text;
    } cases[] = {
        {0, false, "[Guard] の行動開始"},
        {1, false, "移動先の拠点を選択してください"},
        {2, false, "[Guard] 行軍中"},
        {4, false, "[Guard] の行動完了"},
        {5, true, "[north] に到着しました"},
        {6, true, "[north] を占拠しました"},
        {7, true, "[north] を占拠されました"},
        {8, true, "[Tower Lv.2] を召喚しました"},
        {9, true, "[Tower Lv.2] を送還しました"},
        {10, false, "[Guard] の神性強化が終了しました"},
        {11, true, "north"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        char buffer[256] = {};
        // The overload follows the pointer's type, so the row says whether the place or the unit
        // is passed.
        const HRESULT hr = c.ofPlace ? SLGMakeInfomationStr(buffer, sizeof buffer, c.index, &place_)
                                     : SLGMakeInfomationStr(buffer, sizeof buffer, c.index, &unit_);
        ASSERT_EQ(hr, S_OK);
        // The messages are built in code page 932, while the expected texts are UTF-8.
        EXPECT_EQ(text::Cp932ToUtf8(buffer), c.text);
    }
}

// A summon finished in another slot names that slot's building; a
// character's name fills the unit's formats.
TEST_F(SlgInfoMessageTest, AnotherSlotNamesItsOwnBuildingAndACharacterItsName) {
    // Slot 0 gets a different building, type 5 at level 1, so reading the wrong slot would show as
    // "[building Lv.1]" instead of "[Tower Lv.4]".
    Build(5, 1);
    place_.artifacts[2].typeWord = 3;
    place_.artifacts[2].level = 4;
    char buffer[256] = {};
    ASSERT_EQ(SLGMakeInfomationStr(buffer, sizeof buffer, info::kSummoned, &place_, 2), S_OK);
    EXPECT_EQ(text::Cp932ToUtf8(buffer), "[Tower Lv.4] を召喚しました");
    // This format names the place, so the slot given makes no difference.
    ASSERT_EQ(SLGMakeInfomationStr(buffer, sizeof buffer, info::kCaptured, &place_, 2), S_OK);
    EXPECT_EQ(text::Cp932ToUtf8(buffer), "[north] を占拠しました");

    CSLGCharacter chara;
    chara.SetDisplayName("Rena");
    ASSERT_EQ(SLGMakeInfomationStr(buffer, sizeof buffer, info::kTrained, &chara), S_OK);
    EXPECT_EQ(text::Cp932ToUtf8(buffer), "[Rena] の神性強化が終了しました");
}

TEST_F(SlgInfoMessageTest, ATextLongerThanTheBufferIsCutAtAWholeCharacter) {
    char buffer[32];
    // "[north] " is 8 bytes, then two-byte characters: 9 bytes of room end
    // inside the first of them, 10 hold it.
    ASSERT_EQ(SLGMakeInfomationStr(buffer, 10, 5, &place_), S_OK);
    EXPECT_STREQ(buffer, "[north] ");
    ASSERT_EQ(SLGMakeInfomationStr(buffer, 11, 5, &place_), S_OK);
    EXPECT_EQ(text::Cp932ToUtf8(buffer), "[north] に");
    // A size of 1 has room for the terminator alone and still succeeds with an empty text; a size
    // of 0 is refused, as the next test shows.
    ASSERT_EQ(SLGMakeInfomationStr(buffer, 1, 5, &place_), S_OK);
    EXPECT_STREQ(buffer, "");
}

// Every refusal is E_INVALIDARG with the buffer as it was.
TEST_F(SlgInfoMessageTest, ABadRequestLeavesTheBufferUntouched) {
    // Typed null pointers pick the overload under test; a plain nullptr would fit all three and
    // not compile.
    const CSLGUnit* noUnit = nullptr;
    const CSLGPlace* noPlace = nullptr;
    const CSLGCharacter* noChara = nullptr;
    struct Case {
        const char* what;
        std::uint32_t artifact;
        // Each row carries its own call, since the rows differ in overload, index, size and slot.
        // The calls read the place when they run, so they see the artifact built for their row.
        std::function<HRESULT(char*)> call;
    } cases[] = {
        {"index 8 without an artifact", 0,
         [&](char* b) { return SLGMakeInfomationStr(b, 64, 8, &place_); }},
        {"index 9 without an artifact", 0,
         [&](char* b) { return SLGMakeInfomationStr(b, 64, 9, &place_); }},
        {"a building the tables lack", 13,
         [&](char* b) { return SLGMakeInfomationStr(b, 64, 8, &place_); }},
        {"index 12", 3, [&](char* b) { return SLGMakeInfomationStr(b, 64, 12, &place_); }},
        {"index -1", 3, [&](char* b) { return SLGMakeInfomationStr(b, 64, -1, &unit_); }},
        {"an artifact asked of a unit", 3,
         [&](char* b) { return SLGMakeInfomationStr(b, 64, 8, &unit_); }},
        {"no place", 3, [&](char* b) { return SLGMakeInfomationStr(b, 64, 5, noPlace); }},
        {"no unit", 3, [&](char* b) { return SLGMakeInfomationStr(b, 64, 0, noUnit); }},
        {"no room", 3, [&](char* b) { return SLGMakeInfomationStr(b, 0, 5, &place_); }},
        {"an empty slot", 3, [&](char* b) { return SLGMakeInfomationStr(b, 64, 9, &place_, 1); }},
        {"a slot past the place's", 3,
         [&](char* b) { return SLGMakeInfomationStr(b, 64, 8, &place_, 8); }},
        {"an artifact asked of a character", 3,
         [&](char* b) { return SLGMakeInfomationStr(b, 64, 9, &chara_); }},
        {"no character", 3, [&](char* b) { return SLGMakeInfomationStr(b, 64, 10, noChara); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 0 is set anew for each row: 0 is no artifact, 13 is one past the twelve types
        // loaded, and 3 is a valid building. With 3 in place the refusal can come only from what
        // the row names.
        Build(c.artifact, 1);
        char buffer[64] = "untouched";
        EXPECT_EQ(c.call(buffer), E_INVALIDARG);
        EXPECT_STREQ(buffer, "untouched");
    }
    // With no buffer there is nothing to compare afterwards, so these two stand outside the table.
    EXPECT_EQ(SLGMakeInfomationStr(nullptr, 64, 5, &place_), E_INVALIDARG);
    EXPECT_EQ(SLGMakeInfomationStr(nullptr, 64, 0, &unit_), E_INVALIDARG);
}

// "s" (a road) links the road "r" and the base "b"; "r" links the bases "x"
// and "y" and the road "q", which links the base "z"; behind "x" lies the
// base "w", which no branch reaches past "x".
TEST(SlgServicesTest, TheDestinationsAreTheLinkedPlacesThenTheBasesReached) {
    // Points are numbered in the order they are added: s 0, r 1, q 2, b 3, x 4, y 5, z 6, w 7. The
    // links below use these numbers, and the second value of a point is its kind, 0 for a road and
    // 1 for a base.
    fixtures::SlgMapBuilder map;
    for (const char* road : {"s", "r", "q"})
        (void)map.AddPoint({road, 0});
    for (const char* base : {"b", "x", "y", "z", "w"})
        (void)map.AddPoint({base, 1});
    for (const auto& [a, b] : {std::pair{0, 1}, {0, 3}, {1, 4}, {1, 5}, {1, 2}, {2, 6}, {4, 7}})
        map.Link(a, b);
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    const auto name = [](const CSLGPlace* p) { return std::string(p->GetName()); };
    SSlgDestinations list;
    // A leftover is planted at index 10, beyond the six results, where a search that merely
    // overwrote the entries it needs would leave it standing.
    list.places[10] = &places.GetPlaces()[0];
    ASSERT_EQ(SearchNextPlace(&places.GetPlaces()[0], &list), S_OK);
    ASSERT_EQ(list.count, 6);
    EXPECT_EQ(name(list.places[0]), "r");
    EXPECT_EQ(name(list.places[1]), "b");
    // Only the linked places are checked by position; the bases reached are compared without
    // regard to order. A multiset keeps the repeat of "b", which is both linked to the start and a
    // base reached, giving 2 + 4 = 6 entries.
    std::multiset<std::string> bases;
    for (int i = 2; i < list.count; ++i)
        bases.insert(name(list.places[i]));
    EXPECT_EQ(bases, (std::multiset<std::string>{"b", "x", "y", "z"})) << "b twice, w not at all";
    EXPECT_EQ(list.places[10], nullptr) << "emptied first";

    // A missing start is an error, yet the list is still emptied: its count goes from 6 to 0, so
    // no earlier result can be taken for a new one.
    EXPECT_EQ(SearchNextPlace(nullptr, &list), E_INVALIDARG);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(SearchNextPlace(&places.GetPlaces()[0], nullptr), E_INVALIDARG);
}

// A chain of roads, each with six bases beside it: 72 bases reachable.
TEST(SlgServicesTest, OverSixtyFourReachablePlacesTheListHoldsSixtyFourLinkedFirst) {
    fixtures::SlgMapBuilder map;
    const int start = map.AddPoint({"start", 0});
    const int linkedBase = map.AddPoint({"linked", 1});
    map.Link(start, linkedBase);
    int road = start;
    // Each new road is linked to the one before, so the search must follow the chain to go on
    // finding bases. Names run from base0 to base71, the last from 11 * 6 + 5.
    for (int r = 0; r < 12; ++r) {
        const int next = map.AddPoint({"road" + std::to_string(r), 0});
        map.Link(road, next);
        road = next;
        for (int b = 0; b < 6; ++b)
            map.Link(road, map.AddPoint({"base" + std::to_string(r * 6 + b), 1}));
    }
    CSLGPlaceCtrl places;
    ASSERT_EQ(places.MakePlaceList(map.Scene()), S_OK);
    SSlgDestinations list;
    ASSERT_EQ(SearchNextPlace(&places.GetPlaces()[start], &list), S_OK);
    ASSERT_EQ(list.count, kSlgDestinationCapacity);
    EXPECT_STREQ(list.places[0]->GetName(), "linked");
    EXPECT_STREQ(list.places[1]->GetName(), "road0");
    std::set<const CSLGPlace*> seen;
    // The two linked places come first, which leaves 62 of the 64 entries for bases. A set of
    // pointers merges repeats, so a size of 62 means that each of those entries holds a different
    // base.
    for (int i = 2; i < list.count; ++i) {
        ASSERT_NE(list.places[i], nullptr);
        EXPECT_NE(list.places[i]->GetKind(), 0) << "only bases after the linked places";
        seen.insert(list.places[i]);
    }
    EXPECT_EQ(seen.size(), 62u) << "no base found twice";
}

TEST(SlgServicesTest, TheSoundTableNamesNineteenMembers) {
    EXPECT_STREQ(SlgSoundName(0), "map_01_Appear.ogg");
    EXPECT_STREQ(SlgSoundName(kSlgSoundPoint), "map_01_Point.ogg");
    EXPECT_STREQ(SlgSoundName(18), "map_03_Art_TouchingDown.ogg");
    // The valid indexes are 0 to 18; the first one past either end gives null rather than a read
    // outside the table.
    EXPECT_EQ(SlgSoundName(19), nullptr);
    EXPECT_EQ(SlgSoundName(-1), nullptr);
    EXPECT_EQ(SLGLoadSLGSE(nullptr, 3, 0), E_INVALIDARG);
}

}  // namespace

}  // namespace talvenia::game::slg
