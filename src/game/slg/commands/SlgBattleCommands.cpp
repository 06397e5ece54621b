// The story's battle commands: they build the battle's parameters (and for
// a virtual battle its two made-up parties), leave them in the scenario
// task and hand them to the story, which fights the battle and answers in
// "rv".
#include <cstdio>
#include <memory>

#include "game/battle/logic/BattleParam.h"
#include "game/battle/logic/StoryBattle.h"
#include "game/battle/logic/VirtualBattle.h"
#include "game/data/PartyTable.h"
#include "engine/save/LocalSave.h"
#include "engine/scenario/SkipState.h"
#include "game/slg/commands/SlgBattleCommands.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using battle::CBattleCommandWork;
using battle::CLumoVirtualBattle;
using battle::SParamBattleX;

// Parameters 0 to 14 of a virtual battle: who is first, the turn limit, eleven field values (2 to
// 12) and the two side masks (13 and 14). The members' values start at 15, where the cursor
// begins.
constexpr std::uint32_t kFixedParams = 15;
constexpr std::uint32_t kEventParams = 17;
constexpr std::int32_t kDefaultHp = 100;
constexpr std::int32_t kVirtualValue = 100;
constexpr std::uint32_t kFormMotion = 2;

// The parameters in order from a cursor; past the end 0 and "".
class CParamCursor {
public:
    explicit CParamCursor(CParamCtrl3& params) : params_(params) {}
    // At the end this leaves the cursor where it is, while Text moves on regardless; AtEnd
    // compares with >=, so both still read as the end.
    std::int32_t Int() { return next_ < params_.GetCount() ? params_.GetValue(next_++) : 0; }
    const char* Text() {
        const char* text = next_ < params_.GetCount() ? params_.GetString(next_) : nullptr;
        ++next_;
        return text != nullptr ? text : "";
    }
    bool AtEnd() const { return next_ >= params_.GetCount(); }

private:
    CParamCtrl3& params_;
    std::uint32_t next_ = kFixedParams;
};

// Puts skill localId into the member's beast, selects it and gives the
// player's copy the script's power.
void GiveSkill(CLumoVirtualBattle& battle, CSLGCharacter& c, std::int32_t localId,
               std::int32_t amount, bool player) {
    CGodBeastInfo* beast = c.GetBeastInfo();
    // The caller has already read the pair, so a skill that cannot be given is skipped without
    // disturbing the parameters after it.
    if (beast == nullptr || localId < 1 || Failed(beast->AddSkill(localId)))
        return;
    // The script counts a beast's skills from 1 and the lookup from 0: id 5 is found at index 4.
    const CSkillInfo* skill = FindSkill(beast->GetNumber(), localId - 1);
    if (skill == nullptr)
        return;
    // The skill's type, counted from 1, gives the row, and its three cells are searched for this
    // very skill by pointer. Type 2 searches row 1.
    const std::int32_t row = skill->GetType() - 1;
    for (std::int32_t column = 0; column < 3; ++column) {
        CSkillRef* cell = beast->GetSkillCell(row, column);
        if (cell == nullptr || cell->GetSkill() != skill)
            continue;
        beast->SelectSkill(row, column);
        // The skill found is const, so the amount goes into what KeepSkill returns, and the cell
        // is set up again from that. An enemy's cell is left alone, so its amount has no effect.
        if (player)
            cell->Init(battle.KeepSkill(*skill, amount));
        return;
    }
}

