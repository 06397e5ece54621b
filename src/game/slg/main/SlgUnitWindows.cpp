// The party window of the map (slot 32): the pointed unit's party while
// the player looks around, and before a battle the choice of the party
// that fights. Its requests for a status screen reach the map here.
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenCall.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/slg/main/SlgMainState.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/slg/windows/PartyInfoWnd.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

using engine::CTaskInfo;

constexpr std::uint16_t kWindowRootItem = 1111;
constexpr std::uint32_t kWindowMovePriority = 7208;
constexpr std::uint32_t kWindowDrawPriority = 7218;
constexpr std::int32_t kSEPoint = 8;

// Returns the slot itself, so OpenWindow can pass its address to the maker and SlgEndUnitWindow
// can write null through it. An empty slot means no party window is open.
CTaskInfo*& WindowSlot() {
    return SlgChildSlots()[slot::kUnitInfoWnd];
}

// The pictures are the work's, loaded from the map's start-up on. A window
// that goes while they load cancels the load: the next one starts it again.
CPartyInfoWndRes* Pictures(CWork_SlgMain& work) {
    CPartyInfoWndRes& res = work.m_partyInfoRes;
    // A load starts if none was started yet, or if nothing is loading and no parts are there, as
    // after a cancelled load. While a load runs the same resources are handed out, so a window may
    // open before its pictures are ready.
    if (work.m_bPartyInfoResStarted == 0 || (!res.IsLoading() && res.parts.GetCount() == 0)) {
        if (const HRESULT hr = res.Initialize(); Failed(hr)) {
            Report(hr, SRCLOC, ReportLevel::Error, "%s",
                   text::Cp932("CPartyInfoWndRes::Initialize() の実行に失敗しました。"));
            return nullptr;
        }
        work.m_bPartyInfoResStarted = 1;
    }
    return &res;
}

// Fills the one slot, so it must be empty by now: DrawUnitInfoWnd ends the old window first,
// DrawBattleUnitInfoWnd returns early while one stands.
HRESULT OpenWindow(CTaskInfo* node, CWork_SlgMain& work, const CPartyInfoWndParam& param) {
    CPartyInfoWndRes* res = Pictures(work);
    if (res == nullptr)
        return E_FAIL;
    if (const HRESULT hr = TMakePartyInfoWnd(&WindowSlot(), node, &param, res); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TMakePartyInfoWnd() の実行に失敗しました。"));
    return S_OK;
}

CPartyInfoWndParam WindowParam() {
    CPartyInfoWndParam p;
    p.rootItemId = kWindowRootItem;
    p.movePriority = kWindowMovePriority;
    p.drawPriority = kWindowDrawPriority;
    return p;
}

}  // namespace

// Leaves infoUnit as it is. Until ResetSlgInfoPanels or a null unit clears that too,
// DrawUnitInfoWnd takes the same unit as already shown and opens nothing.
void SlgEndUnitWindow() {
    if (CTaskInfo* window = WindowSlot())
        engine::FinishTask(window);  // clears the slot
    WindowSlot() = nullptr;
}

void ResetSlgInfoPanels() {
    SlgMainState().infoUnit = nullptr;
}

CSLGUnit* SlgUnitWindowUnit() {
    return SlgMainState().infoUnit;
}

HRESULT DrawUnitInfoWnd(CTaskInfo* node, CSLGUnit* unit) {
    CWork_SlgMain* work = node != nullptr ? GetSlgMainWork(node) : nullptr;
    if (work == nullptr)
        return FailHr(SRCLOC, E_INVALIDARG, text::Cp932("指定された引数が不正です。"));
    if (unit == nullptr) {
        SlgPointedUnit() = nullptr;
        SlgMainState().infoUnit = nullptr;
        SlgEndUnitWindow();
        return SlgDisplays().ShowUnitInfo(node, nullptr);
    }
    // Repeated calls for the same unit end here, so the sound is not played again and the window
    // is not rebuilt.
    if (unit == SlgMainState().infoUnit)
        return S_OK;
    (void)work->PlaySLGSE(kSEPoint);  // silence is no failure
    SlgPointedUnit() = unit;
    SlgMainState().infoUnit = unit;
    if (const HRESULT hr = SlgDisplays().ShowUnitInfo(node, unit); Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("ユニット情報表示タスクの起動に失敗しました。"));
    SlgEndUnitWindow();
    CPartyInfoWndParam p = WindowParam();
    p.placement = work->m_nUnitInfoPlacement;
    const HRESULT added = unit->IsEnemy() ? p.AddOpponent(unit) : p.AddUnit(unit);
    if (Failed(added))
        return FailHr(SRCLOC, added, text::Cp932("TMakePartyInfoWnd() の実行に失敗しました。"));
    p.mode = unit->IsEnemy() ? kPartyModeEnemyUnit : kPartyModeUnitList;
    if (const HRESULT hr = OpenWindow(node, *work, p); Failed(hr))
        return hr;
    // This window only shows the party, so it starts without input; SlgUnitWindowRequest checks
    // that state when a cancel comes.
    return TCtrlPartyInfoWnd_EnableInput(WindowSlot(), false);
}

