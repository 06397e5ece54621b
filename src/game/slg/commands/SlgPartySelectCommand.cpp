// 292: the story asks which party fights an enemy party of a mission. The
// candidates go into the party information window's parameters, the enemy
// unit is made as the event battle's (or is the one the story keeps), and the
// story shows the window and answers the chosen party's unit id in "rv".
#include <memory>
#include <new>

#include "game/battle/logic/StoryBattle.h"
#include "game/slg/commands/SlgBattleCommands.h"
#include "game/slg/commands/SlgCommandProtocol.h"
#include "game/slg/commands/SlgCommands.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "game/slg/windows/PartyRoleRequest.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

// Parameters 0 to 5 have a fixed meaning. From index 6 on each parameter is a character name that
// narrows the choice of parties.
constexpr std::uint32_t kFixedParams = 6;
constexpr std::uint16_t kWindowRootId = 1111;
constexpr std::uint32_t kWindowPriority = 1000;

// Looks at the three rows in turn and stops at the first character with HP above 0. The unit must
// not be null, so callers test it first.
bool HasLivingMember(const CSLGUnit* unit) {
    for (int r = 0; r < 3; ++r)
        if (CSLGCharacter* c = unit->GetChara(r); c != nullptr && c->GetHp() > 0)
            return true;
    return false;
}

HRESULT CmdPartySelect(CTaskInfo* node, CTWork_Scenario* work, std::uint8_t* proceed) {
    CParamCtrl3 params(&work->Params());
    if (const HRESULT hr = DecodeAll(work, params); Failed(hr))
        return hr;
    if (params.GetCount() < kFixedParams)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The unique_ptr owns the request until SetCommandWork takes it at the end, so each early
    // return in between frees it.
    auto request = std::unique_ptr<CLumoPartyRoleInf>(new (std::nothrow) CLumoPartyRoleInf);
    if (request == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    CPartyInfoWndParam& p = request->param;
    p.mode = kPartyModeBattleChoice;
    p.rootItemId = kWindowRootId;
    p.movePriority = kWindowPriority;
    p.drawPriority = kWindowPriority;
    p.leftIsFirst = params.GetValue(4) != 0 ? 1 : 0;
    // Both switches follow parameter 5: 0 sets noCancel and cancelWaits to 1, and a nonzero value
    // sets both to 0.
    p.noCancel = p.cancelWaits = params.GetValue(5) == 0 ? 1 : 0;

    std::uint32_t allowed = 0;
    // With no names given, 0x3F sets bits 0 to 5 and so allows parties 1 to 6. The loop only makes
    // sure that at least one party has someone alive, and the dead parties are dropped further
    // down.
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
        // With names given, the mask is built from the parties those characters belong to. One bad
        // name ends the command, even if the names before it were good.
        for (std::uint32_t i = kFixedParams; i < params.GetCount(); ++i) {
            const char* key = ParamText(params, i);
            int outside = 0;
            CSLGCharacter* c = SLGUnitCtrl().FindCharacterByName(key, false, &outside);
            const std::int32_t unitId = c != nullptr ? c->GetUnitId() : 0;
            // The character must exist, not be marked as outside, and carry a unit id from 1 to
            // kPartyCount. This also keeps the shift below within the mask.
            if (c == nullptr || outside != 0 || unitId < 1 || unitId > kPartyCount) {
                SLGScriptErrorBox(
                    SRCLOC, text::Cp932("PartySelectEx 命令\n\n指定されたキャラクタ \"%s\" は%s"),
                    key,
                    c == nullptr ? text::Cp932("存在しません。")
                                 : text::Cp932("ユニットに属していません。"));
                return HR_INVALID_DATA;
            }
            // Party 3 sets bit 2, which is 0x04. Two characters of the same party set the same
            // bit, so naming both does no harm.
            allowed |= 1u << (unitId - 1);
        }
    }
    // Parties go into the window in ascending number. One that is allowed but has no living member
    // is passed over without a message.
    for (int n = 1; n <= kPartyCount; ++n) {
        CSLGUnit* u = mcrSLGGetPlayerUnit(n);
        if ((allowed & (1u << (n - 1))) == 0 || u == nullptr || !HasLivingMember(u))
            continue;
        if (const HRESULT hr = p.AddUnit(u); Failed(hr))
            return hr;
        // selectedUnit is a position in the window's list counted from 1, not a party number. If
        // parties 1, 3 and 4 are added and parameter 1 is 3, the count is 2 right after party 3
        // goes in, so 2 is stored.
        if (params.GetValue(1) > 0 && u->unitID == params.GetValue(1))
            p.selectedUnit = static_cast<std::int32_t>(p.GetUnitCount());
    }
    request->unitMask = allowed;
    battle::IStoryBattleHost* host = battle::StoryBattleHost();
    if (host == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // As the event battle's: a party below 1 fights the unit the story keeps.
    if (const HRESULT hr = FillEventHolder(request->enemy, host->EventEnemy(), params.GetValue(2),
                                           params.GetValue(3));
        Failed(hr))
        return lib::ReportErrorHr(SRCLOC, hr);
    CSLGUnit* enemy = request->enemy.Get();
    if (enemy == nullptr)  // no party named and none kept from before
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // Only a positive parameter 0 replaces the turn value. Otherwise the enemy keeps the one it
    // came with.
    if (params.GetValue(0) > 0)
        enemy->turnValue = params.GetValue(0);
    if (const HRESULT hr = p.AddOpponent(enemy); Failed(hr))
        return hr;
    // The plain pointer is taken before release() empties the unique_ptr, because RequestBattle
    // still needs the request after the work has been given it.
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
