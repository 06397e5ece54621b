// Battles from the map: the pair is chosen (or made by the map for AI
// units), the screen goes to the battle and comes back, the defeated are
// removed and the attacker goes on to its visit. A pair is only handed to
// the battle with both units: without one the defenders are driven out or
// the attacker simply visits.
#include <algorithm>

#include "engine/save/SystemInf.h"
#include "engine/sound/SoundControl.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/main/SlgBattle.h"
#include "game/slg/main/SlgInfoPanels.h"
#include "game/slg/main/SlgDisplays.h"
#include "game/slg/main/SlgServices.h"
#include "game/slg/main/SlgTurn.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgEventStack.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::int32_t kSEBattleStart = 3;
constexpr std::int32_t kSEEnemyEscape = 5;
constexpr std::uint32_t kBattleInFadeMs = 1200;
constexpr std::uint32_t kBgmStopMs = 250;

// The place being moved to comes first, then the one the acting unit stands on. Null when there is
// neither, which SlgChoosePlayerDefender counts as a place with no defender.
CSLGPlace* BattlePlace() {
    const CSLGCtrl& ctrl = SLGCtrl();
    if (ctrl.moveTargetPlace != nullptr)
        return ctrl.moveTargetPlace;
    return ctrl.temporaryUnit != nullptr ? ctrl.temporaryUnit->places[kCurrent] : nullptr;
}

// Empty slots may lie anywhere in a place's list, so each entry is tested before it is read.
CSLGUnit* FirstLeader(CSLGUnit* const (&list)[kUnitsPerSide]) {
    for (CSLGUnit* u : list)
        if (u != nullptr && u->TestFlag(unitbit::kSideLeader))
            return u;
    return nullptr;
}

CSLGUnit* FirstUnit(CSLGUnit* const (&list)[kUnitsPerSide]) {
    for (CSLGUnit* u : list)
        if (u != nullptr)
            return u;
    return nullptr;
}

int CountUnitsAt(CSLGUnit* const (&list)[kUnitsPerSide]) {
    return static_cast<int>(
        std::count_if(std::begin(list), std::end(list), [](const CSLGUnit* u) { return u; }));
}

// Asks the rule for a list about a single unit. The null test comes before the call, so empty
// slots can be passed straight in.
bool CanDefend(CSLGUnit* unit) {
    CSLGUnit* one[] = {unit};
    return unit != nullptr && SLGHasEligibleDefender(one, 1);
}

// The pair outlives this step: the battle start, the after-battle events and the final removal all
// read it from here.
void StorePair(CSLGUnit* first, CSLGUnit* second) {
    SLGCtrl().battleUnits[0] = first;
    SLGCtrl().battleUnits[1] = second;
}

// No pair can be fought: an enemy drives the player's units out, a player
// unit visits the place.
TaskResult WithoutPair(CTaskInfo* node, CSLGUnit* acting) {
    // The stored pair is cleared so that mcrBattleUnitDelete, which the driving out can end in,
    // finds no units to remove.
    CSLGCtrl& ctrl = SLGCtrl();
    ctrl.arrivalResult = 0;
    StorePair(nullptr, nullptr);
    if (acting != nullptr && acting->IsEnemy()) {
        // The driving out takes its enemy from battlePartner and not from the acting unit, so it
        // has to be set before the step runs.
        ctrl.battlePartner = acting;
        return SlgRunNow(node, &TMvSlgMain_DriveOut);
    }
    return SlgRunNow(node, &TMvSlgMain_Visit);
}

// The leaving of a unit with its characters. The gauge's list names the
// unit: it is made again at once, or the gauge would draw a freed unit.
HRESULT RemoveUnitFromMap(const CWork_SlgMain& work, CSLGUnit* unit) {
    // The unit leaves its place and the order list while it still exists; deleting it first would
    // leave both steps working on a freed unit.
    if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
        return hr;
    unit->UnlinkOrder();
    if (const HRESULT hr = SLGUnitCtrl().DeleteUnitAndCharacters(unit); Failed(hr))
        return hr;
    return SlgDisplays().RebuildGaugeList(SlgTickPhase(work));
}

}  // namespace

