// 292: the story asks which party fights an enemy party of a mission. The
// candidates go into the party information window's parameters, the enemy
// unit is made for the window alone, and the story shows the window and
// answers the chosen party's unit id in "rv".
#include <memory>
#include <new>

#include "game/battle/logic/StoryBattle.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/slg/model/SlgCharacter.h"
#include "game/slg/model/SlgUnit.h"
#include "game/slg/model/SlgUnitCtrl.h"
#include "game/slg/windows/PartyRoleRequest.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kFixedParams = 6;
constexpr std::uint16_t kWindowRootId = 1111;
constexpr std::uint32_t kWindowPriority = 1000;

bool HasLivingMember(const CSLGUnit* unit) {
    for (int r = 0; r < 3; ++r)
        if (CSLGCharacter* c = unit->GetChara(r); c != nullptr && c->GetHp() > 0)
            return true;
    return false;
}

// The enemy party as a unit of its own, on no place; the request's holder
// releases it with its members.
HRESULT MakeEnemy(CLumoPartyRoleInf& request, std::int32_t party, std::int32_t mission,
                  std::int32_t turns) {
    CSLGCharacter* members[3] = {};
    std::uint32_t mask = 0;
    CSLGUnitCtrl& units = SLGUnitCtrl();
    if (const HRESULT hr = units.MakeEnemyParty(members, &mask, party, mission); Failed(hr))
        return hr;
    auto* unit = new (std::nothrow) CSLGUnit;
    if (unit == nullptr) {
        for (CSLGCharacter* c : members)
            (void)units.ReleaseCharacter(c, false, nullptr);
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    request.enemy = CSharedHolder(unit);
    unit->SetFlag(unitbit::kEnemySide, true);
    for (int r = 0; r < 3; ++r)
        if (members[r] != nullptr) {
            units.AddCharacterToSide(true, members[r], nullptr, false);
            if (const HRESULT hr = unit->SetChara(members[r], r); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
        }
    if (turns > 0)
        unit->turnValue = turns;
    return request.param.AddOpponent(unit);
}

HRESULT CmdPartySelect(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeAll(work, params); Failed(hr))
        return hr;
    if (params.GetCount() < kFixedParams)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    auto request = std::unique_ptr<CLumoPartyRoleInf>(new (std::nothrow) CLumoPartyRoleInf);
    if (request == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    CPartyInfoWndParam& p = request->param;
    p.mode = kPartyModeBattleChoice;
    p.rootItemId = kWindowRootId;
    p.movePriority = kWindowPriority;
    p.drawPriority = kWindowPriority;
    p.leftIsFirst = params.GetValue(4) != 0 ? 1 : 0;
    p.noCancel = p.cancelWaits = params.GetValue(5) == 0 ? 1 : 0;

    std::uint32_t allowed = 0;
    if (params.GetCount() == kFixedParams) {
        allowed = 0x3F;
        bool any = false;
        for (int n = 1; n <= kPartyCount; ++n)
            if (const CSLGUnit* u = mcrSLGGetPlayerUnit(n); u != nullptr && HasLivingMember(u))
                any = true;
        if (!any) {
            SLGScriptErrorBox(
                SRCLOC, "%s",
                text::Cp932("PartySelect 命令\n\n戦闘できるユニットが存在しません。"));
            return HR_INVALID_DATA;
        }
    } else {
        for (std::uint32_t i = kFixedParams; i < params.GetCount(); ++i) {
            const char* key = ParamText(params, i);
            int outside = 0;
            CSLGCharacter* c = SLGUnitCtrl().FindCharacterByName(key, false, &outside);
            const std::int32_t unitId = c != nullptr ? c->GetUnitId() : 0;
            if (c == nullptr || outside != 0 || unitId < 1 || unitId > kPartyCount) {
                SLGScriptErrorBox(
                    SRCLOC, text::Cp932("PartySelectEx 命令\n\n指定されたキャラクタ \"%s\" は%s"),
                    key,
                    c == nullptr ? text::Cp932("存在しません。")
                                 : text::Cp932("ユニットに属していません。"));
                return HR_INVALID_DATA;
            }
            allowed |= 1u << (unitId - 1);
        }
    }
    for (int n = 1; n <= kPartyCount; ++n) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        if ((allowed & (1u << (n - 1))) == 0 || u == nullptr || !HasLivingMember(u))
            continue;
        if (const HRESULT hr = p.AddUnit(u); Failed(hr))
            return hr;
        if (params.GetValue(1) > 0 && u->unitID == params.GetValue(1))
            p.selectedUnit = static_cast<std::int32_t>(p.GetUnitCount());
    }
    request->unitMask = allowed;
    if (const HRESULT hr =
            MakeEnemy(*request, params.GetValue(2), params.GetValue(3), params.GetValue(0));
        Failed(hr))
        return hr;
    battle::IStoryBattleHost* host = battle::StoryBattleHost();
    if (host == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    CLumoPartyRoleInf* filed = request.get();
    work->SetCommandWork(request.release());
    *proceed = 0;
    return host->RequestBattle(node, work, filed);
}

constexpr SSlgCommand kCommands[] = {
    {292, &CmdPartySelect},
};

}  // namespace

const SSlgCommand* SlgPartySelectCommands(std::size_t* count) {
    *count = std::size(kCommands);
    return kCommands;
}

}  // namespace talvenia::game::slg
