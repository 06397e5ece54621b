/*
 * Turns a running battle into the parameters of the party window and passes later calls on to that
 * window. Open reads both sides from the battle's flow, the player's first, fills the parameters
 * and then creates the window task. The other methods take that task and forward to the matching
 * control function, dropping its result. The object itself keeps no state, so the caller has to
 * hold the task it got from Open.
 */
#include "game/slg/windows/PartyInfoWndBattle.h"

#include "game/battle/logic/BattleFlow.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "lib/report/Report.h"

namespace talvenia::game::slg {

namespace {

constexpr std::int32_t kBattleWindowMovePriority = 0;

CCharaInfo* CharaAt(const battle::SFlowSide& side, std::int32_t position) {
    const battle::CFlowChar* flow = side.At(position);
    return flow != nullptr ? flow->Chara() : nullptr;
}

// The side's three positions and its set-up character.
HRESULT FillSide(CPartyInfoWndParam& param, const battle::SFlowSide& side, bool first,
                 std::int32_t number) {
    // A position without a flow character gives null here, so a short party still fills its fixed
    // places.
    CCharaInfo* m[4] = {CharaAt(side, 1), CharaAt(side, 2), CharaAt(side, 3), CharaAt(side, 4)};
    const HRESULT hr = first ? param.SetFirstSide(m[0], m[1], m[2], m[3], side.single)
                             : param.SetSecondSide(m[0], m[1], m[2], m[3], side.single, number);
    // The flow characters attach to a side already set, so they follow only a successful set call.
    if (Succeeded(hr))
        param.SetSideFlows(first, {side.At(1), side.At(2), side.At(3), side.At(4)});
    return hr;
}

}  // namespace

HRESULT CBattlePartyInfoWindow::Open(battle::CBattle& battle, engine::CTaskInfo* parent,
                                     engine::CTaskInfo** child) {
    *child = nullptr;
    // By now the caller's child pointer is null, so every early return leaves it without a window.
    if (battle.flow == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    const bool playerIsA = battle.PlayerSideIsA();
    CPartyInfoWndParam param;
    if (const HRESULT hr = FillSide(param, battle.flow->SideOf(playerIsA), true, 0); Failed(hr))
        return hr;
    // The opposing side carries the flow's turn limit as its number; the player's side passes 0,
    // which FillSide ignores.
    if (const HRESULT hr =
            FillSide(param, battle.flow->SideOf(!playerIsA), false, battle.flow->TurnLimit());
        Failed(hr))
        return hr;
    param.rootItemId = battle::kBattlePartyWindowItemId;
    param.movePriority = kBattleWindowMovePriority;
    param.drawPriority = battle::kBattlePartyWindowDrawPriority;
    param.mode = kPartyModeBattleSides;
    param.leftIsFirst = playerIsA ? 1 : 0;
    param.turn = battle.flow->TurnNumber();
    // The window loads its own sheets on the worker.
    return TMakePartyInfoWnd(child, parent, &param, nullptr);
}

void CBattlePartyInfoWindow::SurrenderRelease(engine::CTaskInfo* window) {
    (void)TCtrlPartyInfoWnd_SurrenderRelease(window);
}

void CBattlePartyInfoWindow::SurrenderRestore(engine::CTaskInfo* window) {
    (void)TCtrlPartyInfoWnd_SurrenderRestore(window);
}

void CBattlePartyInfoWindow::UpdatePartyInfo(engine::CTaskInfo* window) {
    (void)TCtrlPartyInfoWnd_UpdatePartyInfo(window);
}

void CBattlePartyInfoWindow::EndRequest(engine::CTaskInfo* window) {
    (void)TCtrlPartyInfoWnd_WaitEnd(window);
}

CBattlePartyInfoWindow& BattlePartyInfoWindow() {
    static CBattlePartyInfoWindow window;
    return window;
}

}  // namespace talvenia::game::slg
