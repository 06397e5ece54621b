// The copy a party window's status request is kept as: the map's (every
// word, the characters again as selectable) and the battle's (the
// selection's words, the entries as they stand).
#include <gtest/gtest.h>

#include <vector>

#include "game/screens/ExclScreenCall.h"

namespace talvenia::game {

namespace {

void NoteSkill(std::uintptr_t, std::int32_t, std::int32_t) {}

struct SWords {
    std::int32_t code, param, currentIndex, status, exitTarget, value;
    std::uint32_t flags;
    void* mapValue;
    ExclSkillChangeFunc skillChange;
    std::uintptr_t skillContext;
    bool operator==(const SWords&) const = default;
};

SWords WordsOf(const CExclScreenCall& c) {
    return {c.code,  c.param, c.currentIndex, c.status,      c.exitTarget,
            c.value, c.flags, c.mapValue,     c.skillChange, c.skillContext};
}

std::vector<std::pair<CCharaInfo*, std::uint32_t>> EntriesOf(const CExclScreenCall& c) {
    std::vector<std::pair<CCharaInfo*, std::uint32_t>> out;
    for (std::int32_t i = 0; i < c.GetCount(); ++i)
        out.emplace_back(c.GetEntry(i).chara, c.GetEntry(i).flag);
    return out;
}

TEST(ExclScreenCallCopy, EachFormTakesItsWordsAndCharacters) {
    CCharaInfo selectable, resting;
    selectable.SetFlagsA(1);
    int place = 0;
    CExclScreenCall from;
    ASSERT_EQ(from.PushChara(&selectable, 5), S_OK);
    ASSERT_EQ(from.PushChara(nullptr, 3), S_OK);
    ASSERT_EQ(from.PushChara(&resting, 7), S_OK);
    from.code = kExclProfile;
    from.flags = 0x41;
    from.param = 2;
    from.currentIndex = 1;
    from.status = kExclSwitch;
    from.exitTarget = kExclSorvane;
    from.value = 9;
    from.mapValue = &place;
    from.skillChange = &NoteSkill;
    from.skillContext = 77;
    const SWords all = WordsOf(from);
    SWords selection = WordsOf(CExclScreenCall{});
    selection.flags = from.flags;
    selection.param = from.param;
    selection.currentIndex = from.currentIndex;

    const struct {
        const char* name;
        ExclCopyWords words;
        ExclCopyCharas charas;
        SWords expected;
        std::vector<std::pair<CCharaInfo*, std::uint32_t>> entries;
    } cases[] = {
        // The map: a resting character is listed but cannot be chosen.
        {"map",
         ExclCopyWords::kAll,
         ExclCopyCharas::kSelectable,
         all,
         {{&selectable, 1}, {&resting, 0}}},
        // The battle: positions keep their places, the empty one too.
        {"battle",
         ExclCopyWords::kSelection,
         ExclCopyCharas::kAsTheyStand,
         selection,
         {{&selectable, 5}, {nullptr, 0}, {&resting, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the copy held before goes.
        CExclScreenCall to;
        ASSERT_EQ(to.PushChara(&resting, 1), S_OK);
        to.code = kExclPartyEdit;
        to.value = 4;
        to.skillContext = 1;
        EXPECT_EQ(to.CopyFrom(from, c.words, c.charas), S_OK);
        EXPECT_TRUE(WordsOf(to) == c.expected);
        EXPECT_EQ(EntriesOf(to), c.entries);
        EXPECT_EQ(to.GetCurrentChara(), c.entries[1].first);
    }
    EXPECT_EQ(from.CopyFrom(from, ExclCopyWords::kSelection, ExclCopyCharas::kSelectable), S_OK);
    EXPECT_TRUE(WordsOf(from) == all) << "a copy onto itself keeps it";
    EXPECT_EQ(from.GetCount(), 3);
}

}  // namespace

}  // namespace talvenia::game