CSLGUnit* SlgPlaceLeader(CSLGPlace* place) {
    return FirstLeader(place->enemyUnits);
}

CSLGUnit* SlgFirstEnemyAt(CSLGPlace* place) {
    return FirstUnit(place->enemyUnits);
}

bool SlgCanDefend(CSLGUnit* unit) {
    return CanDefend(unit);
}

// Turns the stored order back into roles. A side leader is stored first even when a player unit
// attacked it, so a leader found first is read as the defender: the stored pair (leader, player
// unit) gives the player unit as attacker.
void SlgReadBattlePair(CSLGUnit** attacker, CSLGUnit** defender) {
    CSLGUnit* a = SLGCtrl().battleUnits[0];
    CSLGUnit* d = SLGCtrl().battleUnits[1];
    if (a != nullptr && a->TestFlag(unitbit::kSideLeader))
        std::swap(a, d);
    *attacker = a;
    *defender = d;
}

// Picks a pair without asking the player. Both results are null when it returns false, and the
// order is the one StorePair expects, not always attacker first.
bool SlgAutoPair(CSLGUnit* acting, CSLGPlace* place, CSLGUnit** first, CSLGUnit** second) {
    *first = nullptr;
    *second = nullptr;
    if (acting == nullptr || place == nullptr)
        return false;
    // A player unit meets the side leader before any other enemy, and the leader then takes the
    // first position. With a plain enemy the acting unit is first. An empty enemy list leaves both
    // null.
    if (!acting->IsEnemy()) {
        if (CSLGUnit* leader = FirstLeader(place->enemyUnits)) {
            *first = leader;
            *second = acting;
        } else if (CSLGUnit* enemy = FirstUnit(place->enemyUnits)) {
            *first = acting;
            *second = enemy;
        }
        return *first != nullptr;
    }
    // An acting enemy takes the first player unit in slot order that still has an active
    // character; units without one are passed over.
    for (CSLGUnit* u : place->playerUnits) {
        if (u != nullptr && u->CountActiveCharas() > 0) {
            *first = acting;
            *second = u;
            return true;
        }
    }
    return false;
}

// The window offers only the units that can defend: n counts among them.
HRESULT SlgChoosePlayerDefender(CSLGPlace* place, int n, CSLGUnit** out) {
    *out = nullptr;
    // Example: of three units the first and third can defend, so c is 2. Then n = 2 gives the
    // third unit, while n = 3 is refused although three units stand there.
    const int c = place != nullptr
                      ? static_cast<int>(std::count_if(std::begin(place->playerUnits),
                                                       std::end(place->playerUnits), &CanDefend))
                      : 0;
    if (c == 0)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
                             text::Cp932("指定された拠点に味方が誰もいません。"));
    if (c < n || n < 1)
        return lib::ReportHr(
            E_FAIL, SRCLOC, ReportLevel::Error,
            text::Cp932("指定された味方部隊が不正です。 %d ユニット中の %d 番目を指定された"), c,
            n);
    int seen = 0;
    // The numbering must use the same test as the count above, or n would point at a different
    // unit than the window offered.
    for (CSLGUnit* u : place->playerUnits) {
        if (CanDefend(u) && ++seen == n) {
            *out = u;
            break;
        }
    }
    return S_OK;
}