// S_FALSE means no choice is needed and battlePartner is already set; S_OK means a window is open.
// A null place stands for the acting unit's current one.
HRESULT DrawBattleUnitInfoWnd(CTaskInfo* node, CSLGPlace* place) {
    CWork_SlgMain* work = node != nullptr ? GetSlgMainWork(node) : nullptr;
    if (work == nullptr)
        return FailHr(SRCLOC, E_INVALIDARG, text::Cp932("指定された引数が不正です。"));
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* acting = ctrl.temporaryUnit;
    if (place == nullptr && acting != nullptr)
        place = acting->places[kCurrent];
    if (acting == nullptr || place == nullptr)
        return FailHr(SRCLOC, E_FAIL, "error");
    CSLGUnit* leader = SlgPlaceLeader(place);
    // With an enemy acting and no eligible defender there is no party to choose, so the partner is
    // settled here: the place's leader, or the acting unit if there is none.
    if (acting->IsEnemy() && !SLGHasEligibleDefender(place->playerUnits, kUnitsPerSide)) {
        ctrl.battlePartner = leader != nullptr ? leader : acting;
        return S_FALSE;
    }
    // Any window in the slot counts, the look-around one too, so that one has to be ended before
    // the choice can open.
    if (WindowSlot() != nullptr)
        return S_OK;
    CPartyInfoWndParam p = WindowParam();
    p.mode = kPartyModeBattleChoice;
    // Zeroed so that an earlier battle's value cannot pass for a new choice. The window gets an
    // address inside the map's work, which must outlive it.
    work->m_nBattlePartner = 0;
    p.result = &work->m_nBattlePartner;
    HRESULT hr = S_OK;
    // A player's attack lists the acting unit alone; an enemy's attack lists each player unit that
    // can defend. Either way battlePartner becomes the unit added as the opponent.
    if (!acting->IsEnemy()) {
        CSLGUnit* opponent = leader != nullptr ? leader : SlgFirstEnemyAt(place);
        hr = p.AddUnit(acting);
        if (Succeeded(hr))
            hr = p.AddOpponent(opponent);
        ctrl.battlePartner = opponent;
    } else {
        for (CSLGUnit* u : place->playerUnits)
            if (u != nullptr && SlgCanDefend(u) && Succeeded(hr))
                hr = p.AddUnit(u);
        if (Succeeded(hr))
            hr = p.AddOpponent(acting);
        ctrl.battlePartner = acting;
    }
    if (Failed(hr))
        return FailHr(SRCLOC, hr, text::Cp932("TMakePartyInfoWnd() の実行に失敗しました。"));
    return OpenWindow(node, *work, p);
}

HRESULT UnitInfoWnd_InputEnable(CTaskInfo* /*node*/, bool enable) {
    CTaskInfo* window = WindowSlot();
    if (window == nullptr)
        return S_FALSE;
    return TCtrlPartyInfoWnd_EnableInput(window, enable);
}

// Returns 1 once the window was waiting and its wait has been ended, with input switched on. For
// 0, *out tells the cases apart: S_OK means not waiting yet, a failure means no window or a failed
// WaitEnd.
std::int32_t IsUnitInfoWnd_WaitEnd(HRESULT* out, CTaskInfo* /*node*/) {
    *out = S_OK;
    CTaskInfo* window = WindowSlot();
    if (window == nullptr) {
        *out = E_INVALIDARG;
        return 0;
    }
    if (!TCtrlPartyInfoWnd_IsWaiting(window))
        return 0;
    if (const HRESULT hr = TCtrlPartyInfoWnd_WaitEnd(window); Failed(hr)) {
        *out =
            FailHr(SRCLOC, hr, text::Cp932("TCtrlPartyInfoWnd_WaitEnd() の実行に失敗しました。"));
        return 0;
    }
    (void)TCtrlPartyInfoWnd_EnableInput(window, true);  // the window exists
    return 1;
}

std::int32_t SlgUnitWindowRequest(CTaskInfo* node, void* argument) {
    CWork_SlgMain* work = node != nullptr ? GetSlgMainWork(node) : nullptr;
    auto* request = static_cast<SPartyInfoRequest*>(argument);
    CTaskInfo* window = WindowSlot();
    if (work == nullptr || request == nullptr || window == nullptr)
        return 0;
    switch (request->report.kind) {
        case kPartyRequestStatus:
        case kPartyRequestSkill: {
            CExclScreenCall& to = work->m_windowRequest;
            work->m_bExclRequested = 1;
            // For these kinds value holds the address of a screen call, copied into the work's
            // own; zero means none and clears what an earlier request left.
            if (const auto* from = reinterpret_cast<const CExclScreenCall*>(request->report.value))
                (void)to.CopyFrom(*from, ExclCopyWords::kAll, ExclCopyCharas::kSelectable);
            else
                to.Reset();
            request->argument2 = 0;
            return 1;
        }
        case kPartyRequestCancel: {
            // Value 1 or 2 gives 1 only while the window takes no input and a unit is pointed at,
            // as in the look-around. With input on, the same value gives 0.
            const bool fromMouse = request->report.value == 1 || request->report.value == 2;
            return fromMouse && !TCtrlPartyInfoWnd_IsInputEnabled(window) &&
                           SlgPointedUnit() != nullptr
                       ? 1
                       : 0;
        }
        default:
            return 0;
    }
}

}  // namespace talvenia::game::slg