// Reads one member's values in the script's order: data name or number, display name, HP, mana,
// then skill pairs. All members share the cursor, so a read added, dropped or moved here shifts
// everything behind it. Once the character is made, nothing further in here returns a failure.
HRESULT MakeMember(CLumoVirtualBattle& battle, CParamCursor& in, bool player, int position,
                   bool keyed, std::uint32_t form, CSLGCharacter** out) {
    char name[32];
    // Position 0 of the player's side becomes $(PC.0), position 2 of the enemy's $(EN.2).
    std::snprintf(name, sizeof name, "$(%s.%d)", player ? "PC" : "EN", position);
    std::int32_t number = 0;
    if (keyed) {
        // An enemy by its data name, from a party entry made for it alone.
        const char* dataName = in.Text();
        CPartyInfo entry;
        entry.SetMember(dataName, 1);
        if (const HRESULT hr = MakeEnemyCharacter(dataName, entry, out); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
        // MakeEnemyCharacter is not given the unit name, so it is attached here.
        SLGUnitCtrl().AddCharacterToSide(false, *out, name);
    } else {
        // An enemy without a key bit comes this way too: it is made from a number by the player's
        // call, under its EN name.
        number = in.Int();
        if (const HRESULT hr = SLGUnitCtrl().MakePlayerCharacter(name, number, 0, out); Failed(hr))
            return lib::ReportFailedCall(SRCLOC, hr);
    }
    CSLGCharacter& c = **out;
    // An empty display name keeps the one the character was made with.
    if (const char* display = in.Text(); display[0] != '\0')
        c.SetDisplayName(display);
    std::int32_t hp = in.Int();
    // Parameters that have run out read as 0, so a list that is too short ends up here as well.
    if (hp < 1) {
        SLGScriptErrorBox(
            SRCLOC, text::Cp932("＜VirtualBattle 命令＞\nHP が 0 以下です。\n%d に変更します。"),
            kDefaultHp);
        hp = kDefaultHp;
    }
    c.SetMaxHpBase(hp);
    c.SetHp(hp);
    c.SetAttack(kVirtualValue);
    c.SetDefence(kVirtualValue);
    c.SetIntellect(kVirtualValue);
    c.SetResistance(kVirtualValue);
    c.SetMana(in.Int());
    // The loop stops early only where the parameters end. A member followed by another must
    // therefore have all three pairs written out, with id 0 for an empty one, or the next member's
    // values would be read as skills. A last id without an amount gets 0.
    for (int pair = 0; pair < 3 && !in.AtEnd(); ++pair) {
        const std::int32_t id = in.Int();
        const std::int32_t amount = in.Int();
        GiveSkill(battle, c, id, amount, player);
    }
    // A keyed enemy's number stays 0, so it never takes this data name.
    if (form == kFormMotion && number == 1)
        c.SetDataName("001a");
    return S_OK;
}

HRESULT MakeSide(CLumoVirtualBattle& battle, CParamCursor& in, int side, std::uint32_t mask,
                 std::uint32_t keyMask, std::uint32_t form, int* made) {
    CSLGCharacter* members[3] = {};
    // The low three bits choose the positions, and none set means position 0 alone. A mask of
    // 0x00020005 fills positions 0 and 2 and leaves 2 as the high half used below.
    const std::uint32_t positions = (mask & 7u) != 0 ? mask & 7u : 1u;
    HRESULT hr = S_OK;
    for (int i = 0; i < 3 && Succeeded(hr); ++i) {
        if ((positions & (1u << i)) == 0)
            continue;
        // The key bits follow the order of creation over both sides, not the position: after two
        // player members, the first enemy is tested against bit 2.
        const bool keyed = side == 1 && (keyMask & (1u << *made)) != 0;
        hr = MakeMember(battle, in, side == 0, i, keyed, form, &members[i]);
        ++*made;
    }
    if (Succeeded(hr))
        hr = battle.SetSide(side, members);
    // The high half names the side's role-change routine (0: none).
    if (CSLGUnit* unit = side == 0 ? battle.unitA : battle.unitB; Succeeded(hr) && unit != nullptr)
        unit->tableValueA = static_cast<int>(mask >> 16);
    if (Failed(hr))
        for (CSLGCharacter* c : members)
            (void)SLGUnitCtrl().ReleaseCharacter(c, false, nullptr);
    return hr;
}

// Field, music, five field attributes and four defence modifiers from
// parameter first on.
void TakeField(SParamBattleX& p, CParamCtrl3& params, std::uint32_t first) {
    // Reads eleven parameters without checking the count, so the caller must have done so: from 2
    // they reach 12, from 6 they reach 16. Field and music keep their low eight bits, so 257
    // becomes 1.
    p.field = static_cast<std::uint8_t>(params.GetValue(first));
    p.music = static_cast<std::uint8_t>(params.GetValue(first + 1));
    for (std::uint32_t i = 0; i < 5; ++i)
        p.fieldAttributes[i] = params.GetValue(first + 2 + i);
    for (std::uint32_t i = 0; i < 4; ++i)
        p.defenceModifiers[i] = params.GetValue(first + 7 + i);
}

// Leaves the request in the scenario task and hands it to the story, which
// holds the script until the battle is over.
HRESULT FileRequest(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed,
                    std::int32_t mode, std::unique_ptr<CBattleCommandWork> command,
                    std::unique_ptr<SParamBattleX> params) {
    // The host is looked up before anything is filed; without one the scenario task is untouched
    // and both objects are freed on return.
    battle::IStoryBattleHost* host = battle::StoryBattleHost();
    if (host == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    command->mode = mode;
    command->params = std::move(params);
    // The plain pointer is taken first because release empties the owner in handing the command to
    // the scenario task.
    CBattleCommandWork* filed = command.get();
    work->SetCommandWork(command.release());
    *proceed = 0;
    return host->RequestBattle(node, work, filed);
}

// 259: a battle between two parties made for it alone.
HRESULT CmdVirtualBattle(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const std::uint32_t form = CommandVariant(work);
    // The key mask comes from the raw parameters, not from the decoded list the other values are
    // read from.
    const std::uint32_t keyMask = work->Params().GetUnitHalf(3);
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeAll(work, params); Failed(hr))
        return hr;
    // This is a minimum, since the members' part varies in length and the cursor fills what is
    // missing with 0 and empty text.
    if (params.GetCount() < kFixedParams)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    // These allocations give null instead of throwing, so all three are tested together before any
    // is used.
    auto command = std::unique_ptr<CBattleCommandWork>(new (std::nothrow) CBattleCommandWork);
    auto battleParams = std::unique_ptr<SParamBattleX>(new (std::nothrow) SParamBattleX);
    auto battle = std::shared_ptr<CLumoVirtualBattle>(new (std::nothrow) CLumoVirtualBattle);
    if (command == nullptr || battleParams == nullptr || battle == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    SParamBattleX& p = *battleParams;
    p.firstIsPlayer = params.GetValue(0) != 0 ? 1 : 0;
    p.turnLimit = static_cast<std::uint8_t>(params.GetValue(1));
    TakeField(p, params, 2);
    battle->flags = form == 0 ? battle::kVirtualRoleChanges : 0;
    CParamCursor in(params);
    // One cursor and one count run through both sides. The player's side has to be built first:
    // its values come first, and the enemy's key bits count on from its members.
    int made = 0;
    for (int side = 0; side < 2; ++side)
        if (const HRESULT hr =
                MakeSide(*battle, in, side, static_cast<std::uint32_t>(params.GetValue(13 + side)),
                         keyMask, form, &made);
            Failed(hr))
            return hr;
    // The battle joins the parameters once both sides stand; a failure before this returns with
    // nothing filed.
    p.storyUnits = std::move(battle);
    return FileRequest(node, work, proceed, 1, std::move(command), std::move(battleParams));
}

// 258: a battle of a player party against an enemy party of a mission,
// whose unit the story keeps for the commands that follow.
HRESULT CmdEventBattle(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    // Skipping is turned off before anything can fail, so a refused battle ends it too.
    engine::SetSkipFlag(false);
    battle::IStoryBattleHost* host = battle::StoryBattleHost();
    if (host == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    CParamCtrl3 params(&work->Params());
    // The 17 parameters are: who is first, the player's party, the enemy's party, the mission, a
    // replacement table value, the turns, and eleven field values from 6 to 16.
    if (const HRESULT hr = DecodeExactly(work, params, kEventParams); Failed(hr))
        return hr;
    auto command = std::unique_ptr<CBattleCommandWork>(new (std::nothrow) CBattleCommandWork);
    auto battleParams = std::unique_ptr<SParamBattleX>(new (std::nothrow) SParamBattleX);
    if (command == nullptr || battleParams == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    SParamBattleX& p = *battleParams;
    p.firstIsPlayer = params.GetValue(0) != 0 ? 1 : 0;
    // An enemy party below 1 takes the unit the story already keeps, such as one from
    // EnemyCreateEv; a party of 1 or more builds a new unit, which then becomes the kept one.
    if (const HRESULT hr = FillEventHolder(p.keepMembers, host->EventEnemy(), params.GetValue(2),
                                           params.GetValue(3));
        Failed(hr))
        return lib::ReportErrorHr(SRCLOC, hr);
    CSLGUnit* enemy = p.keepMembers.Get();
    if (enemy == nullptr)  // no party named and none kept from before
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // Zero or less keeps the value from the party's entry. The unit is shared with the story's
    // holder, so a replacement stays with it for later commands.
    if (params.GetValue(4) > 0)
        enemy->tableValueA = params.GetValue(4);
    const auto party = static_cast<std::uint8_t>(params.GetValue(1));
    const auto other = static_cast<std::uint8_t>(params.GetValue(2));
    // The parties are stored by who goes first: player party 3 against enemy party 12 is stored as
    // 3, 12 when the player is first, else as 12, 3.
    p.firstParty = p.firstIsPlayer != 0 ? party : other;
    p.secondParty = p.firstIsPlayer != 0 ? other : party;
    const std::int32_t turns = params.GetValue(5);
    // With no turns given, the unit's own count applies, which EnemyCreateEv sets. Either is cut
    // to eight bits.
    p.turnLimit = static_cast<std::uint8_t>(turns != 0 ? turns : enemy->turnValue);
    TakeField(p, params, 6);
    return FileRequest(node, work, proceed, 0, std::move(command), std::move(battleParams));
}

// 319 and 320: orihalcon names for the character of an enemy unit's role
// (below 0: its first character while the unit is enabled), then a full
// heal. The names' slots count from the parameter after the role.
HRESULT GiveEnemyOrihalcons(CParamCtrl3& p, const char* command, CSLGUnit* unit,
                            std::uint32_t roleParam) {
    const std::int32_t role = p.GetValue(roleParam);
    // A mistake in the script is reported and answered with S_OK, so it does not come back as a
    // failure of the command. The message counts parameters from 1, hence the added one.
    if (role >= 3) {
        lib::ReportFormatted(SRCLOC, 0,
                             text::Cp932("%s\n\n第 %u 引数で指定したロール（%d）は不正です。"),
                             command, roleParam + 1, role);
        return S_OK;
    }
    // Roles of 3 and above are gone by now, so GetChara is asked for 0 to 2. A negative role on a
    // disabled unit finds nobody and gets the message below.
    CSLGCharacter* c =
        role < 0 ? (unit->IsEnabled() ? unit->GetFirstChara() : nullptr) : unit->GetChara(role);
    if (c == nullptr) {
        lib::ReportFormatted(SRCLOC, 0, text::Cp932("%s\n\nロール %d にキャラクタはいません。"),
                             command, role);
        return S_OK;
    }
    // A number of 0 or less skips its slot without moving the later ones: with the role in
    // parameter 1, parameter 2 is slot 0 and parameter 3 is slot 1. The heal comes after the loop
    // and so uses the maximum HP as it stands with the names given.
    for (std::uint32_t i = roleParam + 1; i < p.GetCount(); ++i)
        if (const std::int32_t number = p.GetValue(i); number > 0)
            c->GiveOrihalconName(i - roleParam - 1, static_cast<std::uint16_t>(number));
    (void)c->ChangeHp(c->GetMaxHp(), false);
    return S_OK;
}

HRESULT EnemySetOName(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        const char* command = text::Cp932("EnemySetOName 命令");
        // The command accepts any number of parameters, so the count is tested before each one is
        // read.
        const char* name = p.GetCount() > 0 ? ParamText(p, 0) : "";
        CSLGUnit* unit = SLGFindEnemyUnit(name);
        if (unit == nullptr) {
            lib::ReportFormatted(SRCLOC, 0, text::Cp932("%s\n\n敵ユニット \"%s\" は存在しません。"),
                                 command, name);
            return S_OK;
        }
        // A unit name without a role changes nothing and is not reported.
        return p.GetCount() < 2 ? S_OK : GiveEnemyOrihalcons(p, command, unit, 1);
    });
}

HRESULT EnemySetONameEv(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, kAllParams, [&](CParamCtrl3& p) {
        const char* command = text::Cp932("EnemySetONameEv 命令");
        battle::IStoryBattleHost* host = battle::StoryBattleHost();
        // A missing host and a host that keeps no unit end in the same message.
        CSLGUnit* unit = host != nullptr ? host->EventEnemy().Get() : nullptr;
        if (unit == nullptr) {
            lib::ReportFormatted(SRCLOC, 0,
                                 text::Cp932("%s\n\n敵ユニット（イベント戦闘）は存在しません。"),
                                 command);
            return S_OK;
        }
        return p.GetCount() < 1 ? S_OK : GiveEnemyOrihalcons(p, command, unit, 0);
    });
}

// 321: the enemy unit of the coming event battle, kept by the story.
HRESULT EnemyCreateEv(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    return RunCommand(node, work, proceed, 3, [&](CParamCtrl3& p) {
        const char* command = text::Cp932("EnemyCreateEv 命令");
        const std::int32_t turns = p.GetValue(0);
        const std::int32_t party = p.GetValue(1);
        const std::int32_t mission = p.GetValue(2);
        if (turns < 1) {
            lib::ReportFormatted(SRCLOC, 0, text::Cp932("%s\n\nターン数（%d）は不正です。"),
                                 command, turns);
            return S_OK;
        }
        // A party below 1 has to be stopped here: FillEventHolder would take it as a request for
        // the kept unit, and the turns would be written into that one.
        if (party < 1 || mission < 1) {
            lib::ReportFormatted(
                SRCLOC, 0,
                text::Cp932("%s\n\n敵パーティ番号（%d）、ミッション番号（%d）のいずれかが 0 "
                            "以下です。"),
                command, party, mission);
            return S_OK;
        }
        battle::IStoryBattleHost* host = battle::StoryBattleHost();
        if (host == nullptr)
            return lib::ReportErrorHr(SRCLOC, E_FAIL);
        // This holder lasts for the call only; the unit lives on because FillEventHolder puts it
        // in the story's holder as well.
        CSharedHolder own;
        if (const HRESULT hr = FillEventHolder(own, host->EventEnemy(), party, mission); Failed(hr))
            return lib::ReportErrorHr(SRCLOC, hr);
        // The party is at least 1 here, so success means a newly built unit, and the count written
        // through this holder is seen through the kept one.
        own.Get()->turnValue = turns;
        return S_OK;
    });
}

constexpr SSlgCommand kCommands[] = {
    {258, &CmdEventBattle},  {259, &CmdVirtualBattle}, {319, &EnemySetOName},
    {320, &EnemySetONameEv}, {321, &EnemyCreateEv},
};

}  // namespace

