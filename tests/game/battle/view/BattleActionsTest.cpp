// The pure half of the battle's presentation: storing a turn, choosing
// compositions, spreading damage, the fade gauge and the fallback names.
#include "game/battle/view/BattleActions.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/view/AnimeGauge.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

// Position 1 without targets is an entry the store accepts, so a case spells out just the fields
// it is about. Fields not set here keep the defaults of SActionEntry.
SActionEntry Entry(std::uint8_t kind, std::uint8_t position = 1, std::uint8_t targets = 0) {
    SActionEntry e;
    e.kind = kind;
    e.position = position;
    e.targetCount = targets;
    return e;
}

struct Stored {
    std::int32_t kind;
    std::int32_t nesting;
};

// EXPECT rather than ASSERT: GoogleTest's ASSERT macros return without a value, which does not
// compile in a function that returns one. Should the store refuse, n keeps its -7, the copying
// loop runs zero times and the caller fails on the size of an empty vector.
std::vector<Stored> Store(const std::vector<SActionEntry>& entries, std::int32_t mode = 1) {
    SBattleAnimeAction actions[kMaxActions];
    std::int32_t n = -7;
    EXPECT_EQ(StoreBattleActions(entries.data(), static_cast<std::int32_t>(entries.size()), mode,
                                 actions, &n),
              S_OK);
    std::vector<Stored> out;
    for (std::int32_t i = 0; i < n; ++i)
        out.push_back({actions[i].entry.kind, actions[i].nesting});
    return out;
}

}  // namespace

TEST(BattleActions, ChantsNestAndAChantFollowedByItsActivationIsShownOnce) {
    struct Case {
        std::vector<SActionEntry> entries;
        std::vector<Stored> expected;
    };
    // A chant directly before its activation merges into it at the same depth. For 2, 2, 3, 3 the
    // first chant stays at depth 0, the second merges with the first 3 at depth 1, and the last 3
    // activates the outer chant, back at depth 0. In the third case kind 0 closes the list, so the
    // 3 at position 2 behind it is not stored.
    const std::vector<Case> cases = {
        {{Entry(2), Entry(3)}, {{3, 0}}},
        {{Entry(2), Entry(2), Entry(3), Entry(3)}, {{2, 0}, {3, 1}, {3, 0}}},
        // Defences, the end and defender entries are never shown.
        {{Entry(4), Entry(3), Entry(0, 0), Entry(3, 2)}, {{3, 0}}},
        {{Entry(1), Entry(3)}, {{1, 0}, {3, 0}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<Stored> got = Store(cases[i].entries);
        // Fatal on a wrong size, because the loop below indexes both vectors with got's count.
        ASSERT_EQ(got.size(), cases[i].expected.size()) << "case " << i;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].kind, cases[i].expected[k].kind) << "case " << i << " action " << k;
            EXPECT_EQ(got[k].nesting, cases[i].expected[k].nesting)
                << "case " << i << " action " << k;
        }
    }
}

TEST(BattleActions, TimingLampIsTheModeUnlessNestedOrSetUp) {
    SBattleAnimeAction actions[kMaxActions];
    std::int32_t n = 0;
    // Merging leaves three actions: the outer chant, the nested activation, and the outer
    // activation at position 4, which is the set-up place. Mode 7 therefore reaches the first
    // alone; depth 1 replaces it with 4 and the set-up place with 9.
    const SActionEntry entries[] = {Entry(2), Entry(2), Entry(3), Entry(3, 4)};
    ASSERT_EQ(StoreBattleActions(entries, 4, 7, actions, &n), S_OK);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(actions[0].timing, 7);
    EXPECT_EQ(actions[1].timing, 4) << "nested";
    EXPECT_EQ(actions[2].timing, 9) << "the set-up place";
}

