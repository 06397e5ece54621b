#include "game/slg/main/SlgBattle.h"

#include <algorithm>
#include <iterator>

#include "game/battle/logic/Battle.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

namespace {

// A unit's turn value above 0 and below 100 limits the battle; 0 is a unit
// made without one, and 100 or more is already unlimited.
std::uint8_t TurnLimitOf(const CSLGUnit& enemy) {
    if (enemy.turnValue >= 1 && enemy.turnValue < battle::kUnlimitedTurns)
        return static_cast<std::uint8_t>(enemy.turnValue);
    return battle::kUnlimitedTurns;
}

// The field and music are bytes; a map value that does not fit names
// nothing, and 0 lets the battle take its own fallback (said there).
std::uint8_t ByteOrZero(std::int32_t v) {
    return v >= 0 && v <= 0xFF ? static_cast<std::uint8_t>(v) : 0;
}

}  // namespace

HRESULT MakeMapBattleParams(const CSLGPlace& place, const CSLGUnit& attacker,
                            const CSLGUnit& defender, battle::SParamBattleX* out) {
    SSLGPoint node;
    if (const HRESULT hr = place.GetNodeData(&node); Failed(hr))
        return hr;
    const bool firstIsPlayer = !attacker.IsEnemy();
    out->firstIsPlayer = firstIsPlayer ? 1 : 0;
    out->turnLimit = TurnLimitOf(firstIsPlayer ? defender : attacker);
    out->field = ByteOrZero(node.valueC);
    out->music = ByteOrZero(firstIsPlayer ? place.valueD : place.valueE);
    // The battle block: attack, reason, defence, resistance, then red,
    // green, blue, black, white.
    const std::int32_t* block = node.blockB;
    const std::int32_t attributes[5] = {block[8], block[6], block[4], block[5], block[7]};
    const std::int32_t modifiers[4] = {block[0], block[2], block[1], block[3]};
    std::copy(std::begin(attributes), std::end(attributes), out->fieldAttributes);
    std::copy(std::begin(modifiers), std::end(modifiers), out->defenceModifiers);
    out->defenceManaBonus = node.artifactUnitSum;
    return S_OK;
}

HRESULT TMakeBattle(engine::CTaskInfo** slot, CSLGPlace* place, CSLGUnit* attacker,
                    CSLGUnit* defender, std::int32_t /*unused*/) {
    if (slot == nullptr || place == nullptr || attacker == nullptr || defender == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    battle::SParamBattleX params;
    HRESULT hr = MakeMapBattleParams(*place, *attacker, *defender, &params);
    if (Succeeded(hr))
        hr = battle::CreateBattleTask(slot, params, attacker, defender);
    if (Failed(hr))
        lib::Report(hr, SRCLOC, lib::ReportLevel::Error, "error");
    return hr;
}

HRESULT SlgBattleDrawStart(engine::CTaskInfo* battle) {
    return battle::TCtrlChild_Battle_DrawStart(battle);
}

std::int32_t SlgBattleResult(engine::CTaskInfo* battle) {
    return battle::GetBattleResult(battle);
}

void SlgBattleEnd(engine::CTaskInfo* battle) {
    battle::BattleEndStub(battle);
}

}  // namespace talvenia::game::slg
