/*
 * Builds skill rows, loads them through the game's own readers and checks the skills, the
 * references that count their uses, and the saved form of both. A SkillRow feeds both sides:
 * SkillRecord turns it into table data, SkillSave into the save bytes expected for it. The save
 * tests compare whole byte strings, so the order and size of the fields count as well as their
 * values. Skill sets have to be loaded before a reference or SkillBullet() can use them. Beasts
 * are counted from 1 in references and saves, while SkillSet() counts from 0, so beast 1 uses
 * SkillSet(0).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/GameTableWriter.h"
#include "game/data/SkillBullet.h"
#include "GameDataFixture.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

using fixtures::Bytes;
using fixtures::SkillRow;

// The global id is derived from the local one but never equal to it: local id 3 gives 103, which
// the save test expects back. Timing and target keep SkillRow's defaults, and the consistency
// cases change them one at a time.
SkillRow Skill(std::int32_t localId, std::int32_t type = 1, std::int32_t maxUses = 2) {
    SkillRow row;
    row.localId = localId;
    row.globalId = 100 + localId;
    row.type = type;
    row.maxUses = maxUses;
    row.name = "skill " + std::to_string(localId);
    return row;
}

class SkillTest : public GameDataTest {
protected:
    // The result refers into skill set 0, which the next call loads again. Finish with one skill
    // before loading another, or copy it as the save test does.
    const CSkillInfo& LoadOne(const SkillRow& row) {
        LoadSkillSets({{fixtures::SkillRecord(row)}});
        return *SkillSet(0).GetAt(0);
    }
};

TEST_F(SkillTest, ReadingCutsTheNameAndMasksValuesOutOfRange) {
    SkillRow row = Skill(1);
    row.name = "Flame-2-b";
    // Both ends of -100..100 are tried together with values beyond them. 150 at index 0 and -101
    // at index 3 read as 0 and set bits 0 and 3 of the mask, which makes 0x9.
    row.fieldAttributes = {150, -100, 100, -101, 0};
    // The first four modifiers allow -500..500, so 501 is dropped and -500 stays. The later ones
    // are narrower: 200 stays, while 201 and -101 are dropped.
    row.opponent.modifiers = {501, -500, 0, 0, 200, 201, -101, 0, 0};
    row.ally.modifiers = {0, 0, 0, -501, 0, 0, 0, 0, 300};
    row.animation = "anim-x";
    const CSkillInfo& skill = LoadOne(row);
    // The cut is at the first hyphen; a cut at the last one would leave "Flame-2".
    EXPECT_STREQ(skill.GetName(), "Flame");
    EXPECT_STREQ(skill.GetAnimationName(), "anim-x") << "only the name is cut";
    std::int32_t field[5] = {};
    EXPECT_TRUE(skill.GetFieldAttributes(field));
    EXPECT_EQ(field[0], 0);
    EXPECT_EQ(field[1], -100);
    EXPECT_EQ(field[2], 100);
    EXPECT_EQ(field[3], 0);
    EXPECT_EQ(skill.GetFieldAttributeMask(), 0x1u | 0x8u);
    EXPECT_EQ(skill.GetEnemyModifier(0), 0);
    EXPECT_EQ(skill.GetEnemyModifier(1), -500);
    EXPECT_EQ(skill.GetEnemyModifier(4), 200);
    EXPECT_EQ(skill.GetEnemyModifier(5), 0);
    // The bit number equals the modifier's index: the first four use bits 0 to 3, the rest
    // continue from 0x10. Indexes 0, 5 and 6 were dropped, so the mask is 0x1 + 0x20 + 0x40 =
    // 0x61.
    EXPECT_EQ(skill.GetEnemyModifierMask(), 0x1u | (0x10u << 1) | (0x10u << 2));
    EXPECT_EQ(skill.GetAllyModifierMask(), 0x8u | (0x10u << 4));

    // A name without a hyphen has to come through whole.
    SkillRow plain = Skill(1);
    plain.name = "Plain";
    EXPECT_STREQ(LoadOne(plain).GetName(), "Plain");
}

TEST_F(SkillTest, SaveDataHoldsTheMasksAndTakesNoneBack) {
    SkillRow row = Skill(3);
    row.opponent.modifiers[0] = 900;  // masked on reading the file
    CSkillInfo skill = LoadOne(row);
    ASSERT_EQ(skill.GetEnemyModifierMask(), 0x1u);
    // The save holds the value after masking, so the expected row has 0 where the table had 900,
    // and the mask 0x1 beside it tells that a value was dropped.
    SkillRow saved = row;
    saved.opponent.modifiers[0] = 0;
    const Bytes expected = fixtures::SkillSave(saved, 0x1, 0);
    CSkillInfo back;
    const Bytes bytes = SaveRoundTrip([&](os::FileHandle h) { return skill.WriteToSave(h); },
                                      [&](os::FileHandle h) { return back.ReadFromSave(h); });
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(back.GetEnemyModifierMask(), 0u) << "the saved masks are read and dropped";
    EXPECT_EQ(back.GetGlobalId(), 103);
    EXPECT_EQ(skill.Assign(back), E_NOTIMPL);
}

TEST_F(SkillTest, ReferencesRecoverUsesInFractions) {
    // Recover(d) adds a d-th of the skill's maximum uses. With a maximum of 2, Recover(3) adds
    // 0.667: the first call gives no whole use, the second reaches 1.333, so one use is granted
    // and 0.333 is carried on.
    const CSkillInfo& skill = LoadOne(Skill(1, 1, 2));
    CSkillRef ref;
    ref.Init(&skill);
    EXPECT_EQ(ref.GetUses(), 2);
    ref.SetUses(0);
    ref.Recover(3);
    EXPECT_EQ(ref.GetUses(), 0);
    EXPECT_NEAR(ref.GetFraction(), 0.667f, 0.001f);
    ref.Recover(3);
    EXPECT_EQ(ref.GetUses(), 1);
    EXPECT_NEAR(ref.GetFraction(), 0.333f, 0.001f);
    // A divisor of 0 must leave the uses as they are instead of dividing.
    ref.Recover(0);
    EXPECT_EQ(ref.GetUses(), 1) << "divisor 0";

    SkillRow five = Skill(1, 1, 5);
    const CSkillInfo& fiveUses = LoadOne(five);
    CSkillRef four;
    four.Init(&fiveUses);
    // Recover(1) adds the full maximum of 5 to the 4 uses left. The result stops at 5 and the
    // fraction is cleared, so nothing is carried beyond a full reference.
    four.SetUses(4);
    four.Recover(1);
    EXPECT_EQ(four.GetUses(), 5);
    EXPECT_EQ(four.GetFraction(), 0.0f);
}

TEST_F(SkillTest, SavedReferences) {
    LoadSkillSets({{fixtures::SkillRecord(Skill(1)), fixtures::SkillRecord(Skill(2))}});
    CSkillRef ref;
    ref.Init(SkillSet(0).GetAt(1));
    ref.SetUses(1);
    CSkillRef back;
    const Bytes bytes = SaveRoundTrip([&](os::FileHandle h) { return ref.WriteSave(h); },
                                      [&](os::FileHandle h) { return back.ReadSave(h, 1); });
    // A reference is saved as a number counted from 1, so the skill at index 1 is written as 2.
    // That leaves 0 free to mean an empty reference.
    EXPECT_EQ(bytes, fixtures::SkillRefSave(2, 1, 0.0f));
    EXPECT_EQ(back.GetSkill(), SkillSet(0).GetAt(1));
    EXPECT_EQ(back.GetUses(), 1);

    // With two skills in set 0, number 3 is the first one past the end. The beast isn't part of
    // the saved bytes but is passed in by the caller, so an unknown beast makes even intact bytes
    // unusable.
    const struct {
        const char* what;
        Bytes bytes;
        std::uint32_t beast;
        HRESULT hr;
    } cases[] = {
        {"empty: the byte and the CRC", fixtures::SkillRefSave(0), 1, S_OK},
        {"past its set", fixtures::SkillRefSave(3, 1), 1, HR_DAMAGED_DATA},
        {"a beast without a set", fixtures::SkillRefSave(1, 1), 0, HR_DAMAGED_DATA},
        {"a beast past the sets", fixtures::SkillRefSave(1, 1), 59, HR_DAMAGED_DATA},
        {"a damaged CRC",
         [] {
             Bytes b = fixtures::SkillRefSave(1, 1);
             b.back() ^= 1;
             return b;
         }(),
         1, HR_DAMAGED_DATA},
        {"cut short", Bytes{1, 0, 0}, 1, HR_DAMAGED_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSkillRef in;
        // The reference starts out filled, so the empty case proves that reading 0 clears it and
        // not merely that it was never set.
        in.Init(SkillSet(0).GetAt(0));
        ReadBytes(
            c.bytes, [&](os::FileHandle h) { return in.ReadSave(h, c.beast); }, c.hr);
        if (c.hr == S_OK) {
            EXPECT_TRUE(in.IsEmpty());
        }
    }
    EXPECT_TRUE(capture_.Contains("error : param=0x"));
}

TEST_F(SkillTest, TargetKindsTypeRowsAndConsistency) {
    // An argument with several bits set still gives a single index: 5 has bits 0 and 2 set and
    // gives 0, while 40967, which is 0xA007, gives 1.
    EXPECT_EQ(GetTargetKindIndex(0x40000004), 7);
    EXPECT_EQ(GetTargetKindIndex(5), 0);
    EXPECT_EQ(GetTargetKindIndex(40967), 1);
    EXPECT_EQ(GetTargetKindIndex(0xC000), 3);
    const struct {
        std::int32_t type;
        std::int32_t column;
    } rows[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {7, 2}};
    // Type 0 has no column and gives -1. Types 3 and 7 share column 2, so a column can't be turned
    // back into a type.
    for (const auto& r : rows) {
        SkillRow row = Skill(1, r.type);
        EXPECT_EQ(GetSkillTypeColumn(LoadOne(row)), r.column) << r.type;
    }

    // Each refused row stays close to an accepted one, so that a failure points at one rule. Type
    // 2 at timing 3, for example, is refused without a target and accepted once the opponent's
    // target is 2.
    const struct {
        const char* what;
        SkillRow row;
        bool consistent;
    } cases[] = {
        {"type 1, timing 2", Skill(1, 1), true},
        {"type 1, timing 3",
         [] {
             SkillRow r = Skill(1, 1);
             r.timing = 3;
             return r;
         }(),
         false},
        {"type 2 without a target",
         [] {
             SkillRow r = Skill(1, 2);
             r.timing = 3;
             return r;
         }(),
         false},
        {"type 2 at target 2",
         [] {
             SkillRow r = Skill(1, 2);
             r.timing = 3;
             r.opponent.target = 2;
             return r;
         }(),
         true},
        {"protection missing its own colour",
         [] {
             SkillRow r = Skill(1, 1);
             r.attribute = 2;
             r.flags = 0x40;
             return r;
         }(),
         false},
        {"after condition outside timing 10",
         [] {
             SkillRow r = Skill(1, 1);
             r.afterCondition = 1;
             return r;
         }(),
         false},
        {"set-up at timing 4",
         [] {
             SkillRow r = Skill(1, 3);
             r.timing = 4;
             r.flags = kSkillSetUp;
             return r;
         }(),
         true},
        {"set-up with mana link",
         [] {
             SkillRow r = Skill(1, 3);
             r.timing = 4;
             // Differs from the accepted set-up row above by the added mana link flag alone, so
             // the refusal comes from the pair of flags.
             r.flags = kSkillSetUp | kSkillManaLink;
             return r;
         }(),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadOne(c.row).CheckConsistency(), c.consistent) << c.what;
}

// Tests the references kept for all player beasts, one run per beast, each as long as that beast's
// skill set. The byte builders below put saves together in the same order: the run of beast 1
// first, then beasts 2 to 15.
class SkillBulletTest : public GameDataTest {
protected:
    // SkillBullet() gives the same object to every test, so the references made here are released
    // before another test loads different sets.
    void TearDown() override { SkillBullet().Release(); }
    // Beast 1 with first skills, beasts 2..15 with one each.
    void LoadSets(std::int32_t first) {
        // The vector is indexed from 0, so sets[0] belongs to beast 1. Its skills have 3 uses and
        // those of the other beasts 4, which lets a test tell from the uses alone which run it
        // reached.
        std::vector<std::vector<Bytes>> sets(kPlayerBeasts);
        for (std::int32_t i = 1; i <= first; ++i)
            sets[0].push_back(fixtures::SkillRecord(Skill(i, 1, 3)));
        for (std::uint32_t b = 1; b < kPlayerBeasts; ++b)
            sets[b].push_back(fixtures::SkillRecord(Skill(1, 1, 4)));
        LoadSkillSets(sets);
        ASSERT_EQ(SkillBullet().Create(), S_OK);
    }
    // One reference per skill, each with uses.
    static Bytes Run(std::int32_t count, std::int32_t uses) {
        Bytes out;
        for (std::int32_t i = 1; i <= count; ++i) {
            const Bytes r = fixtures::SkillRefSave(static_cast<std::uint8_t>(i), uses);
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    }
    // The number starts again at 1 for each beast, because a saved reference counts within its own
    // beast's set.
    static Bytes Others(std::int32_t uses) {
        Bytes out;
        for (std::uint32_t b = 1; b < kPlayerBeasts; ++b) {
            const Bytes r = Run(1, uses);
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    }
};

TEST_F(SkillBulletTest, RunsFollowTheSkillSets) {
    LoadSets(3);
    EXPECT_EQ(SkillBullet().GetRunLength(1), 3u);
    EXPECT_EQ(SkillBullet().GetSkil(1, 2)->GetUses(), 3);
    EXPECT_EQ(SkillBullet().GetSkil(15, 0)->GetUses(), 4);
    // Drops what loading may have logged, so the messages found below come from the refused
    // lookups.
    capture_.Clear();
    EXPECT_EQ(SkillBullet().GetSkil(16, 0), nullptr);
    // The log text is in code page 932, so the expected text has to be converted before it can be
    // found there.
    EXPECT_TRUE(capture_.Contains(text::Cp932("神獣のＩＤが不正です 16")));
    EXPECT_EQ(SkillBullet().GetSkil(0, 0), nullptr);
    EXPECT_EQ(SkillBullet().GetSkil(1, -1), nullptr);
    EXPECT_TRUE(capture_.Contains(text::Cp932("スキルの参照インデックスが不正です -1")));
    EXPECT_EQ(SkillBullet().GetSkil(1, 3), nullptr) << "past its run";

    SkillBullet().GetSkil(1, 0)->SetUses(0);
    // Refilling takes the uses from each skill's own maximum, so the emptied reference returns to
    // 3.
    SkillBullet().RefillAll();
    EXPECT_EQ(SkillBullet().GetSkil(1, 0)->GetUses(), 3);
}

TEST_F(SkillBulletTest, SavesInBothVersions) {
    LoadSets(3);
    SkillBullet().GetSkil(1, 1)->SetUses(1);
    Bytes expected = Run(3, 3);
    const Bytes second = fixtures::SkillRefSave(2, 1);
    // References have one fixed size, so the second one begins exactly one size after the start.
    // It is overwritten in place to match the single use set above.
    std::copy(second.begin(), second.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(second.size()));
    const Bytes others = Others(4);
    expected.insert(expected.end(), others.begin(), others.end());
    const Bytes bytes = SaveRoundTrip(
        [&](os::FileHandle h) { return SkillBullet().WriteSave(h); },
        [&](os::FileHandle h) { return SkillBullet().ReadSave(h, kSkillBulletVersion); });
    EXPECT_EQ(bytes, expected);
    ReadBytes(
        bytes, [&](os::FileHandle h) { return SkillBullet().ReadSave(h, 0x10002); }, E_INVALIDARG);

    // The older saves hold 72 references for the first beast, whatever its run.
    Bytes old = Run(3, 0);
    // Empty references fill the run from 3 up to 72. They are read and dropped, but must be
    // present, or the reader would take the bytes of beast 2 for the rest of beast 1.
    for (int i = 3; i < 72; ++i) {
        const Bytes spare = fixtures::SkillRefSave(0);
        old.insert(old.end(), spare.begin(), spare.end());
    }
    const Bytes othersUsed = Others(2);
    old.insert(old.end(), othersUsed.begin(), othersUsed.end());
    ReadBytes(old,
              [&](os::FileHandle h) { return SkillBullet().ReadSave(h, kSkillBulletVersionOld); });
    EXPECT_EQ(SkillBullet().GetSkil(1, 2)->GetUses(), 0);
    EXPECT_EQ(SkillBullet().GetSkil(2, 0)->GetUses(), 2) << "beast 2 follows the 72";

    // With 74 skills the run is longer than the 72 references an older save can hold. Index 71 is
    // the last one filled from the file and gets 1 use; index 73 has no saved value and gets its
    // maximum of 3.
    LoadSets(74);
    Bytes longer = Run(72, 1);
    longer.insert(longer.end(), othersUsed.begin(), othersUsed.end());
    ReadBytes(longer,
              [&](os::FileHandle h) { return SkillBullet().ReadSave(h, kSkillBulletVersionOld); });
    EXPECT_EQ(SkillBullet().GetSkil(1, 71)->GetUses(), 1);
    EXPECT_EQ(SkillBullet().GetSkil(1, 73)->GetUses(), 3) << "past the 72: refilled";
}

}  // namespace

}  // namespace talvenia::game
