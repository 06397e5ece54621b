// The story's battle commands: they build the battle's parameters (and for
// a virtual battle its two made-up parties), leave them in the scenario
// task and hand them to the story, which fights the battle and answers in
// "rv".
#include <cstdio>
#include <memory>

#include "game/battle/logic/BattleParam.h"
#include "game/battle/logic/StoryBattle.h"
#include "game/battle/logic/VirtualBattle.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/model/SlgUnitCtrl.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using battle::CBattleCommandWork;
using battle::CLumoVirtualBattle;
using battle::SParamBattleX;

constexpr std::uint32_t kFixedParams = 15;
constexpr std::int32_t kDefaultHp = 100;
constexpr std::int32_t kVirtualValue = 100;
constexpr std::uint32_t kFormMotion = 2;

// The parameters in order from a cursor; past the end 0 and "".
class CParamCursor {
public:
    explicit CParamCursor(CParamCtrl3& params) : params_(params) {}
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
    if (beast == nullptr || localId < 1 || Failed(beast->AddSkill(localId)))
        return;
    const CSkillInfo* skill = FindSkill(beast->GetNumber(), localId - 1);
    if (skill == nullptr)
        return;
    const std::int32_t row = skill->GetType() - 1;
    for (std::int32_t column = 0; column < 3; ++column) {
        CSkillRef* cell = beast->GetSkillCell(row, column);
        if (cell == nullptr || cell->GetSkill() != skill)
            continue;
        beast->SelectSkill(row, column);
        if (player)
            cell->Init(battle.KeepSkill(*skill, amount));
        return;
    }
}

HRESULT MakeMember(CLumoVirtualBattle& battle, CParamCursor& in, bool player, int position,
                   bool keyed, std::uint32_t form, CSLGCharacter** out) {
    char name[32];
    std::snprintf(name, sizeof name, "$(%s.%d)", player ? "PC" : "EN", position);
    const std::int32_t number = in.Int();
    if (keyed)  // an enemy by data name needs a one-off party entry
        return lib::ReportErrorHr(SRCLOC, E_NOTIMPL);
    if (const HRESULT hr = SLGUnitCtrl().MakePlayerCharacter(name, number, 0, out); Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    CSLGCharacter& c = **out;
    if (const char* display = in.Text(); display[0] != '\0')
        c.SetDisplayName(display);
    std::int32_t hp = in.Int();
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
    for (int pair = 0; pair < 3 && !in.AtEnd(); ++pair) {
        const std::int32_t id = in.Int();
        const std::int32_t amount = in.Int();
        GiveSkill(battle, c, id, amount, player);
    }
    if (form == kFormMotion && number == 1)
        c.SetDataName("001a");
    return S_OK;
}

HRESULT MakeSide(CLumoVirtualBattle& battle, CParamCursor& in, int side, std::uint32_t mask,
                 std::uint32_t keyMask, std::uint32_t form, int* made) {
    CSLGCharacter* members[3] = {};
    const std::uint32_t positions = (mask & 7u) != 0 ? mask & 7u : 1u;
    HRESULT hr = S_OK;
    for (int i = 0; i < 3 && Succeeded(hr); ++i) {
        if ((positions & (1u << i)) == 0)
            continue;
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

// 259: a battle between two parties made for it alone.
HRESULT CmdVirtualBattle(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    const std::uint32_t form = CommandVariant(work);
    const std::uint32_t keyMask = work->Params().GetUnitHalf(3);
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeAll(work, params); Failed(hr))
        return hr;
    if (params.GetCount() < kFixedParams)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    auto command = std::unique_ptr<CBattleCommandWork>(new (std::nothrow) CBattleCommandWork);
    auto battleParams = std::unique_ptr<SParamBattleX>(new (std::nothrow) SParamBattleX);
    auto battle = std::shared_ptr<CLumoVirtualBattle>(new (std::nothrow) CLumoVirtualBattle);
    if (command == nullptr || battleParams == nullptr || battle == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    SParamBattleX& p = *battleParams;
    p.firstIsPlayer = params.GetValue(0) != 0 ? 1 : 0;
    p.turnLimit = static_cast<std::uint8_t>(params.GetValue(1));
    p.field = static_cast<std::uint8_t>(params.GetValue(2));
    p.music = static_cast<std::uint8_t>(params.GetValue(3));
    for (std::uint32_t i = 0; i < 5; ++i)
        p.fieldAttributes[i] = params.GetValue(4 + i);
    for (std::uint32_t i = 0; i < 4; ++i)
        p.defenceModifiers[i] = params.GetValue(9 + i);
    battle->flags = form == 0 ? battle::kVirtualRoleChanges : 0;
    CParamCursor in(params);
    int made = 0;
    for (int side = 0; side < 2; ++side)
        if (const HRESULT hr =
                MakeSide(*battle, in, side, static_cast<std::uint32_t>(params.GetValue(13 + side)),
                         keyMask, form, &made);
            Failed(hr))
            return hr;
    p.storyUnits = std::move(battle);
    command->mode = 1;
    command->params = std::move(battleParams);
    battle::IStoryBattleHost* host = battle::StoryBattleHost();
    if (host == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    CBattleCommandWork* filed = command.get();
    work->SetCommandWork(command.release());
    *proceed = 0;
    return host->RequestBattle(node, work, filed);
}

constexpr SSlgCommand kCommands[] = {
    {259, &CmdVirtualBattle},
};

}  // namespace

const SSlgCommand* SlgBattleCommands(std::size_t* count) {
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
