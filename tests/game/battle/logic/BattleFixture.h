#pragma once
// Two units built in memory for the battle model: members with their god
// beast's skills from one skill set written for the test, the game tables
// emptied before and after.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/GameTableWriter.h"
#include "fixtures/ReportCapture.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/TempDir.h"
#include "fixtures/VoskWriter.h"
#include "game/battle/logic/Timingflow.h"
#include "game/data/GameTables.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/archive/ArchiveMember.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

inline void ResetBattleTables() {
    ReleaseGameTables();
    lib::ResetArchiveState();
    lib::SetHdDataFolder("");
}

// Skill ids of the test's set.
enum TestSkill : std::int32_t {
    kAttack = 1,        // material 30, force 10, at the other side's defender
    kGuard = 2,         // defence: reverse 50, counter 25, no blocks
    kHeal = 3,          // support: recovery 30 on the most hurt ally
    kShield = 4,        // defence: protects white, blocks nothing
    kWhiteAttack = 5,   // as kAttack, white (the shield's colour)
    kPierce = 6,        // as kWhiteAttack, carrying the white protection too
    kWeak = 7,          // attack of material 10 at the other side's defender
    kIdle = 8,          // attack with no power: nothing to show
    kLink = 9,          // support: mana link to the own side's three positions
    kVanish = 10,       // interrupt: vanishes an opponent's action of level 5 at most
    kVanishAlly = 11,   // as kVanish, started by its own side only
    kWardedHeal = 12,   // as kHeal, proof against vanish
    kSetUp = 13,        // support set-up: its copy hits after the attack, one turn later
    kXCancel = 14,      // interrupt "X": cancels the opponent's set-up
    kBuffBefore = 15,   // as kAttack; reason +20 on the actor, attack -50 on the
                        // target, both before the hit
    kBuffAfter = 16,    // the same after the hit
    kBuffNow = 17,      // the same for this action only
    kFieldBefore = 18,  // as kAttack; blue +50 on everyone before the hit
    kFieldAfter = 19,   // the same after the hit
    kDisable = 20,      // as kAttack; the target's side may not attack next turn
    kLinkOther = 21,    // support: mana link to the other side's attacker
    kChargeUp = 22,     // as kAttack; the actor charges 3 more a turn, from after the hit
    kManaGift = 23,     // as kAttack; the target gains 5 battle mana before the hit
    kWideAttack = 24,   // as kAttack, at the other side's three positions
    kWall = 25,         // defence: material 10 (blocks 10 of a plain defence of 100)
};

class BattleFixture : public ::testing::Test {
protected:
    // The battle links its units into the model's drawing order; they are
    // the fixture's and go before the model does.
    ~BattleFixture() override { slg::SLGUnitCtrl().ClearAll(); }

    void SetUp() override {
        std::vector<fixtures::Bytes> skills;
        for (const fixtures::SkillRow& row : Skills())
            skills.push_back(fixtures::SkillRecord(row));
        fixtures::GodBeastRow beast;
        fixtures::WriteFileBytes(
            dir_.File(kInfoArchive),
            fixtures::BuildVoskArchive(
                {{"GodBeast.bin", fixtures::GameTable({fixtures::GodBeastRecord(beast)})},
                 {"Sorvane.bin", fixtures::GameTable({fixtures::SorvaneRecord(1, "Frost")})}})
                .bytes);
        fixtures::WriteFileBytes(
            dir_.File(kSkillArchive),
            fixtures::BuildVoskArchive({{"set0", fixtures::GameTable(skills)}}).bytes);
        lib::ResetArchiveState();
        lib::SetHdDataFolder((dir_.path().string() + "/").c_str());
        ASSERT_EQ(SkillSet(0).LoadTableFromArchive("set0", 0), S_OK);
    }