// Clears up one unit of the fought pair, of either side. An enemy goes only when it has no
// characters left; a player unit is never freed here, only taken off the map. deleted tells the
// caller that the unit can no longer act: for a player unit it is set only when that was the
// marked acting unit.
HRESULT mcrDeleteEnemyUnit(CWork_SlgMain& work, CSLGUnit* unit, int* deleted) {
    *deleted = 0;
    if (unit == nullptr)
        return S_OK;
    CSLGCtrl& ctrl = SLGCtrl();
    // Worked out before anything is removed, because the steps below change the acting unit and
    // may free this one.
    const bool current = ctrl.temporaryUnit == unit && unit->IsMarked();
    if (unit->IsEnemy()) {
        if (unit->CountCharas() >= 1)
            return S_OK;
        // The control block must let go of the unit before it is freed; later steps test
        // temporaryUnit to see whether anyone is still acting.
        if (current) {
            ctrl.moveTargetPlace = nullptr;
            ctrl.SetTemporaryUnit(nullptr);
        }
        if (const HRESULT hr = RemoveUnitFromMap(work, unit); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "%s",
                                 text::Cp932("mcrDeleteEnemyUnit() の実行に失敗。"));
        *deleted = 1;
        return S_OK;
    }
    // One active character is enough for the unit to stay as it is.
    if (unit->CountActiveCharas() >= 1)
        return S_OK;
    // Characters that are present but not active keep the unit on its place, and it only loses its
    // IP below. With none at all it leaves the map as well.
    if (unit->CountCharas() == 0) {
        if (current) {
            ctrl.moveTargetPlace = nullptr;
            ctrl.SetTemporaryUnit(nullptr);
            *deleted = 1;
        }
        (void)mcrSLGLeaveUnit(unit);
        unit->UnlinkOrder();
    }
    unit->SetIP(0);
    return S_OK;
}