TEST(BattleActions, RefusedListsStoreNothing) {
    SBattleAnimeAction actions[kMaxActions];
    // A marker no stored entry here would carry. Together with n at -7 it shows that a refusal
    // happens before anything is written, so a caller can keep its previous turn.
    actions[0].entry.kind = 9;
    std::vector<SActionEntry> fourteen(14, Entry(3));
    struct Case {
        const char* what;
        std::vector<SActionEntry> entries;
        std::int32_t mode;
    };
    // Each case lies one step outside a limit: 14 entries against 13, nine targets against eight,
    // positions 0 and 5 around 1 to 4, and mode 10 above 9. Ten modes match the ten timing lamp
    // images, 0 to 9, which the mode can end up selecting.
    const std::vector<Case> cases = {
        {"more than thirteen", fourteen, 1}, {"nine targets", {Entry(3, 1, 9)}, 1},
        {"position 0", {Entry(3, 0)}, 1},    {"position 5", {Entry(2, 5)}, 1},
        {"mode 10", {Entry(3)}, 10},
    };
    for (const Case& c : cases) {
        std::int32_t n = -7;
        EXPECT_EQ(StoreBattleActions(c.entries.data(), static_cast<std::int32_t>(c.entries.size()),
                                     c.mode, actions, &n),
                  E_INVALIDARG)
            << c.what;
        EXPECT_EQ(n, -7) << c.what;
        EXPECT_EQ(actions[0].entry.kind, 9) << c.what;
    }
    std::int32_t n = -7;
    EXPECT_EQ(StoreBattleActions(nullptr, 1, 0, actions, &n), E_INVALIDARG);
    // A null list is refused when it claims entries. With a count of 0 it is a valid empty turn,
    // and n is then written as 0 instead of being left alone.
    EXPECT_EQ(StoreBattleActions(nullptr, 0, 0, actions, &n), S_OK) << "nothing to play";
    EXPECT_EQ(n, 0);
    // Eight targets and a vanished actor fit.
    EXPECT_EQ(sizeof(actions[0].targets) / sizeof(actions[0].targets[0]), 9u);
}

TEST(BattleActions, CompositionsFollowSkillPositionAndColour) {
    SCompositionChoice support;
    support.kind = 2;
    support.actionRole = 2;
    support.role = 2;
    // Variants are copied after their base is filled in, so each differs from it in the one field
    // set next; a field added to the base further down would not reach them.
    SCompositionChoice wide = support;
    wide.wide = true;
    SCompositionChoice setUp;
    setUp.setUp = true;
    setUp.attribute = 3;
    SCompositionChoice attack;
    attack.kind = 1;
    attack.role = 2;
    SCompositionChoice noColour = setUp;
    noColour.attribute = 6;
    SCompositionChoice zeroColour = setUp;
    zeroColour.attribute = 0;
    struct Case {
        const char* what;
        SCompositionChoice choice;
        int eso;
        const char* current;
        const char* expected;  // null: kept
    };
    // The eso index matters as much as the skill: the same support choice gets its role's
    // composition in eso 3 but the position's 04_前 in eso 1. An attack on role 2 likewise yields
    // 04_前 in eso 0, while in eso 2 it leaves both the opening and the output composition as they
    // are. Colours 0 and 6 lie outside the usable range and also keep the current one.
    const Case cases[] = {
        {"supporter to a supporter", support, 3, "x", text::Cp932("11_サポーター_前")},
        {"supporter to a whole side", wide, 3, "x", text::Cp932("12_サポーター_出力")},
        {"set-up in red", setUp, 2, "x", text::Cp932("03_中_赤")},
        {"attack on a supporter", attack, 0, "x", text::Cp932("04_前")},
        {"attack keeps its opening", attack, 2, text::Cp932("01_始"), nullptr},
        {"attack keeps its output", attack, 2, text::Cp932("出力"), nullptr},
        {"the actor's own eso", support, 1, "x", text::Cp932("04_前")},
        {"a colour above five", noColour, 2, "x", nullptr},
        {"a colour of zero", zeroColour, 2, "x", nullptr},
    };
    for (const Case& c : cases) {
        CompositionWarning warning = CompositionWarning::None;
        const std::optional<std::string> got =
            SelectCompositionName(c.choice, c.eso, c.current, &warning);
        if (c.expected == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.what;
        } else {
            // Fatal, since dereferencing an empty optional on the next line would be undefined
            // behaviour.
            ASSERT_TRUE(got.has_value()) << c.what;
            EXPECT_EQ(*got, c.expected) << c.what;
        }
    }
    CompositionWarning warning = CompositionWarning::None;
    (void)SelectCompositionName(attack, 2, text::Cp932("出力"), &warning);
    // Keeping the output composition gives no name but is still reported through the out
    // parameter, so an empty answer alone does not tell a caller that all was in order.
    EXPECT_EQ(warning, CompositionWarning::OutputNotWide);
    // Role 4 has no section of its own. The choice does not fail: it takes the section of position
    // 0 and leaves the Role warning beside the usable name.
    SCompositionChoice farRole = attack;
    farRole.role = 4;
    EXPECT_EQ(SelectCompositionName(farRole, 0, "x", &warning), std::string(PositionSection(0)));
    EXPECT_EQ(warning, CompositionWarning::Role);
}

