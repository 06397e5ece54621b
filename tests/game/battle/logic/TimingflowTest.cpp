// The battle model on units built in memory: targets, defences, damage,
// recovery, the turn limit and the exchange of sides.
#include "BattleFixture.h"
#include "game/battle/logic/ActionRules.h"
#include "game/battle/logic/VirtualBattle.h"

namespace talvenia::game::battle {

namespace {

// The tests share one model, flow_, which Flow() builds anew in place. A reference from an earlier
// Flow() call, or an entry pointer from Find(), therefore speaks of whatever was built or run
// last, not of the battle it was first taken from.
class TimingflowTest : public BattleFixture {
protected:
    // Builds flow_ from the two units, a as the first attacker and b as the first defender, and
    // hands back that same object. A test that needs other parameters, such as story units, has to
    // call Build itself.
    CTimingflow& Flow(slg::CSLGUnit* a, slg::CSLGUnit* b, std::uint8_t limit = kUnlimitedTurns) {
        SParamBattleX params;
        params.turnLimit = limit;
        flow_.Build(params, a, b);
        return flow_;
    }
    // Scans from the front, so with several entries of one kind the earliest is returned, and null
    // when there is none. The pointer leads into flow_'s own list, which starts afresh with the
    // next phase run; read it before that.
    const SActionEntry* Find(std::uint8_t kind) const {
        for (int i = 0; i < flow_.EntryCount(); ++i)
            if (flow_.Entries()[i].kind == kind)
                return &flow_.Entries()[i];
        return nullptr;
    }
    CTimingflow flow_;
};

// A wide attack (40 a target) on a side whose defender covers only itself:
// the defence's blocks, reverse and counter touch the covered target alone,
// the two beside it take the plain hit.
TEST_F(TimingflowTest, OnlyACoveredTargetMeetsTheDefence) {
    // Both cases expect 40 on the two outer targets. The guard leaves the covered one at 200 - (40
    // - 20) = 180 HP and costs the attacker 10; the wall takes 10 off the hit and leaves 170.
    const struct {
        const char* name;
        std::int32_t defence;
        std::int32_t coveredValue;
        std::int32_t reverse;
        std::int32_t counter;
    } cases[] = {
        {"reverse and counter", kGuard, 40, -20, 10},
        {"a material block", kWall, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slg::CSLGCharacter* attacker = Member(100, 100, {kWideAttack, 0, 0});
        CTimingflow& flow = Flow(
            Unit({attacker}),
            Unit({Member(200, 300, {}), Member(200, 300, {0, c.defence, 0}), Member(200, 300, {})},
                 true));
        flow.RunAttack();
        const SActionEntry* hit = Find(kEntryActivation);
        ASSERT_NE(hit, nullptr);
        // An assertion that stops the test, because the loop below reads three records by index.
        ASSERT_EQ(hit->targetCount, 3);
        for (int i = 0; i < 3; ++i) {
            const STargetRecord& r = hit->targets[i];
            SCOPED_TRACE(r.position);
            // Positions count from 1, and the defender is the unit's second member. Its defence
            // covers position 2 and neither neighbour.
            const bool covered = r.position == 2;
            EXPECT_EQ((r.flags & targetbit::kCovered) != 0, covered);
            EXPECT_EQ(r.value, covered ? c.coveredValue : 40);
            EXPECT_EQ(r.reverse, covered ? c.reverse : 0);
            EXPECT_EQ(r.counter, covered ? c.counter : 0);
            // The reverse is recorded as a negative number, so adding it to the value lowers the
            // loss: 40 + -20 = 20. An uncovered target loses the plain 40 and stands at 160.
            EXPECT_EQ(flow.Defence().At(r.position)->Hp(),
                      200 - (covered ? c.coveredValue + c.reverse : 40));
        }
        // Had all three targets countered, the attacker would stand at 70; with the one counter it
        // stands at 90, and behind the wall at 100.
        EXPECT_EQ(flow.Offence().At(1)->Hp(), 100 - c.counter) << "one counter, the covered one's";
    }
}

// A defended attack of material 30 and force 10 (40 in all, no blocks) on
// the defender, by the defence skill in force.
TEST_F(TimingflowTest, TheDefenceShapesTheHit) {
    // The first three columns choose the skills, the next four are what the hit's target record
    // must hold, and the last two are the HP left on both sides. The flags are compared as a
    // whole, so a bit too many fails as surely as one too few.
    struct Case {
        const char* name;
        std::int32_t attack;
        std::int32_t defence;
        std::int32_t flags;
        std::int32_t value;
        std::int32_t reverse;
        std::int32_t counter;
        std::int32_t targetHp;
        std::int32_t attackerHp;
    } cases[] = {
        // reverse 50: -(40 x 50 + 50) / 100 = -20 first; counter 25: 10.
        {"reverse and counter", kAttack, kGuard,
         targetbit::kCovered | targetbit::kValue | targetbit::kReversed, 40, -20, 10, 200 + 20 - 40,
         90},
        {"blocked by the colour", kWhiteAttack, kShield, targetbit::kCovered | targetbit::kBlocked,
         0, 0, 0, 200, 100},
        {"the same colour pierces", kPierce, kShield,
         targetbit::kCovered | targetbit::kPierced | targetbit::kValue | targetbit::kCleanHit, 40,
         0, 0, 160, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slg::CSLGCharacter* attacker = Member(100, 100, {c.attack, 0, 0});
        // At 200 of 300 HP the target has room above it, so the 20 given by the reverse counts in
        // full before the 40 is taken: 200 + 20 - 40 = 180.
        slg::CSLGCharacter* target = Member(200, 300, {0, c.defence, 0});
        CTimingflow& flow = Flow(Unit({attacker}), Unit({target}, true));
        flow.RunAttack();
        const SActionEntry* defence = Find(kEntryDefence);
        ASSERT_NE(defence, nullptr);
        // A lone character fills all three positions, yet its defence is recorded at position 2,
        // the defender's place.
        EXPECT_EQ(defence->position, 2);
        const SActionEntry* hit = Find(kEntryActivation);
        ASSERT_NE(hit, nullptr);
        // This stays 1 in the blocked and in the pierced case too: it tells that a defence met the
        // attack, not that the defence held. The target's flags tell how it went.
        EXPECT_EQ(hit->defended, 1);
        ASSERT_EQ(hit->targetCount, 1);
        EXPECT_EQ(hit->targets[0].flags, c.flags);
        EXPECT_EQ(hit->targets[0].value, c.value);
        EXPECT_EQ(hit->targets[0].reverse, c.reverse);
        EXPECT_EQ(hit->targets[0].counter, c.counter);
        EXPECT_EQ(flow.Defence().At(2)->Hp(), c.targetHp);
        EXPECT_EQ(flow.Offence().At(1)->Hp(), c.attackerHp);
    }
}

TEST_F(TimingflowTest, RecoveryHealsTheMostHurtAllyOnly) {
    // Recovery 30 on a maximum of 250: (250 x 30 + 50) / 100 = 75.
    slg::CSLGCharacter* healer = Member(100, 250, {0, 0, kHeal});
    // The healer is alone and stands in all three positions; its support acts from position 3,
    // where its HP is read below. Healing is recorded as a negative value, so -75 takes it from
    // 100 to 175.
    CTimingflow& flow = Flow(Unit({healer}), Unit({Member(50, 50, {})}, true));
    flow.RunSupport();
    const SActionEntry* heal = Find(kEntryActivation);
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->targets[0].value, -75);
    EXPECT_EQ(flow.Offence().At(3)->Hp(), 175);

    // At full HP nobody is hurt: the support cannot act at all.
    slg::CSLGCharacter* whole = Member(250, 250, {0, 0, kHeal});
    // This rebuilds the model that flow also refers to, so heal must not be read from here on.
    CTimingflow& again = Flow(Unit({whole}), Unit({Member(50, 50, {})}, true));
    again.RunSupport();
    // The list holds no chant either: without a target the support is dropped before it leaves any
    // entry.
    EXPECT_EQ(again.EntryCount(), 0);
}

TEST_F(TimingflowTest, TargetWordsFindTheirMembers) {
    // The four HP values all differ (90, 100, 40, 10), because the check below recognises a found
    // member by its HP. Two equal values would let a wrong choice pass.
    slg::CSLGCharacter* a1 = Member(90, 100, {});
    slg::CSLGCharacter* a2 = Member(100, 100, {});
    slg::CSLGCharacter* a3 = Member(40, 100, {});
    slg::CSLGCharacter* single = Member(10, 100, {});
    CTimingflow& flow = Flow(Unit({a1, a2, a3}), Unit({single}, true));
    const SFlowSide& own = flow.Offence();
    const SFlowSide& other = flow.Defence();
    // The order of found counts, since results are compared index by index. In the first case a3
    // wins with 40 of 100; the lone opponent's 10 of 100 is lower still but belongs to the other
    // side, which this word does not search.
    struct Case {
        std::uint32_t word;
        std::vector<slg::CSLGCharacter*> found;
    } cases[] = {
        {0xC000, {a3}},                   // the lowest HP ratio
        {0x4000, {a2}},                   // the defender first
        {0x2007, {a1, a2, a3}},           // every one
        {0x10007, {a1, a2, a3, single}},  // both sides, the single one once
        {0x1001, {single}},
        {0x8, {}},  // the fourth bit names no position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The caller supplies room for kMaxTargets pointers, and the returned count says how many
        // were filled. The entries after that count are not initialised here and must not be read.
        CFlowChar* out[kMaxTargets];
        const int n = SelectTargets(c.word, own, other, false, out);
        // A wrong count stops the test before the loop can read past the filled part of out or
        // past the end of found.
        ASSERT_EQ(n, static_cast<int>(c.found.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[i]->Chara()->GetHp(), c.found[static_cast<std::size_t>(i)]->GetHp());
    }
    // Everyone at full HP: "仲間HP" finds nobody.
    CTimingflow& whole = Flow(Unit({Member(100, 100, {}), Member(100, 100, {})}),
                              Unit({Member(100, 100, {})}, true));
    CFlowChar* out[kMaxTargets];
    // The lowest ratio is sought among hurt members, so a full side gives 0 rather than its first
    // member. The sides are taken from whole again because the build above replaced the earlier
    // battle.
    EXPECT_EQ(SelectTargets(0xC000, whole.Offence(), whole.Defence(), false, out), 0);
}

// Both calls take 100 from 30 HP. With the second argument true the result stops at 1 and the call
// returns true; with false it stops at 0 and the call returns false for a member that has fallen.
TEST_F(TimingflowTest, CounterDamageLeavesOneHp) {
    CTimingflow& flow = Flow(Unit({Member(30, 100, {})}), Unit({Member(30, 100, {})}, true));
    EXPECT_TRUE(flow.Offence().At(1)->ChangeHp(-100, true));
    EXPECT_EQ(flow.Offence().At(1)->Hp(), 1);
    EXPECT_FALSE(flow.Defence().At(1)->ChangeHp(-100, false));
    EXPECT_EQ(flow.Defence().At(1)->Hp(), 0);
}

TEST_F(TimingflowTest, TheTurnLimitEndsWithBothStanding) {
    CTimingflow& flow = Flow(Unit({Member(100, 100, {kIdle, 0, 0})}),
                             Unit({Member(100, 100, {kIdle, 0, 0})}, true), 3);
    // The preparation runs once, before the first turn. The loop then keeps the order of a full
    // turn: start, attack, after, support, after, end. The after phase comes twice, behind the
    // attack and behind the support.
    flow.PrepareBattle();
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        // Checked at the top of turns 1 to 3, so a limit of 3 lets the third turn be played in
        // full; the limit counts as reached once that turn has ended.
        ASSERT_FALSE(flow.TurnLimitReached());
        flow.RunStartTurn();
        flow.RunAttack();
        flow.RunAfter();
        flow.RunSupport();
        flow.RunAfter();
        flow.RunEndTurn();
        const bool last = turn == 3;
        // The list now holds what the end of the turn recorded. Its last entry must be the end of
        // the battle in turn 3 and must not be in turns 1 and 2; the count is tested first so that
        // an empty list is not read at index -1.
        ASSERT_EQ(flow.EntryCount() > 0 && flow.Entries()[flow.EntryCount() - 1].kind == kEntryEnd,
                  last);
        // Exchange and bookkeeping lead into a following turn, so they are left out after the last
        // one. The limit and the outcome are then read from the battle as it ended.
        if (!last) {
            (void)flow.ExchangeSides();
            flow.NextTurnBookkeeping();
        }
    }
    EXPECT_TRUE(flow.TurnLimitReached());
    // Running out of turns names no winner: both units still stand, and the outcome stays
    // undecided although the end entry was written.
    EXPECT_EQ(flow.Outcome(), kUndecided);
}

// Charging a side adds each standing member's charge to its mana once: a
// single side's one character, though it stands in all three positions,
// is one member with one mana and gains its first position's charge.
TEST_F(TimingflowTest, ASingleSideIsChargedOnce) {
    CTimingflow& flow =
        Flow(Unit({Member(100, 100, {})}),
             Unit({Member(100, 100, {}), Member(100, 100, {}), Member(100, 100, {})}, true));
    ASSERT_TRUE(flow.Offence().single);
    const std::int32_t charge = flow.Offence().At(1)->charge;
    // With a charge of 0 the sums for one charging and for three would be equal, and the test
    // would prove nothing.
    ASSERT_GT(charge, 0);
    flow.PrepareBattle();
    // All three positions must show the same mana, as they stand for one character. Charging by
    // position would give three times the charge here.
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(flow.Offence().At(p)->mana, charge) << p;
    EXPECT_EQ(flow.Defence().At(1)->mana, flow.Defence().At(1)->charge);
    // In a side of three the members are charged separately, and the one at position 2 gains 2 on
    // top of its own charge.
    EXPECT_EQ(flow.Defence().At(2)->mana, flow.Defence().At(2)->charge + 2) << "the defender's 2";
    EXPECT_EQ(flow.Defence().At(3)->mana, flow.Defence().At(3)->charge);
}

// The end of a turn sets every member of positions 1 to 3 back to idle, the
// defeated too: one revived later may act again.
TEST_F(TimingflowTest, TheTurnsEndSetsEveryMemberIdle) {
    CTimingflow& flow =
        Flow(Unit({Member(100, 100, {}), Member(0, 100, {})}), Unit({Member(100, 100, {})}, true));
    // The member enters the battle with 0 HP, so it is defeated from the build on and no attack is
    // needed to bring it down.
    CFlowChar* fallen = flow.Offence().At(2);
    ASSERT_TRUE(fallen->IsDefeated());
    // The states are set by hand, to two different values, so that the reset is tested without any
    // skill having to act first.
    fallen->state = ActionState::Discarded;
    flow.Offence().At(1)->state = ActionState::Activated;
    flow.RunEndTurn();
    EXPECT_EQ(flow.Offence().At(1)->state, ActionState::Idle);
    EXPECT_EQ(fallen->state, ActionState::Idle);
}

TEST_F(TimingflowTest, AttackDisabledKeepsTheSides) {
    CTimingflow& flow = Flow(Unit({Member(100, 100, {})}), Unit({Member(100, 100, {})}, true));
    SEffect disabled;
    disabled.flags = statusbit::kAttackDisabled;
    disabled.duration = 2;
    // The status goes on the defending side, the one that would attack after the exchange. That is
    // the side whose members decide whether an exchange takes place.
    flow.Defence().At(1)->Status()->AddEffect(disabled);
    // False means that the roles stay as they were. No phase runs between the two calls, so the
    // exchange itself has to count the effect down: with duration 2 the first call is refused and
    // the second succeeds.
    EXPECT_FALSE(flow.ExchangeSides());
    EXPECT_EQ(&flow.SideOf(true), &flow.Offence()) << "unit A attacks again";
    EXPECT_TRUE(flow.ExchangeSides()) << "its two turns have run out";
    EXPECT_EQ(&flow.SideOf(true), &flow.Defence());
    // The new attacker's members carry the role as well; a side exchanged without this mark would
    // still count as the defence.
    EXPECT_EQ(flow.Offence().At(1)->offence, 1);
}

TEST_F(TimingflowTest, KillsAndDamageAreCounted) {
    // 40 on 30 HP: 30 dealt, one defeated.
    slg::CSLGCharacter* attacker = Member(100, 100, {kAttack, 0, 0});
    slg::CSLGCharacter* target = Member(30, 100, {});
    CTimingflow& flow = Flow(Unit({attacker}), Unit({target}, true));
    flow.RunAttack();
    // The outcome is settled inside the attack phase, as soon as the defending side has nobody
    // standing. The end entry closes that phase's list without waiting for the turn's end.
    EXPECT_EQ(flow.Outcome(), kOutcomeA);
    EXPECT_EQ(flow.Entries()[flow.EntryCount() - 1].kind, kEntryEnd);
    // The battle runs on its own copy of HP and counters. The characters checked below receive the
    // results through this call.
    flow.WriteBack(units_[0].get(), units_[1].get());
    EXPECT_EQ(attacker->MissionCounters().damageDealt, 30);
    EXPECT_EQ(attacker->MissionCounters().enemiesDefeated, 1);
    EXPECT_EQ(target->GetHp(), 0);
    EXPECT_EQ(target->MissionCounters().damageTaken, 30);
}

// The supporter's mana link (at positions 1 to 3 of its side) gives its 30
// mana to the first two targets, 15 each; three targets are reported.
TEST_F(TimingflowTest, AManaLinkSharesAmongTheFirstTwoTargets) {
    // In the second case the defender is down, so the two targets are position 1 and the linker
    // itself. The record still shows 15 for each, while the linker ends with 0.
    const struct Case {
        const char* name;
        std::int32_t secondHp;
        int targets;
    } cases[] = {
        {"three targets: reported", 100, 3},
        {"the defender down: two targets", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case; the warning from the first would otherwise still be
        // found in the second, which must not report one.
        capture_.Clear();
        slg::CSLGCharacter* linker = Member(100, 100, {0, 0, kLink});
        // Mana is set on the character before Flow(), because the build takes it over into the
        // battle.
        linker->SetMana(30);
        CTimingflow& flow = Flow(
            Unit({Member(100, 100, {kIdle, 0, 0}), Member(c.secondHp, 100, {0, 0, 0}), linker}),
            Unit({Member(100, 100, {kIdle, 0, 0})}, true));
        const std::int32_t before = flow.Offence().At(1)->mana;
        flow.RunSupport();
        const SActionEntry* link = Find(kEntryActivation);
        ASSERT_NE(link, nullptr);
        // The count stays at the three targets found even though two receive mana. The third
        // record is left with a share of 0.
        EXPECT_EQ(link->targetCount, c.targets);
        EXPECT_EQ(link->targets[0].manaShare, 15);
        EXPECT_EQ(link->targets[1].manaShare, 15);
        EXPECT_EQ(link->targets[2].manaShare, 0);
        EXPECT_EQ(flow.Offence().At(1)->mana, before + 15);
        EXPECT_EQ(flow.Offence().At(3)->mana, 0) << "the linker gave all away";
        EXPECT_EQ(Logged("マナリンク:　ターゲットの人数が不適切です。人数を 3 から 2 にします。"),
                  c.targets == 3);
    }
}

// Gives the kinds in the order they were recorded, so one comparison covers a missing entry, an
// extra one and a wrong order.
std::vector<std::uint8_t> Kinds(const CTimingflow& flow) {
    std::vector<std::uint8_t> kinds;
    for (int i = 0; i < flow.EntryCount(); ++i)
        kinds.push_back(flow.Entries()[i].kind);
    return kinds;
}

// The supporter's recovery (level 1) on itself at 50 of 100 HP, and the
// other side's vanish interrupt of target level 5.
TEST_F(TimingflowTest, AVanishInterruptTakesTheSupportAway) {
    // Read the kinds as pairs: the heal chants, then the interrupt. A vanish that works is
    // activated and the heal discarded; against the warded heal the vanish is discarded and the
    // heal goes on, 50 + 30 = 80. In the last case the interrupt never chants, as the heal comes
    // from the other side.
    const struct Case {
        const char* name;
        std::int32_t heal;
        std::int32_t vanish;
        std::vector<std::uint8_t> kinds;
        ActionState state;
        std::int32_t hp;
    } cases[] = {
        {"vanished",
         kHeal,
         kVanish,
         {kEntryChant, kEntryChant, kEntryActivation, kEntryDiscarded},
         ActionState::Vanished,
         50},
        {"proof against vanish",
         kWardedHeal,
         kVanish,
         {kEntryChant, kEntryChant, kEntryDiscarded, kEntryActivation},
         ActionState::Activated,
         80},
        {"started by its own side only",
         kHeal,
         kVanishAlly,
         {kEntryChant, kEntryActivation},
         ActionState::Activated,
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTimingflow& flow = Flow(Unit({Member(50, 100, {0, 0, c.heal})}),
                                 Unit({Member(100, 100, {0, 0, c.vanish})}, true));
        flow.RunSupport();
        EXPECT_EQ(Kinds(flow), c.kinds);
        EXPECT_EQ(flow.Offence().At(3)->state, c.state);
        EXPECT_EQ(flow.Offence().At(3)->Hp(), c.hp);
        if (c.state == ActionState::Vanished) {
            // Entry 2 is the interrupt's activation, made by the defending side, hence offence 0.
            // Its self record points across to the skill that was struck: position 3 of the
            // offence.
            const SActionEntry& vanish = flow.Entries()[2];
            EXPECT_EQ(vanish.offence, 0);
            EXPECT_EQ(vanish.self.flags, targetbit::kVanished | targetbit::kOffence);
            EXPECT_EQ(vanish.self.position, 3);
        }
    }
}

// The set-up goes into position 4 once, waits one turn, then acts after the
// attack; the other side's "X" interrupt answers it with no target and
// cancels it.
TEST_F(TimingflowTest, ASetUpWaitsItsTurnAndAnXInterruptCancelsIt) {
    CTimingflow& flow = Flow(Unit({Member(100, 100, {0, 0, kSetUp})}),
                             Unit({Member(100, 100, {0, 0, kXCancel})}, true));
    flow.RunSupport();
    EXPECT_EQ(Kinds(flow), (std::vector<std::uint8_t>{kEntryChant, kEntryActivation}));
    // The set-up is a member of its own at position 4, apart from the supporter at position 3 that
    // put it there.
    CFlowChar* copy = flow.Offence().At(4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->timing, kTimingAfter);
    EXPECT_EQ(copy->waiting, 1);

    // Sets the supporter idle by hand, as the end of a turn would. Otherwise the empty list below
    // could simply mean that it had already acted this turn.
    flow.Offence().At(3)->state = ActionState::Idle;
    flow.RunSupport();
    EXPECT_EQ(flow.EntryCount(), 0) << "the slot is taken";
    flow.RunAfter();
    EXPECT_EQ(flow.EntryCount(), 0) << "the copy still waits";

    // The copy stays with its unit, so after the exchange it belongs to the defending side and
    // acts from there; that is why it is looked up through Defence() at the end.
    ASSERT_TRUE(flow.ExchangeSides());
    flow.RunAfter();
    // The copy chants, the interrupt chants, the interrupt is activated, and the copy is
    // discarded. No activation of the copy appears, so it deals no damage.
    EXPECT_EQ(Kinds(flow), (std::vector<std::uint8_t>{kEntryChant, kEntryChant, kEntryActivation,
                                                      kEntryDiscarded}));
    const SActionEntry& answer = flow.Entries()[2];
    EXPECT_EQ(answer.targetCount, 0);
    EXPECT_EQ(answer.setUpCancel, 8);
    EXPECT_EQ(flow.Entries()[3].position, 4);
    EXPECT_EQ(flow.Offence().At(1)->Hp(), 100) << "the set-up never hit";
    flow.RunEndTurn();
    // The cancelled copy is cleared away at the end of the turn, which leaves the slot empty.
    EXPECT_EQ(flow.Defence().At(4), nullptr) << "a cancelled set-up is removed";
}

// Attack 30 + force 10 on 100 in every value; the skill raises the actor's
// reason by 20 (force 12) and lowers the target's attack by 50, or puts
// blue +50 on everyone (damage x 1.5).
TEST_F(TimingflowTest, SkillEffectsTakeHoldBeforeOrAfterTheHit) {
    // The damage tells when an effect began: 30 + 12 = 42 if the raised reason already counted, 30
    // + 10 = 40 if not, and 40 x 1.5 = 60 with the blue field in force. The other columns tell
    // what is left after the action, so a change for this action alone shows 42 but values back at
    // 100.
    const struct Case {
        const char* name;
        std::int32_t skill;
        bool scripted;
        std::int32_t damage;
        std::int32_t actorReason;
        std::int32_t targetAttack;
        std::int32_t targetBlue;
    } cases[] = {
        {"before", kBuffBefore, false, 42, 120, 50, 0},
        {"after", kBuffAfter, false, 40, 120, 50, 0},
        {"this action only", kBuffNow, false, 42, 100, 100, 0},
        {"script-driven: none", kBuffBefore, true, 40, 100, 100, 0},
        {"field before", kFieldBefore, false, 60, 100, 100, 50},
        {"field after", kFieldAfter, false, 40, 100, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built here without Flow(), since the scripted case needs story units in the parameters.
        // Their mere presence turns the skill's effects off: the hit stays at 40 and no value
        // moves.
        SParamBattleX params;
        if (c.scripted)
            params.storyUnits = std::make_shared<CLumoVirtualBattle>();
        flow_.Build(params, Unit({Member(100, 100, {c.skill, 0, 0})}),
                    Unit({Member(200, 200, {})}, true));
        flow_.RunAttack();
        const SActionEntry* hit = Find(kEntryActivation);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->targets[0].value, c.damage);
        EXPECT_EQ(flow_.Offence().At(1)->Status()->values[2], c.actorReason);
        EXPECT_EQ(flow_.Defence().At(1)->Status()->values[0], c.targetAttack);
        EXPECT_EQ(flow_.Defence().At(1)->Status()->attributes[1], c.targetBlue);
        // The field covers both sides, so the attacker must show the same blue value as the
        // target.
        EXPECT_EQ(flow_.Offence().At(1)->Status()->attributes[1], c.targetBlue);
    }
}

TEST_F(TimingflowTest, AnAttackDisablingSkillKeepsTheSidesForATurn) {
    // Here the status comes from a skill that hits, not from the test's hand. It falls on the side
    // due to attack next, so one exchange is refused and the following one goes through.
    CTimingflow& flow =
        Flow(Unit({Member(100, 100, {kDisable, 0, 0})}), Unit({Member(200, 200, {})}, true));
    flow.RunAttack();
    EXPECT_TRUE(flow.Defence().At(1)->HasStatus(statusbit::kAttackDisabled));
    EXPECT_FALSE(flow.ExchangeSides());
    EXPECT_TRUE(flow.ExchangeSides());
}

// A single side's leader stands in all three positions: a mana link to it
// gives both shares to its one character and marks the record.
TEST_F(TimingflowTest, AManaLinkToALeaderStaysWithItsOneCharacter) {
    for (const bool leader : {false, true}) {
        SCOPED_TRACE(leader);
        slg::CSLGCharacter* linker = Member(100, 100, {0, 0, kLinkOther});
        // An odd amount on purpose: two equal whole shares would come to 30, so the rise of 31
        // below also shows that no point is lost in sharing.
        linker->SetMana(31);
        slg::CSLGCharacter* single = Member(100, 100, {});
        if (leader)
            single->SetFlagsA(kCharaLeader);
        CTimingflow& flow = Flow(Unit({linker}), Unit({single}, true));
        const std::int32_t before = flow.Defence().At(3)->mana;
        flow.RunSupport();
        const SActionEntry* link = Find(kEntryActivation);
        ASSERT_NE(link, nullptr);
        // For a leader the 1 is a mark and no amount of mana; the amount has to be read from the
        // member, which gains 31 in both cases. Without the leader's flag the record holds the 31
        // itself.
        EXPECT_EQ(link->targets[0].manaShare, leader ? 1 : 31);
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(flow.Defence().At(p)->mana, before + 31);
        EXPECT_EQ(flow.Offence().At(1)->mana, 0);
    }
}

// A copy of the model that replays each recorded activation ends where the
// battle did.
TEST_F(TimingflowTest, ReplayingTheActivationsReachesTheBattlesState) {
    slg::CSLGUnit* a = Unit({Member(100, 100, {kBuffBefore, 0, 0})});
    slg::CSLGUnit* b = Unit({Member(200, 300, {0, kGuard, 0})}, true);
    CTimingflow& flow = Flow(a, b);
    CTimingflow copy;
    // The copy is built before the attack runs, so both models start from the same HP and values.
    copy.Build(SParamBattleX(), a, b);
    flow.RunAttack();
    int played = 0;
    for (int i = 0; i < flow.EntryCount(); ++i) {
        const SActionEntry& e = flow.Entries()[i];
        // Chants and the defence's own entry change nothing that has to be replayed. The
        // activation's records already carry value, reverse and counter.
        if (e.kind != kEntryActivation)
            continue;
        // The entry names its actor by role and position. This finds the right member because
        // neither model has exchanged its sides.
        SFlowSide& own = e.offence != 0 ? copy.Offence() : copy.Defence();
        // The defence's skill is not taken from the entry, so it is looked up at position 2 of the
        // copy; an undefended hit passes null.
        const CSkillInfo* defence = e.defended != 0 ? copy.Defence().At(2)->Skill() : nullptr;
        ReplayActivation(e, own.At(e.position), defence, copy.Offence(), copy.Defence(), false);
        ++played;
    }
    EXPECT_EQ(played, 1);
    for (bool offence : {true, false}) {
        SFlowSide& real = offence ? flow.Offence() : flow.Defence();
        SFlowSide& replayed = offence ? copy.Offence() : copy.Defence();
        SCOPED_TRACE(offence);
        EXPECT_EQ(replayed.At(1)->Hp(), real.At(1)->Hp());
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(replayed.At(1)->Status()->values[v], real.At(1)->Status()->values[v]);
    }
    // Shows that the battle did change the attacker, so the equal HP above is not merely two
    // models left untouched.
    EXPECT_NE(flow.Offence().At(1)->Hp(), 100) << "the counter hit the attacker";
}

TEST(BattleRecordOperationsTest, CountersAndUsesKeepTheirRules) {
    // 120 applied on 50 HP: 50 dealt and one defeated; all blocked: nothing.
    CCharaInfo attacker;
    CCharaInfo target;
    target.SetHp(0);
    // The counters go by HP lost and not by force applied: 120 on 50 HP counts as 50 for both
    // sides. The target's HP already stands at 0 when this is called, as after the hit.
    ApplyHitCounters(attacker, target, 100, 20, 0, 0, 120, 50);
    EXPECT_EQ(attacker.MissionCounters().damageDealt, 50);
    EXPECT_EQ(attacker.MissionCounters().enemiesDefeated, 1);
    EXPECT_EQ(target.MissionCounters().damageTaken, 50);
    CCharaInfo guarded;
    guarded.SetHp(80);
    // Parts of 30 and 10 meet blocks of 40 and 10, and 0 is applied. Even the blocked counter
    // stays at 0, and the attacker keeps its 50 from the hit before.
    ApplyHitCounters(attacker, guarded, 30, 10, 40, 10, 0, 80);
    EXPECT_EQ(guarded.MissionCounters().damageBlocked, 0);
    EXPECT_EQ(guarded.MissionCounters().damageTaken, 0);
    EXPECT_EQ(attacker.MissionCounters().damageDealt, 50);

    CSkillRef ref;
    // AddUses holds the number between 0 and 99: 5 + 200 stops at 99, and 99 - 150 stops at 0.
    // UseOnce has no such floor and goes from 0 to -1.
    ref.SetUses(5);
    ref.AddUses(200);
    EXPECT_EQ(ref.GetUses(), 99);
    ref.AddUses(-150);
    EXPECT_EQ(ref.GetUses(), 0);
    ref.UseOnce();
    EXPECT_EQ(ref.GetUses(), -1);
}

}  // namespace

}  // namespace talvenia::game::battle
