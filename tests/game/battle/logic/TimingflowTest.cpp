// The battle model on units built in memory: targets, defences, damage,
// recovery, the turn limit and the exchange of sides.
#include "BattleFixture.h"

namespace talvenia::game::battle {

namespace {

class TimingflowTest : public BattleFixture {
protected:
    CTimingflow& Flow(slg::CSLGUnit* a, slg::CSLGUnit* b, std::uint8_t limit = kUnlimitedTurns) {
        SParamBattleX params;
        params.turnLimit = limit;
        flow_.Build(params, a, b);
        return flow_;
    }
    const SActionEntry* Find(std::uint8_t kind) const {
        for (int i = 0; i < flow_.EntryCount(); ++i)
            if (flow_.Entries()[i].kind == kind)
                return &flow_.Entries()[i];
        return nullptr;
    }
    CTimingflow flow_;
};

// A defended attack of material 30 and force 10 (40 in all, no blocks) on
// the defender, by the defence skill in force.
TEST_F(TimingflowTest, TheDefenceShapesTheHit) {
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
        slg::CSLGCharacter* target = Member(200, 300, {0, c.defence, 0});
        CTimingflow& flow = Flow(Unit({attacker}), Unit({target}, true));
        flow.RunAttack();
        const SActionEntry* defence = Find(kEntryDefence);
        ASSERT_NE(defence, nullptr);
        EXPECT_EQ(defence->position, 2);
        const SActionEntry* hit = Find(kEntryActivation);
        ASSERT_NE(hit, nullptr);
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
    CTimingflow& flow = Flow(Unit({healer}), Unit({Member(50, 50, {})}, true));
    flow.RunSupport();
    const SActionEntry* heal = Find(kEntryActivation);
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->targets[0].value, -75);
    EXPECT_EQ(flow.Offence().At(3)->Hp(), 175);

    // At full HP nobody is hurt: the support cannot act at all.
    slg::CSLGCharacter* whole = Member(250, 250, {0, 0, kHeal});
    CTimingflow& again = Flow(Unit({whole}), Unit({Member(50, 50, {})}, true));
    again.RunSupport();
    EXPECT_EQ(again.EntryCount(), 0);
}

TEST_F(TimingflowTest, TargetWordsFindTheirMembers) {
    slg::CSLGCharacter* a1 = Member(90, 100, {});
    slg::CSLGCharacter* a2 = Member(100, 100, {});
    slg::CSLGCharacter* a3 = Member(40, 100, {});
    slg::CSLGCharacter* single = Member(10, 100, {});
    CTimingflow& flow = Flow(Unit({a1, a2, a3}), Unit({single}, true));
    const SFlowSide& own = flow.Offence();
    const SFlowSide& other = flow.Defence();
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
        CFlowChar* out[kMaxTargets];
        const int n = SelectTargets(c.word, own, other, false, out);
        ASSERT_EQ(n, static_cast<int>(c.found.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[i]->Chara()->GetHp(), c.found[static_cast<std::size_t>(i)]->GetHp());
    }
    // Everyone at full HP: "仲間HP" finds nobody.
    CTimingflow& whole = Flow(Unit({Member(100, 100, {}), Member(100, 100, {})}),
                              Unit({Member(100, 100, {})}, true));
    CFlowChar* out[kMaxTargets];
    EXPECT_EQ(SelectTargets(0xC000, whole.Offence(), whole.Defence(), false, out), 0);
}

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
    flow.PrepareBattle();
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_FALSE(flow.TurnLimitReached());
        flow.RunStartTurn();
        flow.RunAttack();
        flow.RunAfter();
        flow.RunSupport();
        flow.RunAfter();
        flow.RunEndTurn();
        const bool last = turn == 3;
        ASSERT_EQ(flow.EntryCount() > 0 && flow.Entries()[flow.EntryCount() - 1].kind == kEntryEnd,
                  last);
        if (!last) {
            (void)flow.ExchangeSides();
            flow.NextTurnBookkeeping();
        }
    }
    EXPECT_TRUE(flow.TurnLimitReached());
    EXPECT_EQ(flow.Outcome(), kUndecided);
}

TEST_F(TimingflowTest, AttackDisabledKeepsTheSides) {
    CTimingflow& flow = Flow(Unit({Member(100, 100, {})}), Unit({Member(100, 100, {})}, true));
    SEffect disabled;
    disabled.flags = statusbit::kAttackDisabled;
    disabled.duration = 2;
    flow.Defence().At(1)->Status()->AddEffect(disabled);
    EXPECT_FALSE(flow.ExchangeSides());
    EXPECT_EQ(&flow.SideOf(true), &flow.Offence()) << "unit A attacks again";
    EXPECT_TRUE(flow.ExchangeSides()) << "its two turns have run out";
    EXPECT_EQ(&flow.SideOf(true), &flow.Defence());
    EXPECT_EQ(flow.Offence().At(1)->offence, 1);
}

TEST_F(TimingflowTest, KillsAndDamageAreCounted) {
    // 40 on 30 HP: 30 dealt, one defeated.
    slg::CSLGCharacter* attacker = Member(100, 100, {kAttack, 0, 0});
    slg::CSLGCharacter* target = Member(30, 100, {});
    CTimingflow& flow = Flow(Unit({attacker}), Unit({target}, true));
    flow.RunAttack();
    EXPECT_EQ(flow.Outcome(), kOutcomeA);
    EXPECT_EQ(flow.Entries()[flow.EntryCount() - 1].kind, kEntryEnd);
    flow.WriteBack(units_[0].get(), units_[1].get());
    EXPECT_EQ(attacker->MissionCounters().damageDealt, 30);
    EXPECT_EQ(attacker->MissionCounters().enemiesDefeated, 1);
    EXPECT_EQ(target->GetHp(), 0);
    EXPECT_EQ(target->MissionCounters().damageTaken, 30);
}

// The supporter's mana link (at positions 1 to 3 of its side) gives its 30
// mana to the first two targets, 15 each; three targets are reported.
TEST_F(TimingflowTest, AManaLinkSharesAmongTheFirstTwoTargets) {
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
        capture_.Clear();
        slg::CSLGCharacter* linker = Member(100, 100, {0, 0, kLink});
        linker->SetMana(30);
        CTimingflow& flow = Flow(
            Unit({Member(100, 100, {kIdle, 0, 0}), Member(c.secondHp, 100, {0, 0, 0}), linker}),
            Unit({Member(100, 100, {kIdle, 0, 0})}, true));
        const std::int32_t before = flow.Offence().At(1)->mana;
        flow.RunSupport();
        const SActionEntry* link = Find(kEntryActivation);
        ASSERT_NE(link, nullptr);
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

}  // namespace

}  // namespace talvenia::game::battle