TEST(BattleActions, DamageSpreadsOverTheHitsWithTheRemainderLast) {
    struct Case {
        std::int32_t total, hits;
        std::vector<std::int32_t> expected;
    };
    // Integer division truncates toward zero and the last hit takes what is left: 10 over 3 is 3,
    // 3 and 10 - 6 = 4; -7 over 2 is -3 and -7 + 3 = -4. The sum stays exact for healing as well
    // as damage.
    const Case cases[] = {{10, 3, {3, 3, 4}}, {-7, 2, {-3, -4}}, {5, 1, {5}}};
    for (const Case& c : cases) {
        std::int32_t perHit[kMaxHits] = {};
        SplitDamage(c.total, c.hits, perHit);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(perHit[i], c.expected[i]) << c.total << " over " << c.hits << " hit " << i;
    }
    std::int32_t perHit[kMaxHits] = {};
    // The hit count is capped at the array's 64 before dividing: 1000 / 64 is 15, and the last hit
    // gets 1000 - 63 * 15 = 55. Dividing by the full hundred would give 10 a hit and run past the
    // array.
    SplitDamage(1000, 100, perHit);
    std::int32_t sum = 0;
    for (std::int32_t v : perHit)
        sum += v;
    EXPECT_EQ(sum, 1000) << "a hundred hits split over 64";
    EXPECT_EQ(perHit[0], 15);
    std::int32_t none[kMaxHits] = {};
    // Zero hits must return before the division; the zeroed array shows that nothing was written.
    SplitDamage(10, 0, none);
    EXPECT_EQ(none[0], 0) << "no hits: nothing split";
}

TEST(BattleActions, ReactionsFollowTheKindOfHitAndTheTargetsSide) {
    struct Mode {
        const char* what;
        bool chant, setUp, defended;
        std::int32_t skillType;
        std::uint32_t skillFlags;
        std::int32_t targetFlags;  // of the one target; -1 for none
        std::int32_t mode;
    };
    // Order of precedence: a chant or set-up gives 0 although its target flags would count as a
    // hit. A defence gives 2 for skill type 1 but not for type 3, which falls through to the plain
    // hit, 4. Type 3 becomes a recovery, 3, through either of the two skill flags.
    const Mode modes[] = {
        {"a chant", true, false, false, 1, 0, 4, 0},
        {"a set-up", false, true, false, 1, 0, 4, 0},
        {"a defended attack", false, false, true, 1, 0, 4, 2},
        {"a defended support skill is a plain hit", false, false, true, 3, 0, 4, 4},
        {"a recovery", false, false, false, 3, 0x4, 4, 3},
        {"a revival", false, false, false, 3, 0x80000, 4, 3},
        {"a clean hit", false, false, false, 1, 0, targetbit::kCleanHit, 1},
        {"a vanish", false, false, false, 1, 0, targetbit::kVanished, 1},
        {"a plain hit", false, false, false, 1, 0, targetbit::kValue, 4},
        {"no target", false, false, false, 1, 0, -1, 0},
    };
    for (const Mode& m : modes) {
        // With -1 the entry has a target count of 0, so the mode has to come out as 0 without a
        // target's flags being consulted.
        SActionEntry e = Entry(kEntryActivation, 1, m.targetFlags >= 0 ? 1 : 0);
        e.defended = m.defended ? 1 : 0;
        if (m.targetFlags >= 0)
            e.targets[0].flags = m.targetFlags;
        EXPECT_EQ(ReactionMode(e, m.chant, m.setUp, m.skillType, m.skillFlags), m.mode) << m.what;
    }
    struct Target {
        std::int32_t mode, flags;
        bool actorSide, setUpPlace;
        EReaction reaction;
    };
    // Mode 2 is decided target by target: a covered one defends, an uncovered one takes damage
    // like modes 1 and 4. Being on the actor's side or in the set-up place silences even a plain
    // hit.
    const Target targets[] = {
        {4, 0, false, false, kReactDamage},
        {1, 0, false, false, kReactDamage},
        {2, targetbit::kCovered, false, false, kReactDefence},
        {2, 0, false, false, kReactDamage},  // the defender did not cover it
        {3, 0, false, false, kReactNone},
        {0, 0, false, false, kReactNone},
        {4, 0, true, false, kReactNone},
        {4, 0, false, true, kReactNone},
    };
    for (const Target& t : targets)
        EXPECT_EQ(TargetReaction(t.mode, t.flags, t.actorSide, t.setUpPlace), t.reaction)
            << t.mode << " " << t.flags << " " << t.actorSide << t.setUpPlace;
}

