/*
 * Checks god beasts and characters against small tables built in memory and written to a temporary
 * data folder. Both fixtures load the global tables before a test body runs, because beasts and
 * characters hold numbers and look up skills, sorvanes, orihalcon names and growth in those
 * tables. The tests then change an object through its methods or the free helper functions and
 * read the result back through its getters. Save tests compare the written bytes with an image
 * built separately by the fixtures, then read them into a new object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/GameTableWriter.h"
#include "game/data/GrowthInfo.h"
#include "game/data/SkillBullet.h"
#include "GameDataFixture.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using fixtures::Bytes;

// The 3 uses set here come back in the save test, where a newly added skill is stored with 3 uses
// left.
fixtures::SkillRow Skill(std::int32_t localId, std::int32_t type) {
    fixtures::SkillRow row;
    row.localId = localId;
    row.type = type;
    row.maxUses = 3;
    return row;
}

fixtures::GodBeastRow Beast(std::uint32_t number) {
    fixtures::GodBeastRow row;
    row.number = number;
    row.name = "beast " + std::to_string(number);
    row.beastClass = 2;
    return row;
}

// Beasts 1 and 2 with skill sets of types 1, 1, 1, 1, 2 and 0 (beast 2
// without the last); sorvanes 1 to 5 of beast 1 teach skills 1, 2, 2, 6 and
// 9, which the set lacks.
class BeastTest : public GameDataTest {
protected:
    // The order matters: LoadSkillSets writes the skill archive and reads the sets into the global
    // tables, and the archive is then replaced by one holding the sorvane list. The sets already
    // loaded stay in memory.
    void SetUp() override {
        std::vector<Bytes> set;
        // Local ids follow the position in the set, so the six types give local skills 1 to 6.
        // Skill 5 is the one of type 2 and skill 6 the one of type 0.
        for (const std::int32_t type : {1, 1, 1, 1, 2, 0})
            set.push_back(
                fixtures::SkillRecord(Skill(static_cast<std::int32_t>(set.size()) + 1, type)));
        // Beast 2's set lacks the sixth skill.
        LoadSkillSets({set, std::vector<Bytes>(set.begin(), set.end() - 1)});
        // Each pair is a sorvane number and the local skill it teaches. Sorvanes 2 and 3 share
        // skill 2, sorvane 4 leads to the type-0 skill, and sorvane 5 names skill 9 of a set of
        // six.
        WriteArchive(
            kSkillArchive,
            {{"set0", fixtures::GameTable(set)},
             {"list", fixtures::GameTable(
                          {fixtures::SkillSorvaneRecord(1, 1), fixtures::SkillSorvaneRecord(2, 2),
                           fixtures::SkillSorvaneRecord(3, 2), fixtures::SkillSorvaneRecord(4, 6),
                           fixtures::SkillSorvaneRecord(5, 9)})}});
        // List 0 serves beast 1, just as skill set 0 does.
        ASSERT_EQ(SkillSorvaneList(0).LoadTableFromArchive("list", 0), S_OK);
        WriteInfo({{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(Beast(1)),
                                                         fixtures::GodBeastRecord(Beast(2))})}});
    }
    // Uses EXPECT, not ASSERT, since a fatal assertion needs a function returning void. On failure
    // the test goes on with whatever the beast then holds.
    CGodBeastInfo Loaded(std::int32_t n) {
        CGodBeastInfo beast;
        EXPECT_EQ(TUtilityGodBreastData(beast, n), S_OK);
        return beast;
    }
};

// AddSkill takes a local skill number, finds the row as type minus 1 and fills the first free
// column. Skills 1, 2 and 3 of type 1 take row 0, columns 0 to 2, so skill 4 of the same type gets
// S_FALSE, which is a success code and must be told apart from S_OK.
TEST_F(BeastTest, SkillsFillTheirTypesRow) {
    CGodBeastInfo beast = Loaded(1);
    // A beast without skills has -1 as the selected column of its three rows, and the selected
    // cell and skill are then null.
    for (std::int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(beast.GetSelectedColumn(row), -1);
        EXPECT_EQ(beast.GetSelectedCell(row), nullptr);
        EXPECT_EQ(beast.GetSelectedSkill(row), nullptr);
    }
    EXPECT_EQ(beast.AddSkill(1), S_OK);
    EXPECT_EQ(beast.AddSkill(2), S_OK);
    EXPECT_EQ(beast.AddSkill(3), S_OK);
    EXPECT_EQ(beast.AddSkill(4), S_FALSE) << "the row is full";
    EXPECT_EQ(beast.GetSkillCell(0, 2)->GetSkill()->GetLocalId(), 3);
    // The first skill put in an empty row became its selection, and skills 2 and 3 did not move
    // it.
    EXPECT_EQ(beast.GetSelectedColumn(0), 0);
    EXPECT_EQ(beast.GetSelectedSkill(0)->GetLocalId(), 1);
    EXPECT_EQ(beast.AddSkill(5), S_OK);
    EXPECT_EQ(beast.GetSkillCell(1, 0)->GetSkill()->GetLocalId(), 5);
    EXPECT_EQ(beast.AddSkill(6), E_INVALIDARG) << "type 0 has no row";
    EXPECT_EQ(beast.AddSkill(7), E_INVALIDARG) << "past the set";
    EXPECT_EQ(beast.GetSkillCell(2, 0), nullptr);
    // A default-constructed beast has no number and so no skill set to search, which gives a
    // different error from a bad skill number.
    CGodBeastInfo none;
    EXPECT_EQ(none.AddSkill(1), HR_INVALID_DATA);

    // SetCell takes row, column and a zero-based index into the set. Index 9 is beyond the six
    // skills, and in the last call row 3 is beyond rows 0 to 2.
    EXPECT_EQ(beast.SetCell(2, 1, 9), E_INVALIDARG);
    EXPECT_EQ(beast.GetSkillCell(2, 1), nullptr) << "outside the set the cell stays empty";
    EXPECT_EQ(beast.SetCell(3, 0, 0), E_INVALIDARG);
}

// A beast records sorvane numbers in slots, from slot 0 up, with 0 for an empty one. Learning
// depends on the skill behind the number: after sorvane 2 has taught skill 2, sorvane 3 is refused
// as well, while sorvane 1 with skill 1 stays open.
TEST_F(BeastTest, SorvanesAreLearnedOnce) {
    CGodBeastInfo beast = Loaded(1);
    EXPECT_TRUE(beast.CanLearnSorvane(2));
    EXPECT_TRUE(beast.AddSorvane(2));
    EXPECT_FALSE(beast.AddSorvane(2));
    EXPECT_EQ(beast.CountSorvanes(), 1u);
    EXPECT_EQ(beast.GetSorvaneSlot(0), 2u);
    EXPECT_EQ(beast.GetSorvaneSlot(120), 0u);
    EXPECT_FALSE(beast.CanLearnSorvane(2));
    EXPECT_FALSE(beast.CanLearnSorvane(3)) << "teaches the skill sorvane 2 taught";
    EXPECT_TRUE(beast.CanLearnSorvane(1));
    EXPECT_FALSE(beast.CanLearnSorvane(5)) << "its skill is past the set";
    EXPECT_FALSE(beast.CanLearnSorvane(6)) << "past the list";
}

// The same rules reached through a character. TUtilityGetLearningSkill maps a sorvane to its
// skill: 2 gives local skill 2, 5 gives null because skill 9 is not in the set, and 6 gives null
// because the list has five entries.
TEST_F(BeastTest, LearningUtilities) {
    CCharaInfo character;
    *character.GetBeastInfoAddress() = Loaded(1);
    EXPECT_EQ(TUtilityGetLearningSkill(character, 2)->GetLocalId(), 2);
    EXPECT_EQ(TUtilityGetLearningSkill(character, 5), nullptr) << "past the set";
    EXPECT_EQ(TUtilityGetLearningSkill(character, 6), nullptr) << "past the list";
    // Drops earlier reports, so the message found below must come from the call with sorvane 0.
    capture_.Clear();
    EXPECT_EQ(TUtilityGetLearningSkill(character, 0), nullptr);
    EXPECT_TRUE(capture_.Contains(text::Cp932("ソルヴァーネデータのインデックスが不正です 0")));
    // The last argument is the column, and the row comes from the skill's type. Skill 2 has type
    // 1, so it lands in row 0, column 1, and the sorvane is recorded along with it.
    EXPECT_EQ(TUtilityLearningSkill(character, 2, 1), S_OK);
    EXPECT_EQ(character.GetBeastCell(0, 1)->GetSkill()->GetLocalId(), 2);
    EXPECT_EQ(character.GetBeastInfo()->CountSorvanes(), 1u);
    EXPECT_FALSE(CanLearnSorvane(character, 3));
    EXPECT_EQ(TUtilityLearningSkill(character, 4, 0), E_INVALIDARG) << "a type-0 skill";
    EXPECT_EQ(TUtilityLearningSkill(character, 5, 0), E_INVALIDARG);
    EXPECT_EQ(TUtilityLearningSkill(character, 6, 0), E_INVALIDARG);
    EXPECT_EQ(TUtilityLearningSkill(character, 0, 0), E_INVALIDARG);
    // The four refused calls above recorded no sorvane, so the count is still the 1 from sorvane
    // 2. Filling the cell and recording the sorvane succeed or fail together.
    EXPECT_EQ(character.GetBeastInfo()->CountSorvanes(), 1u);
    // Setting a cell directly does not tie the skill to its type's row: index 4 is skill 5 of type
    // 2, which AddSkill would put in row 1, yet row 2 takes it. Index 6 fails, as six skills have
    // indices 0 to 5.
    EXPECT_EQ(SetBeastSkillCell(character, 2, 2, 4), S_OK);
    EXPECT_EQ(SetBeastSkillCell(character, 2, 1, 6), E_INVALIDARG);
    EXPECT_EQ(character.GetBeastCell(2, 1), nullptr);
}

// A change of beast carries cells over by local skill number, looked up again in the new beast's
// set. Index 3 is local skill 4, which both sets have; index 5 is local skill 6, which set 1
// lacks, so that cell becomes empty. Selections and sorvanes are kept.
TEST_F(BeastTest, ChangingTheBeastKeepsTheGrid) {
    CGodBeastInfo beast = Loaded(1);
    ASSERT_EQ(beast.SetCell(0, 1, 3), S_OK);
    ASSERT_EQ(beast.SetCell(2, 2, 5), S_OK);
    beast.SelectSkill(0, 1);
    (void)beast.AddSorvane(3);
    // Works on a copy, so the original still holds the state to compare with and to change below.
    CGodBeastInfo same = beast;
    EXPECT_EQ(ChangeGodBeast(same, 1), S_OK);
    // Comparing pointers shows that the cell refers to the very same entry of the global skill
    // set, not to an equal one.
    EXPECT_EQ(same.GetSkillCell(0, 1)->GetSkill(), beast.GetSkillCell(0, 1)->GetSkill())
        << "its own number changes nothing";
    // A refused number must leave the beast as it was, hence the check that it is still beast 1.
    EXPECT_EQ(ChangeGodBeast(beast, 16), E_INVALIDARG);
    EXPECT_EQ(beast.GetNumber(), 1u);
    ASSERT_EQ(ChangeGodBeast(beast, 2), S_OK);
    EXPECT_EQ(beast.GetNumber(), 2u);
    EXPECT_EQ(beast.GetSkillCell(0, 1)->GetSkill(), SkillSet(1).GetAt(3))
        << "local skill 4, new set";
    EXPECT_EQ(beast.GetSkillCell(0, 0), nullptr) << "empty stays empty";
    EXPECT_EQ(beast.GetSkillCell(2, 2), nullptr) << "the new set lacks local skill 6";
    EXPECT_EQ(beast.GetSelectedColumn(0), 1);
    EXPECT_EQ(beast.GetSorvaneSlot(0), 3u);
    capture_.Clear();
    EXPECT_EQ(TUtilityGodBreastData(beast, 0), E_INVALIDARG);
    EXPECT_TRUE(capture_.Contains(text::Cp932("神獣データのインデックスが不正です 0")));
}

// The expected image is put together from plain rows, so a mistake shared by WriteToSave and
// ReadFromSave would still show up as a byte difference.
TEST_F(BeastTest, SavedBeastsComeBackByteForByte) {
    CGodBeastInfo beast = Loaded(1);
    ASSERT_EQ(beast.AddSkill(1), S_OK);
    ASSERT_EQ(beast.AddSkill(5), S_OK);
    // Using a value other than the full 3 proves that the remaining uses are stored and not
    // refilled from the table on reading.
    beast.GetSkillCell(1, 0)->SetUses(1);
    (void)beast.AddSorvane(4);
    fixtures::GodBeastPlay play;
    // Rows 0 and 1 selected column 0 when their first skill arrived; row 2 is empty and stays at
    // -1.
    play.selections = {0, 0, -1};
    // AddSorvane records sorvane 4 although its skill has type 0, which TUtilityLearningSkill
    // refuses.
    play.sorvanes = {4};
    play.cells[0] = fixtures::SkillRefSave(1, 3);
    // Cells are stored row by row, three to a row, so row 1, column 0 is cell 1 * 3 + 0 = 3.
    play.cells[3] = fixtures::SkillRefSave(5, 1);
    const Bytes expected = fixtures::GodBeastSave(Beast(1), play);
    CGodBeastInfo back;
    EXPECT_EQ(SaveRoundTrip([&](os::FileHandle h) { return beast.WriteToSave(h); },
                            [&](os::FileHandle h) { return back.ReadFromSave(h); }),
              expected);
    EXPECT_EQ(back.GetSkillCell(1, 0)->GetUses(), 1);
    EXPECT_EQ(back.GetSelectedColumn(1), 0);
    // Assign is not supported for this class; copy construction and operator= do the copying, as
    // the other tests show.
    EXPECT_EQ(back.Assign(beast), E_NOTIMPL);

    // Images built by the same writer as a good save, each with one value out of range. Selections
    // may run from -1 for none to 2 for the last column, so 3 and -2 lie just outside on either
    // side.
    const struct {
        const char* what;
        fixtures::GodBeastRow row;
        fixtures::GodBeastPlay play;
    } damaged[] = {
        {"a number above 58", Beast(59), {}},
        {"a filled cell under number 0", Beast(0),
         [] {
             fixtures::GodBeastPlay p;
             // Cell 4 is row 1, column 1. Number 0 stands for no beast, so no set could supply a
             // skill for it.
             p.cells[4] = fixtures::SkillRefSave(1, 1);
             return p;
         }()},
        {"a selection of 3", Beast(1),
         [] {
             fixtures::GodBeastPlay p;
             p.selections = {3, -1, -1};
             return p;
         }()},
        {"a selection of -2", Beast(1),
         [] {
             fixtures::GodBeastPlay p;
             p.selections = {-1, -2, -1};
             return p;
         }()},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        CGodBeastInfo in;
        ReadBytes(
            fixtures::GodBeastSave(d.row, d.play),
            [&](os::FileHandle h) { return in.ReadFromSave(h); }, HR_DAMAGED_DATA);
    }
}

// Loads four orihalcon names and a one-record filter index, which the character getters consult.
// The archive also holds two character records and a growth table, which the tests load when they
// need them.
class CharaTest : public GameDataTest {
protected:
    void SetUp() override {
        std::vector<Bytes> names;
        // The attack values are picked by the clamping test: 400 + 300 exceeds 500, 400 - 300
        // cancels in part, and 450 stays below the bound by itself.
        for (const std::int32_t attack : {400, 300, -300, 450}) {
            fixtures::OrihalconNameRow row;
            row.number = static_cast<std::int32_t>(names.size()) + 1;
            row.attack = attack;
            // Name 1 alone carries a trainer level and name 2 alone an architect level, so a test
            // can tell which slot a level came from.
            row.trainerLevel = row.number == 1 ? 3 : 0;
            row.architectLevel = row.number == 2 ? 2 : 0;
            row.maxHp = {10, 20, 30};
            row.mana = 5;
            row.colours = {60, 0, 0, 0, -70};
            names.push_back(fixtures::OrihalconNameRecord(row));
        }
        // A second record that differs in its number, for the portrait lookup.
        fixtures::CharaRow c139 = character;
        c139.number = 139;
        // All members go into one call, because every WriteInfo replaces the whole archive.
        WriteInfo({{"OrihalconName.bin", fixtures::GameTable(names)},
                   {"CharaInfo.bin", fixtures::GameTable({fixtures::CharaRecord(character)})},
                   {"C139.bin", fixtures::GameTable({fixtures::CharaRecord(c139)})},
                   {"FilterIndex.bin", fixtures::GameTable({fixtures::FilterIndexRecord(7, 3)})},
                   {"GrowthChara01.bin", Growth()}});
        ASSERT_EQ(OrihalconNameArray().LoadTableFromArchive("OrihalconName.bin", 0), S_OK);
        ASSERT_EQ(FilterIndexArray().LoadTableFromArchive("FilterIndex.bin", 0), S_OK);
    }
    // Values follow from the level, so a wrong record is easy to spot: level 5 has max HP 105,
    // attack 50 and training cost 1005.
    static Bytes Growth() {
        std::vector<Bytes> records;
        for (std::int32_t level = 1; level <= 99; ++level) {
            fixtures::GrowthRow row;
            row.level = level;
            row.maxHp = 100 + level;
            row.attack = 10 * level;
            row.trainingCost = 1000 + level;
            records.push_back(fixtures::GrowthRecord(row));
        }
        return fixtures::GameTable(records);
    }
    CCharaInfo Loaded() {
        CCharaInfo c;
        EXPECT_EQ(c.LoadTableFromArchive("CharaInfo.bin", 0), S_OK);
        return c;
    }

    // Initialized with the test object, before SetUp runs, since SetUp writes it into the archive.
    // The data name "Chara01" leads to the member "GrowthChara01.bin".
    fixtures::CharaRow character = [] {
        fixtures::CharaRow row;
        row.hp = 120;
        row.dataName = "Chara01";
        return row;
    }();
};

// A table record gives the starting HP, which also serves as the maximum, while play state such as
// unit, role and place begins at -1. Without a beast the beast getters answer null or -1.
TEST_F(CharaTest, AFileRecordStartsPlayOver) {
    CCharaInfo c = Loaded();
    EXPECT_EQ(c.GetHp(), 120);
    EXPECT_EQ(c.GetMaxHp(), 120);
    EXPECT_EQ(c.GetUnitId(), -1);
    EXPECT_EQ(c.GetUnitRole(), -1);
    EXPECT_EQ(c.GetPlaceNumber(), -1);
    EXPECT_EQ(c.GetBeastInfo(), nullptr);
    EXPECT_EQ(c.GetBeastClass(), -1);
    EXPECT_EQ(c.GetSelectedUses(0), -1);
    EXPECT_EQ(c.GetTrainerNumber(), 7);
    EXPECT_EQ(c.GetArchitectType(), 3);
    // The filter index has one record, so number 2 finds nothing and both lookups give 0. The
    // portrait of number 2 is 2 itself, whereas number 139 maps to 17.
    c.SetNumber(2);
    EXPECT_EQ(c.GetTrainerNumber(), 0) << "beyond the filter index";
    EXPECT_EQ(c.GetArchitectType(), 0);
    EXPECT_EQ(c.GetPortraitIndex(), 2u);
    CCharaInfo c139;
    ASSERT_EQ(c139.LoadTableFromArchive("C139.bin", 0), S_OK);
    EXPECT_EQ(c139.GetPortraitIndex(), 17u);
    EXPECT_EQ(c.Assign(c139), E_NOTIMPL);
}

// Bonuses are summed and bounded first, then added to the base and bounded again. For base 100
// with name 4 the bonus stays 450, and 100 + 450 = 550 becomes 500.
TEST_F(CharaTest, OrihalconBonusesAreClamped) {
    const struct {
        const char* what;
        std::int32_t base;
        std::vector<std::uint16_t> names;
        std::int32_t bonus, attack;
    } cases[] = {
        {"base above the bound", 600, {}, 0, 500}, {"base and bonus", 100, {4}, 450, 500},
        {"base below 0", -20, {}, 0, 0},           {"+400 +300", 0, {1, 2}, 500, 500},
        {"+400 -300", 0, {1, 3}, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCharaInfo chara = Loaded();
        chara.SetAttack(c.base);
        // Slots count from 0 but names from 1, as number 0 empties a slot.
        for (std::uint32_t i = 0; i < c.names.size(); ++i)
            chara.GiveOrihalconName(i, c.names[i]);
        EXPECT_EQ(chara.GetAttackBonus(), c.bonus);
        EXPECT_EQ(chara.GetAttack(), c.attack);
    }
    CCharaInfo chara = Loaded();
    chara.GiveOrihalconName(0, 1);
    chara.GiveOrihalconName(1, 2);
    chara.GiveOrihalconName(2, 4);
    // Three names give 10 max HP and 5 mana apiece. Their colour values sum to 180 and -210, which
    // are cut to 100 and -100, and a colour itself does not fall below 0.
    EXPECT_EQ(chara.GetMaxHp(), 120 + 30);
    EXPECT_EQ(chara.GetMana(), 60 + 15);
    EXPECT_EQ(chara.GetColourBonus(0), 100);
    EXPECT_EQ(chara.GetColourBonus(4), -100);
    EXPECT_EQ(chara.GetColour(4), 0);
    EXPECT_EQ(chara.GetTrainerLevel(), 3);
    EXPECT_EQ(chara.GetArchitectLevel(), 2);
    EXPECT_EQ(GetEquippedOrihalcon(chara, 1), OrihalconNameArray().GetAt(1));
    chara.GiveOrihalconName(0, 0);
    EXPECT_EQ(chara.GetTrainerLevel(), 0) << "emptied slot 0 takes its level";
    EXPECT_EQ(GetEquippedOrihalcon(chara, 0), nullptr);

    capture_.Clear();
    // Slots run from 0 to 4. A bad slot or a number past the four names is reported and changes
    // nothing, so slot 1 still holds name 2.
    chara.GiveOrihalconName(5, 1);
    EXPECT_TRUE(
        capture_.Contains(text::Cp932("指定されたオリハルコンネーム・クラス 5 は不正です。")));
    chara.GiveOrihalconName(1, 5);
    EXPECT_TRUE(capture_.Contains(text::Cp932("指定されたオリハルコンネーム番号 5 は不正です。")));
    EXPECT_EQ(chara.GetOrihalconSlot(1), 2);
    // The checked variant also refuses 0, which the plain method takes as a request to empty the
    // slot.
    GiveOrihalconNameChecked(chara, 1, 0);
    EXPECT_EQ(chara.GetOrihalconSlot(1), 2);
    EXPECT_TRUE(capture_.Contains(text::Cp932("指定されたオリハルコンネーム番号 0 は不正です。")));
}

// ChangeHp returns whether HP is left. With the flag set a loss stops at 1, so 10 - 50 gives 1;
// without it HP falls to 0. Gains stop at the maximum of 120.
TEST_F(CharaTest, HpChangesAndRecovers) {
    CCharaInfo c = Loaded();
    c.SetHp(10);
    EXPECT_TRUE(c.ChangeHp(-50, true));
    EXPECT_EQ(c.GetHp(), 1);
    c.SetHp(10);
    EXPECT_FALSE(c.ChangeHp(-50, false));
    EXPECT_EQ(c.GetHp(), 0);
    EXPECT_TRUE(c.ChangeHp(1000, false));
    EXPECT_EQ(c.GetHp(), 120);
    c.SetHp(150);
    EXPECT_TRUE(c.ChangeHp(0, false));
    EXPECT_EQ(c.GetHp(), 150) << "no delta, no cap";

    // A step adds max HP divided by the argument to a carry, here 220 / 220 = 1.0. A carry of
    // exactly 1 is not paid out yet; at 2.0 the whole 2 points go to HP and the carry returns to
    // 0.
    c.SetMaxHpBase(220);
    c.SetHp(100);
    c.RecoverHp(220);
    EXPECT_EQ(c.GetHp(), 100);
    EXPECT_EQ(c.GetHpRecoveryCarry(), 1.0f);
    c.RecoverHp(220);
    EXPECT_EQ(c.GetHp(), 102);
    EXPECT_EQ(c.GetHpRecoveryCarry(), 0.0f);

    // With a maximum of 100 a step adds about 0.455. Two steps make 0.909 and give nothing; the
    // third makes 1.364, so 1 point is paid and 0.364 remains.
    c.SetMaxHpBase(100);
    c.SetHp(50);
    c.SetHpRecoveryCarry(0.0f);
    for (int step = 0; step < 2; ++step)
        c.RecoverHp(220);
    EXPECT_EQ(c.GetHp(), 50);
    c.RecoverHp(220);
    EXPECT_EQ(c.GetHp(), 51);
    EXPECT_NEAR(c.GetHpRecoveryCarry(), 0.364f, 0.001f);
    c.MissionCounters().damageDealt = 9;
    // Clearing the mission counters leaves the recovery carry alone, so fractions survive it.
    c.ClearMissionCounters();
    EXPECT_EQ(c.MissionCounters().damageDealt, 0);
    EXPECT_NEAR(c.GetHpRecoveryCarry(), 0.364f, 0.001f);
}

// The stem ends before the last underscore, so "Ka_b_c" gives "Ka_b", and a name without one is
// its own stem. Names that are too long are cut to 15 characters.
TEST_F(CharaTest, DataNames) {
    CCharaInfo c = Loaded();
    char stem[16];
    c.SetDataName("Ka_b_c");
    c.GetDataNameStem(stem, sizeof stem);
    EXPECT_STREQ(stem, "Ka_b");
    c.SetDataName("Plain");
    c.GetDataNameStem(stem, sizeof stem);
    EXPECT_STREQ(stem, "Plain");
    c.SetDataName("a name far longer than its field");
    EXPECT_EQ(std::string(c.GetDataName()).size(), 15u);
}

TEST_F(CharaTest, SavedCharactersComeBackByteForByte) {
    CCharaInfo c = Loaded();
    c.GiveOrihalconName(0, 1);
    c.SetUnitId(3);
    c.SetPlaceName("place");
    c.MissionCounters().enemiesDefeated = 2;
    c.SetHpRecoveryCarry(0.5f);
    fixtures::CharaPlay play;
    play.maxHpBase = 120;
    play.unitId = 3;
    play.orihalcon = {1, 0, 0, 0, 0};
    play.placeName = "place";
    play.trainerLevel = 3;
    // enemiesDefeated is the fourth of the six stored counters.
    play.counters = {0, 0, 0, 2, 0, 0};
    play.hpRecoveryCarry = 0.5f;
    CCharaInfo back;
    EXPECT_EQ(SaveRoundTrip([&](os::FileHandle h) { return c.WriteToSave(h); },
                            [&](os::FileHandle h) { return back.ReadFromSave(h); }),
              fixtures::CharaSave(character, play));
    EXPECT_EQ(back.GetTrainerLevel(), 3);
    EXPECT_STREQ(back.GetPlaceName(), "place");
    EXPECT_EQ(back.GetBeastInfo(), nullptr);

    // With its beast, and an orihalcon number past the table: empty, kept.
    std::vector<Bytes> set = {fixtures::SkillRecord(Skill(1, 1))};
    LoadSkillSets({set});
    WriteInfo({{"OrihalconName.bin", fixtures::GameTable({fixtures::OrihalconNameRecord({})})},
               {"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(Beast(1))})}});
    // Empties the skill sets too, so they have to be loaded a second time before the save is read.
    ReleaseGameTables();
    LoadSkillSets({set});
    ASSERT_EQ(OrihalconNameArray().LoadTableFromArchive("OrihalconName.bin", 0), S_OK);
    fixtures::GodBeastPlay beastPlay;
    beastPlay.selections = {0, -1, -1};
    beastPlay.cells[0] = fixtures::SkillRefSave(1, 2);
    play.orihalcon = {9, 0, 0, 0, 0};
    play.beastNumber = 1;
    play.beastSave = fixtures::GodBeastSave(Beast(1), beastPlay);
    const Bytes saved = fixtures::CharaSave(character, play);
    CCharaInfo withBeast;
    ReadBytes(saved, [&](os::FileHandle h) { return withBeast.ReadFromSave(h); });
    ASSERT_NE(withBeast.GetBeastInfo(), nullptr);
    EXPECT_EQ(withBeast.GetSelectedUses(0), 2);
    EXPECT_EQ(withBeast.GetSelectedSkill(0), SkillSet(0).GetAt(0));
    // An unknown number acts as an empty slot for name and bonus, but the slot keeps the 9. That
    // is what lets the next write reproduce the same bytes.
    EXPECT_EQ(withBeast.GetOrihalconName(0), nullptr) << "number 9 of a one-record table";
    EXPECT_EQ(withBeast.GetAttackBonus(), 0);
    EXPECT_EQ(withBeast.GetOrihalconSlot(0), 9);
    CCharaInfo again;
    EXPECT_EQ(SaveRoundTrip([&](os::FileHandle h) { return withBeast.WriteToSave(h); },
                            [&](os::FileHandle h) { return again.ReadFromSave(h); }),
              saved);

    // Two kinds of damage: a changed checksum over intact content, and changed content under an
    // intact checksum. Both must be refused.
    Bytes damaged = saved;
    damaged[saved.size() - 1] ^= 1;  // the trailer's CRC
    ReadBytes(
        damaged, [&](os::FileHandle h) { return again.ReadFromSave(h); }, HR_DAMAGED_DATA);
    Bytes text = saved;
    text[8 + 4 + 1] ^= 0x10;  // a byte of the name
    ReadBytes(
        text, [&](os::FileHandle h) { return again.ReadFromSave(h); }, HR_DAMAGED_DATA);
}

// Level 0 asks for the next level, so 4 becomes 5. With false, HP is filled to the new maximum.
TEST_F(CharaTest, GrowthSetsTheLevel) {
    CCharaInfo c = Loaded();
    c.SetLevel(4);
    c.SetHp(10);
    ASSERT_EQ(ApplyGrowth(c, 0, false), S_OK);
    EXPECT_EQ(c.GetLevel(), 5u);
    EXPECT_EQ(c.GetMaxHp(), 105);
    EXPECT_EQ(c.GetHp(), 105);
    EXPECT_EQ(c.GetAttack(), 50);
    EXPECT_EQ(c.GetTrainingCost(), 1005);

    c.SetHp(10);
    // With true, half the new maximum is added instead: 10 plus half of 101 is 60.5, giving 61. A
    // named level may also be lower than the current one.
    ASSERT_EQ(ApplyGrowth(c, 1, true), S_OK);
    EXPECT_EQ(c.GetMaxHp(), 101);
    EXPECT_EQ(c.GetHp(), 61);
    c.SetHp(90);
    ASSERT_EQ(ApplyGrowth(c, 1, true), S_OK);
    EXPECT_EQ(c.GetHp(), 101) << "never past the new maximum";

    ASSERT_EQ(ApplyGrowth(c, 100, false), S_OK);
    EXPECT_EQ(c.GetLevel(), 1u) << "level 100 changes nothing";
    CGrowthInfo growth;
    EXPECT_EQ(LoadGrowth(c, 99, growth), S_OK);
    EXPECT_EQ(growth.GetLevel(), 99);
    // There is no growth member for this name, so loading fails and the level stays at 1.
    c.SetDataName("Nobody");
    EXPECT_NE(ApplyGrowth(c, 3, false), S_OK);
    EXPECT_EQ(c.GetLevel(), 1u);
    EXPECT_EQ(growth.WriteToSave(os::FileHandle{}), E_NOTIMPL);
    EXPECT_EQ(growth.Assign(growth), E_NOTIMPL);
}

}  // namespace

}  // namespace talvenia::game