// Decides how the pair is found: by the map itself, through the window, or not at all when the
// acting unit or the target place is missing.
TaskResult TMvSlgMain_BattleCheck(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    // Cleared so that an old request for the unit screen does not open one as soon as BattleChoice
    // runs.
    work->m_bExclRequested = 0;
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* acting = ctrl.temporaryUnit;
    CSLGPlace* place = ctrl.moveTargetPlace;
    if (acting == nullptr || place == nullptr)
        return WithoutPair(node, acting);
    // No window when an AI moved unit is the only one with a choice: either it is the acting
    // player unit, or it stands alone against an acting enemy. The count of exactly 1 also ensures
    // that FirstUnit does not return null. With two defenders the window is used, even if one of
    // them is AI moved.
    const bool autoPair = (!acting->IsEnemy() && acting->TestFlag(unitbit::kAIMoved)) ||
                          (acting->IsEnemy() && CountUnitsAt(place->playerUnits) == 1 &&
                           FirstUnit(place->playerUnits)->TestFlag(unitbit::kAIMoved));
    if (autoPair)
        return SlgRunNow(node, &TMvSlgMain_BattleAutoPair);
    // The window names the opponent; when nobody here can stand against an
    // attacking enemy it opens nothing and the player's units are driven out.
    const HRESULT hr = DrawBattleUnitInfoWnd(node, place);
    if (Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("DrawBattleUnitInfoWnd() の実行に失敗。"));
    if (hr == S_FALSE) {
        ctrl.arrivalResult = 0;
        return SlgRunNow(node, &TMvSlgMain_DriveOut);
    }
    node->SetMoveFunc(&TMvSlgMain_BattleChoice, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_BattleAutoPair(CTaskInfo* node) {
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* first = nullptr;
    CSLGUnit* second = nullptr;
    if (!SlgAutoPair(ctrl.temporaryUnit, ctrl.moveTargetPlace, &first, &second))
        return WithoutPair(node, ctrl.temporaryUnit);
    StorePair(first, second);
    return SlgRunNow(node, &TMvSlgMain_BattleIn);
}

// Called again until the window has closed, then turns the answer into a pair.
TaskResult TMvSlgMain_BattleChoice(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* acting = ctrl.temporaryUnit;
    CSLGPlace* place = BattlePlace();
    // A request for the unit screen goes before the window's state, and no answer is read in this
    // pass.
    if (work->m_bExclRequested != 0) {
        if (const HRESULT hr =
                MakeScreenParam_UnitInfo(node, work, &TMvSlgMain_BattleAfterScreen, nullptr);
            Failed(hr))
            return FailTask(SRCLOC, hr,
                            text::Cp932("MakeScreenParam_UnitInfo() の実行に失敗しました。"));
        return TaskResult::Continue;
    }
    // The window closes itself by stopping; the map then takes it away.
    if (CTaskInfo* window = GetChildTask(slot::kUnitInfoWnd);
        window != nullptr && window->IsMoveEnabled())
        return TaskResult::Continue;
    SlgEndUnitWindow();
    // 0 means the player declined and the unit goes back. For an acting enemy any other value is
    // the number, counted from 1, of the chosen defender; for a player unit it only says that the
    // fight was accepted.
    const int n = work->m_nBattlePartner;
    if (n == 0)
        return SlgRunNow(node, &TMvSlgMain_BattleRetreat);
    CSLGUnit* attacker = nullptr;
    CSLGUnit* defender = nullptr;
    if (!acting->IsEnemy()) {
        attacker = acting;
        defender = ctrl.battlePartner;
        // Puts a side leader first, in the same order SlgAutoPair gives, which SlgReadBattlePair
        // turns round again.
        if (defender != nullptr && defender->TestFlag(unitbit::kSideLeader))
            std::swap(attacker, defender);
    } else {
        attacker = ctrl.battlePartner;
        if (const HRESULT hr = SlgChoosePlayerDefender(place, n, &defender); Failed(hr))
            return TaskResult::Error;
    }
    // Reached for example when battlePartner is unset; the battle is not started with half a pair.
    if (attacker == nullptr || defender == nullptr)
        return WithoutPair(node, acting);
    StorePair(attacker, defender);
    return SlgRunNow(node, &TMvSlgMain_BattleIn);
}

// Returns from the unit screen to the choice. It waits until the window reports that it has
// resumed, and E_INVALIDARG is taken as no window, which goes straight on.
TaskResult TMvSlgMain_BattleChoiceAfterScreen(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    work->m_bExclRequested = 0;
    HRESULT hr = S_OK;
    const std::int32_t resumed = IsUnitInfoWnd_WaitEnd(&hr, node);
    // Without a window there is nothing to wait for.
    if (Failed(hr) && hr != E_INVALIDARG)
        return FailTask(SRCLOC, hr, text::Cp932("IsUnitInfoWnd_WaitEnd() の実行に失敗。"));
    if (resumed == 0 && hr != E_INVALIDARG)
        return TaskResult::Continue;
    node->SetMoveFunc(&TMvSlgMain_BattleChoice, nullptr);
    return TaskResult::Continue;
}

// The HP is put back only for a unit with a previous place, the same condition under which the
// next step moves it back.
TaskResult TMvSlgMain_BattleRetreat(CTaskInfo* node) {
    CSLGCtrl& ctrl = SLGCtrl();
    if (ctrl.temporaryUnit != nullptr && ctrl.temporaryUnit->places[kPrevious] != nullptr)
        ctrl.RestoreTemporaryUnitHP();
    return SlgRunNow(node, &TMvSlgMain_BattleRetreatMove);
}

TaskResult TMvSlgMain_BattleRetreatMove(CTaskInfo* node) {
    CSLGCtrl& ctrl = SLGCtrl();
    // Cleared for every retreat, even when there is no unit to move, so the battle place does not
    // linger into the next command.
    ctrl.moveTargetPlace = nullptr;
    CSLGUnit* unit = ctrl.temporaryUnit;
    if (unit != nullptr && unit->places[kPrevious] != nullptr) {
        // Both places are read before the unit leaves, since leaving and visiting work on the
        // unit's places. The next place is written back afterwards, so the unit keeps its
        // destination.
        CSLGPlace* previous = unit->places[kPrevious];
        CSLGPlace* next = unit->places[kNext];
        if (const HRESULT hr = mcrSLGLeaveUnit(unit); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSLGLeaveUnit() の実行に失敗。"));
        if (const HRESULT hr = mcrSLGVisitUnit(unit, previous, 2); Failed(hr))
            return FailTask(SRCLOC, hr, text::Cp932("mcrSLGVisitUnit() の実行に失敗。"));
        unit->places[kNext] = next;
    }
    // Without a unit the camera gets a null place, and the command start still follows.
    return SlgMoveCameraTo(node, unit != nullptr ? unit->places[kCurrent] : nullptr,
                           &TMvSlgMain_CommandStart);
}

// Starts the entry display and the fade together. The filter wait runs first and BattleInEnd
// follows it, so the display is ended only after the fade.
TaskResult TMvSlgMain_BattleIn(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    (void)work->PlaySLGSE(kSEBattleStart);
    CTaskInfo** slots = SlgChildSlots();
    // The display set names what it could not make.
    if (const HRESULT hr =
            SlgDisplays().StartBattleIn(&slots[slot::kBattleIn], &slots[slot::kBattleInEffect],
                                        node, engine::g_SystemInf.GetHeavyEffects(false) != 0);
        Failed(hr))
        return FailTask(SRCLOC, hr, "error");
    if (const HRESULT hr =
            SlgDisplays().FilterFade(&slots[slot::kPlaneFilter], node, kBattleInFadeMs, false);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrSLGFilterFade() の実行に失敗。"));
    node->SetMoveFunc(&TMvSlgMain_FilterWait, &TMvSlgMain_BattleInEnd);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_BattleInEnd(CTaskInfo* node) {
    CTaskInfo** slots = SlgChildSlots();
    // Ending the display does not mean it is gone: BattleInWait keeps asking until it no longer
    // shows, and only then is the battle made.
    if (const HRESULT hr =
            SlgDisplays().EndBattleIn(slots[slot::kBattleIn], slots[slot::kBattleInEffect]);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TCtrlChild_BattleInKill() の実行に失敗。"));
    // Music that cannot be stopped ends the task with an error after the message box. The map's
    // own music is started again in BattleAfter.
    if (!engine::StopAllBgmExcept(0, kBgmStopMs)) {
        lib::ReportBox(SRCLOC, nullptr, 0, nullptr, "%s",
                       text::Cp932("ＢＧＭの全停止することが出来ませんでした。"));
        return TaskResult::Error;
    }
    node->SetMoveFunc(&TMvSlgMain_BattleInWait, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_BattleInWait(CTaskInfo* node) {
    if (SlgDisplays().IsBattleInShowing(GetChildTask(slot::kBattleIn)))
        return TaskResult::Continue;
    return SlgRunNow(node, &TMvSlgMain_BattleStart);
}

// Makes the battle from the stored pair, which is checked again because several frames have passed
// since it was chosen.
TaskResult TMvSlgMain_BattleStart(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* attacker = ctrl.battleUnits[0];
    CSLGUnit* defender = ctrl.battleUnits[1];
    if (attacker == nullptr || defender == nullptr)
        return WithoutPair(node, ctrl.temporaryUnit);
    // The pair holds one unit of each side in either order, so the player's unit is found by its
    // side and not by its position.
    const CSLGUnit* player = !attacker->IsEnemy() ? attacker : defender;
    ctrl.battleValue = player->unitID;
    // Without a target place the battle is fought where the first unit of the pair stands.
    CSLGPlace* place =
        ctrl.moveTargetPlace != nullptr ? ctrl.moveTargetPlace : attacker->places[kCurrent];
    // Called directly as a part of this step, not set as the task's procedure. Anything but
    // Continue is reported and handed on, and no battle is made.
    if (const TaskResult r = TMvSlgMain_SurrenderRelease(node); r != TaskResult::Continue) {
        (void)FailTask(SRCLOC, E_FAIL, text::Cp932("TMvSlgMain_SurrenderRelease() の実行に失敗。"));
        return r;
    }
    CTaskInfo** slots = SlgChildSlots();
    if (const HRESULT hr = TMakeBattle(&slots[slot::kBattle], place, attacker, defender, 0);
        Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TMakeBattle() の実行に失敗。"));
    // Set only once the battle exists; BattleResultWait clears it.
    work->m_bBattleRunning = 1;
    return SlgRunNow(node, &TMvSlgMain_BattleDrawStart);
}

TaskResult TMvSlgMain_BattleDrawStart(CTaskInfo* node) {
    const HRESULT hr = SlgBattleDrawStart(GetChildTask(slot::kBattle));
    if (Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("TCtrlChild_Battle_DrawStart() の実行に失敗。"));
    // A success other than S_OK means the battle is not ready to draw yet, so the procedure stays
    // and asks again.
    if (hr == S_OK)
        node->SetMoveFunc(&TMvSlgMain_BattleResultWait, nullptr);
    return TaskResult::Continue;
}

// A result of 0 means the battle is still going on. The result is read before the battle is ended
// and kept in the control block, where BattleAfter finds it.
TaskResult TMvSlgMain_BattleResultWait(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CTaskInfo* battle = GetChildTask(slot::kBattle);
    const std::int32_t result = SlgBattleResult(battle);
    if (result == 0)
        return TaskResult::Continue;
    SlgBattleEnd(battle);
    SLGCtrl().battleResult = result;
    work->m_bBattleRunning = 0;
    node->SetMoveFunc(&TMvSlgMain_BattleAfter, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_BattleAfter(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    if (const HRESULT hr = SLGSurrenderRelease_Recover(*work, false); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGSurrenderRelease_Recover() の実行に失敗。"));
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* attacker = ctrl.battleUnits[0];
    CSLGUnit* defender = ctrl.battleUnits[1];
    // On these two results the enemy unit of the pair loses its members, whichever position it
    // has. Other results leave both units as the battle left them.
    if ((ctrl.battleResult == 1 || ctrl.battleResult == 3) && attacker != nullptr &&
        defender != nullptr) {
        // The unit is emptied but not freed: the after-battle events and mcrBattleUnitDelete still
        // read it through the stored pair.
        CSLGUnit* loser = attacker->IsEnemy() ? attacker : defender;
        for (int role = 0; role < 3; ++role) {
            // Empty roles are skipped, as a unit need not have all three filled.
            if (loser->roles[role] == nullptr)
                continue;
            if (const HRESULT hr = SLGUnitCtrl().SLGRemoveUnitMember(loser, role, false);
                Failed(hr))
                return FailTask(SRCLOC, hr, "SLGRemoveUnitMember");
        }
        ctrl.AddMana(loser->bounty);
        loser->UnlinkOrder();
        (void)mcrSLGLeaveUnit(loser);
        ++ctrl.statCounterE;
    }
    // BattleInEnd stopped the music for the battle, so the map's track has to be started again.
    if (const HRESULT hr = SLGChangeBGM(ctrl.mapBgm); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("SLGChangeBGM() の実行に失敗。"));
    // The battle-in left the filter black: the map fades back in before its
    // after-battle events, as after a screen.
    work->SetAfterProc(&TMvSlgMain_BattleEvents);
    return SlgRunNow(node, &TMvSlgMain_RestoreAfterScreen);
}

TaskResult TMvSlgMain_BattleEvents(CTaskInfo* node) {
    CSLGUnit* attacker = nullptr;
    CSLGUnit* defender = nullptr;
    SlgReadBattlePair(&attacker, &defender);
    CSLGEventStack& stack = SLGEventStack();
    // The event stack gets the units in their roles, not in stored order, so an attacked leader is
    // passed as the defender.
    stack.SetBattleUnits(attacker, defender);
    // With events to run the removal is not started here, and both units still exist while the
    // events look at them.
    if (stack.CheckAfterBattle(SLGCtrl().temporaryUnit, BattlePlace()) > 0)
        return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
    return SlgRunNow(node, &mcrBattleUnitDelete);
}

// Removes what the battle left empty and sends the acting unit on. Without a full pair nothing is
// removed, and the acting unit, if there is one, makes its visit.
TaskResult mcrBattleUnitDelete(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGCtrl& ctrl = SLGCtrl();
    CSLGUnit* attacker = nullptr;
    CSLGUnit* defender = nullptr;
    SlgReadBattlePair(&attacker, &defender);
    if (attacker == nullptr || defender == nullptr)
        return SlgRunNow(
            node, ctrl.temporaryUnit != nullptr ? &TMvSlgMain_Visit : &TMvSlgMain_UnitActionEnd);
    ctrl.arrivalResult = 1;
    // Cleared before the removal, so the control block does not keep pointers to units that are
    // about to be freed. The local copies carry on.
    StorePair(nullptr, nullptr);
    int attackerGone = 0;
    int defenderGone = 0;
    if (const HRESULT hr = mcrDeleteEnemyUnit(*work, attacker, &attackerGone); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrBattleUnitDelete() - Atk 側の実行に失敗。"));
    if (const HRESULT hr = mcrDeleteEnemyUnit(*work, defender, &defenderGone); Failed(hr))
        return FailTask(SRCLOC, hr, text::Cp932("mcrBattleUnitDelete() - Def 側の実行に失敗。"));
    // Tested after both removals, because mcrDeleteEnemyUnit sets temporaryUnit to null when it
    // removes the acting unit.
    if (ctrl.temporaryUnit == nullptr)
        return SlgRunNow(node, &TMvSlgMain_UnitActionEnd);
    // An attacker that is gone cannot visit, so its action ends; a surviving one goes on to the
    // place.
    return SlgRunNow(node, attackerGone != 0 ? &TMvSlgMain_UnitActionEnd : &TMvSlgMain_Visit);
}

// The first half of driving out: the player's units are marked and their events collected while
// they still stand on the place. The second half takes them away.
TaskResult TMvSlgMain_DriveOut(CTaskInfo* node) {
    CWork_SlgMain* work = GetSlgMainWork(node);
    if (work == nullptr)
        return FailTask(SRCLOC, E_FAIL, "error");
    CSLGUnit* enemy = SLGCtrl().battlePartner;
    CSLGPlace* place = enemy != nullptr ? enemy->places[kCurrent] : nullptr;
    if (place != nullptr) {
        for (CSLGUnit* u : place->playerUnits) {
            if (u == nullptr)
                continue;
            u->SetDeleteReserved(true);
            // The units are set anew for each one driven out, so each check sees its own pair. The
            // returned count is not needed: the next step asks the stack for a current event.
            SLGEventStack().SetBattleUnits(u, enemy);
            (void)SLGEventStack().CheckAfterBattle(enemy, place);
        }
    }
    (void)work->PlaySLGSE(kSEEnemyEscape);
    node->SetMoveFunc(&TMvSlgMain_DriveOutRelease, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvSlgMain_DriveOutRelease(CTaskInfo* node) {
    // Waits until the slot for a moving unit is empty before any unit is taken off the place.
    if (GetChildTask(slot::kUnitMove) != nullptr)
        return TaskResult::Continue;
    CSLGUnit* enemy = SLGCtrl().battlePartner;
    CSLGPlace* place = enemy != nullptr ? enemy->places[kCurrent] : nullptr;
    const int count = place != nullptr ? CountUnitsAt(place->playerUnits) : 0;
    // The count is taken once and each pass takes the first unit left, as removing units changes
    // the list being read. The loop therefore ends after count passes at the latest.
    for (int i = 0; i < count; ++i) {
        CSLGUnit* u = FirstUnit(place->playerUnits);
        if (u == nullptr)
            break;
        // Takes back the mark set in DriveOut, since the unit is kept and may return to the map.
        u->SetDeleteReserved(false);
        // The characters go off the map, kept; the unit leaves the place.
        for (int role = 0; role < 3; ++role) {
            if (CSLGCharacter* c = u->roles[role]) {
                if (const HRESULT hr = mcrSLGPlayerCharToOutSide(c, 0); Failed(hr))
                    return FailTask(
                        SRCLOC, hr,
                        text::Cp932("mcrSLGPlayerCharToOutSide() の実行に失敗しました。"));
            }
        }
        (void)mcrSLGLeaveUnit(u);
        // Both sides of the link are cut: the place forgets the unit, and the unit forgets the
        // place.
        place->RemoveUnit(u);
        u->SetPlace(nullptr);
    }
    // Without an event the removal step follows at once; otherwise the events collected in
    // DriveOut run first.
    if (SLGEventStack().GetCurrentEvent() == nullptr)
        return SlgRunNow(node, &mcrBattleUnitDelete);
    return SlgRunNow(node, &TMvSlgMain_RunNextEvent);
}

}  // namespace talvenia::game::slg