TEST(BattleActions, ShownHitPointsStayWithinZeroAndTheMaximum) {
    EXPECT_EQ(LowerHitPoints(10, 30, 100), 0);
    EXPECT_EQ(LowerHitPoints(90, -30, 100), 100);
    EXPECT_EQ(LowerHitPoints(50, 20, 100), 30);
    // Subtracting the smallest 32-bit integer from 5 gives 2147483653, which no longer fits 32
    // bits, so the difference has to be formed in a wider type before it is clamped to 100.
    EXPECT_EQ(LowerHitPoints(5, -2147483647 - 1, 100), 100) << "no overflow";
}

TEST(AnimeGauge, MovesAtItsSpeedAndRefusesMagnitudesFromTwoToThe21) {
    SAnimeGauge g;
    ASSERT_EQ(g.SetSpeed(510), S_OK);
    ASSERT_EQ(g.SetValue(0), S_OK);
    ASSERT_EQ(g.SetTarget(255), S_OK);
    // Speed is in units per second and steps are in milliseconds: 510 * 0.25 = 127.5, read back as
    // 127. The next step of 1000 would add 510 and is cut off at 255.
    g.Step(250);
    EXPECT_EQ(g.Value(), 127);
    EXPECT_FALSE(g.IsAtRest());
    g.Step(1000);
    EXPECT_EQ(g.Value(), 255) << "never past the target";
    EXPECT_TRUE(g.IsAtRest());
    ASSERT_EQ(g.SetTarget(-10), S_OK);
    g.Step(1000);
    EXPECT_EQ(g.Value(), -10);
    // 1 << 21 is the first magnitude refused, for target, value and speed alike and in the
    // negative direction too. Speed also refuses 0, with which the gauge could not reach a target.
    EXPECT_EQ(g.SetTarget(1 << 21), E_INVALIDARG);
    EXPECT_EQ(g.SetValue(-(1 << 21)), E_INVALIDARG);
    EXPECT_EQ(g.SetSpeed(0), E_INVALIDARG);
    EXPECT_EQ(g.SetSpeed(1 << 21), E_INVALIDARG);
    EXPECT_EQ(g.Target(), -10) << "refusals change nothing";
}

TEST(BattleActions, ControlFileNamesAndTheirOneFallback) {
    std::string path;
    ASSERT_EQ(ControlFileName("", "001", text::Cp932("待機"), &path), S_OK);
    EXPECT_EQ(path, std::string("Info020\\001_") + text::Cp932("待機") + ".CD");
    EXPECT_EQ(ControlFileName("", nullptr, "x", &path), E_INVALIDARG);
    EXPECT_EQ(AnimationPrefix(7), "007");
    EXPECT_EQ(AnimationPrefix(123), "123");
    EXPECT_EQ(AnimationPrefix(0), "001") << "a character without animations plays the first's";
    // The file name after the last backslash is swapped for the fallback's and the folder is kept.
    // Without a folder, or when the path already names the fallback, the answer is empty, which
    // stops a caller from retrying the same file over and over.
    EXPECT_EQ(FallbackControlFile("Info020\\001_x.CD"),
              std::string("Info020\\") + FallbackControlFileName());
    EXPECT_FALSE(FallbackControlFile("001_x.CD").has_value()) << "no folder";
    EXPECT_FALSE(
        FallbackControlFile(std::string("Info020\\") + FallbackControlFileName()).has_value())
        << "the fallback itself";
    // A trail byte of 0x5C is no folder separator.
    const std::string name = std::string("Info020\\") + text::Cp932("ソ") + "x.CD";
    // In code page 932 ソ is the two bytes 0x83 0x5C, and 0x5C alone is a backslash. A search by
    // single bytes would take the folder to end inside the character and put the fallback's name
    // behind half of the old one.
    EXPECT_EQ(FallbackControlFile(name), std::string("Info020\\") + FallbackControlFileName());
}

}  // namespace talvenia::game::battle