    static fixtures::SkillRow Row(std::int32_t id, std::int32_t type, std::int32_t timing,
                                  std::int32_t target) {
        fixtures::SkillRow row;
        row.globalId = 100 + id;
        row.localId = id;
        row.name = "skill " + std::to_string(id);
        row.type = type;
        row.timing = timing;
        row.opponent.target = target;
        row.maxUses = 9;
        row.cost = 0;
        row.attribute = 2;
        return row;
    }
    static std::vector<fixtures::SkillRow> Skills() {
        fixtures::SkillRow attack = Row(kAttack, 1, kTimingAttack, 0x1002);
        attack.material = 30;
        attack.force = 10;
        fixtures::SkillRow guard = Row(kGuard, 2, kTimingDefence, 0x2);
        guard.reverseRate = 50;
        guard.counterRate = 25;
        fixtures::SkillRow heal = Row(kHeal, 3, kTimingSupport, 0xC000);
        heal.flags = kSkillHealing;
        heal.force = 30;
        fixtures::SkillRow shield = Row(kShield, 2, kTimingDefence, 0x2);
        shield.flags = 0x40;
        fixtures::SkillRow white = attack;
        white.localId = kWhiteAttack;
        white.attribute = 1;
        fixtures::SkillRow pierce = white;
        pierce.localId = kPierce;
        pierce.flags = 0x40;
        fixtures::SkillRow weak = Row(kWeak, 1, kTimingAttack, 0x1002);
        weak.material = 10;
        fixtures::SkillRow idle = Row(kIdle, 1, kTimingAttack, 0x1002);
        fixtures::SkillRow link = Row(kLink, 3, kTimingSupport, 0x2007);
        link.flags = 0x1000;
        fixtures::SkillRow vanish = Row(kVanish, 3, kTimingInterrupt, 0x1004);
        vanish.flags = 0x10;
        vanish.targetLevel = 5;
        fixtures::SkillRow vanishAlly = vanish;
        vanishAlly.localId = kVanishAlly;
        vanishAlly.boot1 = 1;
        fixtures::SkillRow warded = heal;
        warded.localId = kWardedHeal;
        warded.flags = kSkillHealing | 0x8;
        fixtures::SkillRow setUp = Row(kSetUp, 3, kTimingSupport, 0x1002);
        setUp.flags = kSkillSetUp;
        setUp.material = 20;
        setUp.boot3 = kTimingAfter;
        setUp.boot4 = 1;
        fixtures::SkillRow xCancel = Row(kXCancel, 3, kTimingInterrupt, 0x40001004);
        xCancel.flags = 0x100000;
        xCancel.boot2 = 7;
        auto buff = [&](std::int32_t id, std::int32_t duration) {
            fixtures::SkillRow row = attack;
            row.localId = id;
            row.ally.modifiers[2] = 20;
            row.ally.duration = duration;
            row.opponent.modifiers[0] = -50;
            row.opponent.duration = duration;
            return row;
        };
        auto field = [&](std::int32_t id, std::int32_t duration) {
            fixtures::SkillRow row = attack;
            row.localId = id;
            row.fieldAttributes[1] = 50;
            row.opponent.duration = duration;
            return row;
        };
        fixtures::SkillRow disable = attack;
        disable.localId = kDisable;
        disable.flags = 0x1000000;
        disable.opponent.duration = 2;
        fixtures::SkillRow linkOther = Row(kLinkOther, 3, kTimingSupport, 0x1001);
        linkOther.flags = 0x1000;
        fixtures::SkillRow chargeUp = attack;
        chargeUp.localId = kChargeUp;
        chargeUp.ally.chargeMana = 3;
        chargeUp.ally.duration = 1;
        fixtures::SkillRow manaGift = attack;
        manaGift.localId = kManaGift;
        manaGift.opponent.battleMana = 5;
        manaGift.opponent.duration = -1;
        fixtures::SkillRow wide = attack;
        wide.localId = kWideAttack;
        wide.opponent.target = 0x3007;
        wide.animation = text::Utf8ToCp932("全体");  // the test art's whole-side act
        fixtures::SkillRow wall = Row(kWall, 2, kTimingDefence, 0x2);
        wall.material = 10;
        return {attack,
                guard,
                heal,
                shield,
                white,
                pierce,
                weak,
                idle,
                link,
                vanish,
                vanishAlly,
                warded,
                setUp,
                xCancel,
                buff(kBuffBefore, -1),
                buff(kBuffAfter, 1),
                buff(kBuffNow, 0),
                field(kFieldBefore, -1),
                field(kFieldAfter, 1),
                disable,
                linkOther,
                chargeUp,
                manaGift,
                wide,
                wall};
    }

    // A member of 100 in every value with the skills for its three rows
    // (0: none).
    slg::CSLGCharacter* Member(std::int32_t hp, std::int32_t maxHp,
                               std::array<std::int32_t, 3> skills) {
        auto c = std::make_unique<slg::CSLGCharacter>();
        c->SetMaxHpBase(maxHp);
        c->SetHp(hp);
        c->SetAttack(100);
        c->SetDefence(100);
        c->SetIntellect(100);
        c->SetResistance(100);
        EXPECT_EQ(TUtilityGodBreastData(*c->GetBeastInfoAddress(), 1), S_OK);
        for (std::int32_t row = 0; row < 3; ++row)
            if (const std::int32_t id = skills[static_cast<std::size_t>(row)]; id > 0) {
                EXPECT_EQ(c->GetBeastInfoAddress()->AddSkill(id), S_OK);
                EXPECT_EQ(c->GetBeastInfoAddress()->GetSelectedColumn(row), 0);
            }
        members_.push_back(std::move(c));
        return members_.back().get();
    }
    // A unit of up to three members; one member alone fights as a single.
    slg::CSLGUnit* Unit(std::vector<slg::CSLGCharacter*> charas, bool enemy = false) {
        auto u = std::make_unique<slg::CSLGUnit>();
        for (std::size_t r = 0; r < charas.size(); ++r) {
            if (charas[r] != nullptr) {
                EXPECT_EQ(u->SetChara(charas[r], static_cast<int>(r)), S_OK);
            }
        }
        if (charas.size() == 1)
            u->stateFlags |= slg::unitbit::kEnabled;
        if (enemy)
            u->stateFlags |= slg::unitbit::kEnemySide;
        units_.push_back(std::move(u));
        return units_.back().get();
    }
    // A member the unit controller has deleted.
    void Forget(const slg::CSLGCharacter* c) {
        for (auto& m : members_)
            if (m.get() == c)
                (void)m.release();
    }
    bool Logged(const char* utf8) { return capture_.Contains(text::Utf8ToCp932(utf8)); }

    fixtures::ScopedReset reset_{&ResetBattleTables};
    fixtures::ReportCapture capture_;
    fixtures::TempDir dir_;
    std::vector<std::unique_ptr<slg::CSLGCharacter>> members_;
    std::vector<std::unique_ptr<slg::CSLGUnit>> units_;
};

}  // namespace talvenia::game::battle