// Makes the characters first, then reads the same party's entries for the unit's values, then
// makes the unit. The result stays null until all of it has succeeded.
HRESULT MakeEventEnemyUnit(CSLGUnit** out, std::int32_t party, std::int32_t mission) {
    *out = nullptr;
    CSLGCharacter* charas[3] = {};
    std::uint32_t mask = 0;
    CSLGUnitCtrl& ctrl = SLGUnitCtrl();
    if (const HRESULT hr = ctrl.MakeEnemyParty(charas, &mask, party, mission); Failed(hr))
        return lib::ReportErrorHr(SRCLOC, hr);
    // Until the unit takes them, the characters belong to this function, so each failure between
    // here and there must call this before returning.
    auto release = [&] {
        for (CSLGCharacter*& c : charas)
            if (c != nullptr)
                (void)ctrl.ReleaseCharacter(c, true, nullptr);
    };
    CPartyInfo entries[3];
    std::uint32_t members = 0;
    std::uint32_t flagged = 0;
    if (const HRESULT hr =
            LoadEnemyParty(static_cast<std::uint32_t>(mission), party, entries, &members, &flagged);
        Failed(hr)) {
        release();
        return lib::ReportErrorHr(SRCLOC, hr);
    }
    // On no side list: the holders own it.
    auto* unit = new (std::nothrow) CSLGUnit;
    if (unit == nullptr) {
        release();
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    unit->stateFlags |= unitbit::kEnemySide;
    // Members the mask leaves out belong to no unit: they go at once, or
    // nothing would ever release them.
    for (int r = 0; r < 3; ++r) {
        if (charas[r] == nullptr)
            continue;
        // An empty mask seats position 0 alone. A mask of 5 seats positions 0 and 2 and releases a
        // character made for position 1.
        if (mask == 0 ? r == 0 : (mask & (1u << r)) != 0)
            (void)unit->SetChara(charas[r], r);
        else
            (void)ctrl.ReleaseCharacter(charas[r], true, nullptr);
    }
    if (mask == 0)
        (void)unit->SetEnabled(true);
    // Difficulties above 2 count as 2, which keeps the index inside the three entries.
    const std::uint32_t d = engine::GetDifficulty() < 3 ? engine::GetDifficulty() : 2;
    // The difficulty selects the entry here but a value within the first entry for the bounty: at
    // difficulty 1 these are entry 1's unit value and entry 0's value 1.
    unit->unitValues[0] = entries[d].GetUnitValue();
    unit->bounty = entries[0].GetValue(d);
    unit->tableValueA = entries[0].GetUnitWord();
    *out = unit;
    return S_OK;
}

HRESULT FillEventHolder(CSharedHolder& holder, CSharedHolder& kept, std::int32_t party,
                        std::int32_t mission) {
    // The kept holder may itself be empty, so success does not promise a unit; a caller that
    // allows such a party must test Get.
    if (party < 1) {
        holder = kept;
        return S_OK;
    }
    CSLGUnit* unit = nullptr;
    // A failure leaves both holders as they were, so the unit kept from before is still there.
    if (const HRESULT hr = MakeEventEnemyUnit(&unit, party, mission); Failed(hr))
        return lib::ReportErrorHr(SRCLOC, hr);
    // Both holders share the one unit, which is how later changes through either reach the battle
    // and the commands that follow.
    holder = CSharedHolder(unit);
    kept = holder;
    return S_OK;
}

// The table is a constant of the program, so the pointer stays valid and the caller frees nothing.
const SSlgCommand* SlgBattleCommands(std::size_t* count) {
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
