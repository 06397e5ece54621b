/*
 * Runs one battle as a task whose move function steps through states. CreateBattleTask sets it up,
 * the first states build the timing flow and the presentation, and turns then loop through their
 * phases, the exchange of sides and a role change. The flow computes a phase at once, its entries
 * are played as a numbered section, and the next state waits until the presentation is idle. The
 * states share the CBattle work. Requests from the party window arrive through BattleNotify, and
 * the creator polls GetBattleResult, which ends the task once a result is set.
 */
#include "game/battle/logic/Battle.h"

#include <cstdio>
#include <utility>

#include "engine/save/SystemInf.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskUtility.h"
#include "game/battle/logic/BattleDebugFlags.h"
#include "game/battle/logic/BattleLogicState.h"
#include "game/battle/logic/RoleChange.h"
#include "game/battle/logic/VirtualBattle.h"
#include "game/data/GameTables.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/SkillPanelTask.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/report/Report.h"
#include "lib/report/ReportBox.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

using engine::CTaskInfo;
using engine::TaskResult;
using lib::Report;
using lib::ReportLevel;

namespace {

constexpr std::uint32_t kReportBoxLevel48 = 48;
constexpr std::uint32_t kReportBoxLevel64 = 64;
// A player unit with it lets the defence side change roles.
constexpr std::uint32_t kUnitDefenceChangesRoles = 0x40000;
// The status request in battle mode: the skill screen, its grid limited.
constexpr std::uint32_t kExclBattleLimit = 128;

// Both the installed window object and this battle's window task are needed, because callers go on
// to call the object with that task.
bool PartyWindowAlive(const CBattle& w) {
    return BattleLogicState().partyWindow != nullptr && w.partyWindowTask != nullptr &&
           engine::IsTaskAlive(w.partyWindowTask);
}

// Null when the node has no work of this type. The states turn that into a task error, while
// GetBattleResult reports a running battle.
CBattle* Work(CTaskInfo* node) {
    CBattle* work = nullptr;
    return Succeeded(engine::GetTaskWork(node, &work)) ? work : nullptr;
}

// The pointer is taken by reference and cleared, so ending the same child again from another path
// does nothing. GetBattleResult relies on this after StateResults has already ended the timing
// flow.
void EndChild(CTaskInfo*& task) {
    if (task != nullptr)
        engine::EndTask(task);
    task = nullptr;
}

// Declared ahead because the states name each other in a cycle: the last step of a turn leads back
// to StateTurnStart.
TaskResult StateCreate(CTaskInfo* node);
TaskResult StateStart(CTaskInfo* node);
TaskResult StateTurnStart(CTaskInfo* node);
TaskResult StateAttack(CTaskInfo* node);
TaskResult StateAfterAttack(CTaskInfo* node);
TaskResult StateSupport(CTaskInfo* node);
TaskResult StateAfterSupport(CTaskInfo* node);
TaskResult StateEndTurn(CTaskInfo* node);
TaskResult StateBetweenTurns(CTaskInfo* node);
TaskResult StateRoleChange(CTaskInfo* node);
TaskResult StateWaitPartyWindow(CTaskInfo* node);
TaskResult StateEnd(CTaskInfo* node);
TaskResult StateContinue(CTaskInfo* node);
TaskResult StateShowResult(CTaskInfo* node);
TaskResult StateWaitGone(CTaskInfo* node);
TaskResult StateResults(CTaskInfo* node);
TaskResult StateStalemate(CTaskInfo* node);
TaskResult StateSorvaneMessage(CTaskInfo* node);
TaskResult StateSorvaneScreen(CTaskInfo* node);
TaskResult StateWaitSorvane(CTaskInfo* node);
// Parks the task once w->result is set; the next GetBattleResult call then ends it.
TaskResult StateIdle(CTaskInfo*) {
    return TaskResult::Continue;
}

// Waits for the presentation to be idle, then hands over to next.
TaskResult StateWaitAnimation(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // Clearing the move function makes the stored follow-up, the one WaitThen passed as second
    // argument, the current state.
    if (w->presentation->IsIdle())
        node->SetMoveFunc(nullptr, nullptr);
    return TaskResult::Continue;
}

// Called after the section has been handed to the presentation, so the idle test covers what was
// just started.
void WaitThen(CTaskInfo* node, engine::TaskFunc next) {
    node->SetMoveFunc(&StateWaitAnimation, next);
}

// Plays the phase's entries as section n; true when the battle is decided.
bool PlaySection(CBattle& w, std::int32_t section, bool shown) {
    // Play is called even for an empty section, but the early return keeps Entries()[count - 1]
    // from reading index -1. An empty section does not mark the turn as shown and cannot decide
    // the battle.
    const std::int32_t count = w.flow->EntryCount();
    w.presentation->Play(section, w.flow->Entries(), count);
    if (count == 0)
        return false;
    if (shown)
        w.turnShown = true;
    // Only the last entry is looked at: a phase that decides the battle has to finish with
    // kEntryEnd. StateEndTurn is the one caller that uses this answer.
    return w.flow->Entries()[count - 1].kind == kEntryEnd;
}

// The enemy side's members to 0 HP; empty roles are skipped.
void ZeroSide(SFlowSide& side) {
    for (int p = 1; p <= 3; ++p)
        if (CFlowChar* f = side.At(p); f != nullptr && f->IsPresent())
            f->Chara()->SetHp(0);
}

TaskResult StateCreate(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // The timing flow is a child task and w->flow only points into its work. Whoever ends that
    // task must clear w->flow as well, since later code takes null to mean that the flow is gone.
    if (const HRESULT hr = TMakeTimingflow(&w->timingflowTask, node, w->params, w->unitA, w->unitB);
        Failed(hr))
        return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(engine::GetTaskWork(w->timingflowTask, &w->flow)))
        return FailTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    // Bit 0 of the story flags switches the scripted form off: no story units give 0, story flags
    // 0 give kScriptedBattleOptions, and story flags 1 give 0 again. StateBetweenTurns makes the
    // same test.
    std::uint32_t options = 0;
    if (w->params.storyUnits != nullptr && (w->params.storyUnits->flags & 1) == 0)
        options = kScriptedBattleOptions;
    w->presentation = MakeBattlePresentation({node, &w->params, options, w->unitA, w->unitB});
    if (w->presentation == nullptr)
        return FailTask(SRCLOC, E_FAIL, nullptr, NameLine::Yes);
    node->SetMoveFunc(&StateStart, nullptr);
    return TaskResult::Continue;
}

TaskResult StateStart(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // The state repeats until the presentation is ready; nothing of the flow has run before that.
    if (!w->presentation->IsReady())
        return TaskResult::Continue;
    w->presentation->SetTurn(w->flow->TurnNumber(), w->flow->TurnLimit());
    w->flow->PrepareBattle();
    w->presentation->Begin();
    // The flow is prepared before the presentation begins, and the start effects run after both.
    // Section 0 is played with shown false, so it does not count as action in the first turn's
    // stalemate check.
    w->flow->RunBattleStart();
    (void)PlaySection(*w, 0, false);
    WaitThen(node, &StateTurnStart);
    return TaskResult::Continue;
}

TaskResult StateTurnStart(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // Tested before the turn's own effects run, so a battle at its limit goes to StateEnd without
    // another section 8.
    if (w->flow->TurnLimitReached()) {
        WaitThen(node, &StateEnd);
        return TaskResult::Continue;
    }
    w->flow->RunStartTurn();
    (void)PlaySection(*w, 8, true);
    WaitThen(node, &StateAttack);
    return TaskResult::Continue;
}

// One phase of the turn: run, play its section, then the next state.
template <void (CTimingflow::*Run)(), std::int32_t Section, TaskResult (*Next)(CTaskInfo*)>
TaskResult PhaseState(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    (w->flow->*Run)();
    (void)PlaySection(*w, Section, true);
    // The next state is entered whatever the section held. A battle decided in the middle of a
    // turn still passes through the remaining phases, and StateEndTurn picks the way out.
    WaitThen(node, Next);
    return TaskResult::Continue;
}

TaskResult StateAttack(CTaskInfo* node) {
    return PhaseState<&CTimingflow::RunAttack, 1, &StateAfterAttack>(node);
}
// RunAfter and section 7 serve twice a turn, after the attack and after the support. Two states
// are needed because the successor is fixed as a template argument.
TaskResult StateAfterAttack(CTaskInfo* node) {
    return PhaseState<&CTimingflow::RunAfter, 7, &StateSupport>(node);
}
TaskResult StateSupport(CTaskInfo* node) {
    return PhaseState<&CTimingflow::RunSupport, 3, &StateAfterSupport>(node);
}
TaskResult StateAfterSupport(CTaskInfo* node) {
    return PhaseState<&CTimingflow::RunAfter, 7, &StateEndTurn>(node);
}

TaskResult StateEndTurn(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    w->flow->RunEndTurn();
    const bool decided = PlaySection(*w, 5, true);
    // Either a final kEntryEnd or the turn limit leaves the loop; otherwise the sides are
    // exchanged and another turn follows.
    engine::TaskFunc next = decided || w->flow->TurnLimitReached() ? &StateEnd : &StateBetweenTurns;
    // Without a turn limit, turns in which no phase had an entry are counted. Two empty turns give
    // 1 and then 2, and a turn with one entry puts the count back to 0. A deciding end section has
    // an entry itself, so it resets the count too.
    if (w->unlimited) {
        w->idleTurns = w->turnShown ? 0 : w->idleTurns + 1;
        if (w->idleTurns >= kStalemateTurns)
            next = &StateStalemate;
    }
    // Cleared for the next turn, whose first shown section is the one in StateTurnStart.
    w->turnShown = false;
    WaitThen(node, next);
    return TaskResult::Continue;
}

TaskResult StateBetweenTurns(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    w->presentation->PrepareTurn();
    // The flow may keep the sides as they are. playerIsOffence has to flip exactly when they
    // change, because role changes and skill changes use it to find the player's side.
    const bool exchanged = w->flow->ExchangeSides();
    if (exchanged)
        w->playerIsOffence = !w->playerIsOffence;
    w->presentation->SidesExchanged(exchanged);
    w->presentation->SetTurn(w->flow->TurnNumber(), w->flow->TurnLimit());
    // The order matters for what is shown: turn number and limit are read after the exchange but
    // before the bookkeeping, the turn index only after it.
    w->flow->NextTurnBookkeeping();
    w->presentation->SetTurnIndex(w->flow->TurnIndex());
    // Script-driven battles skip the role change and go straight on to the next turn.
    const bool scripted = w->params.storyUnits != nullptr && (w->params.storyUnits->flags & 1) == 0;
    node->SetMoveFunc(scripted ? &StateContinue : &StateRoleChange, nullptr);
    return TaskResult::Continue;
}

TaskResult StateRoleChange(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // Only one of the two sides may change roles between turns. CreateBattleTask fixed which one
    // in its copy of the parameters.
    const bool offenceChanges = w->params.offenceChangesRoles != 0;
    SFlowSide& side = offenceChanges ? w->flow->Offence() : w->flow->Defence();
    if ((BattleDebugFlags() & kDebugRoleChange) != 0) {
        CFlowChar* members[3] = {side.At(1), side.At(2), side.At(3)};
        if (w->presentation->DebugRoleChange(members)) {
            // The screen still shows the old order: it is told where each
            // new position's member stood.
            std::int32_t order[3] = {0, 1, 2};
            // Marks old places already matched. With two empty positions both members are null,
            // and without this mark both would be matched to the same old place.
            bool taken[3] = {};
            // Has to run before Reorder, while At still gives the old order. If A, B, C became B,
            // C, A, then B is found at index 1, C at 2 and A at 0, so order is {1, 2, 0}.
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q)
                    if (!taken[q] && side.At(q + 1) == members[p]) {
                        order[p] = q;
                        taken[q] = true;
                        break;
                    }
            w->flow->Reorder(side, members);
            w->presentation->RolesChanged(offenceChanges, order);
        }
    }
    // Equal values mean that the changing side is the player's: offence changes and the player
    // attacks, or defence changes and the player defends. Then the party window opens; otherwise
    // the AI chooses.
    if (offenceChanges == w->playerIsOffence) {
        if (BattleLogicState().partyWindow == nullptr) {
            Report(SRCLOC, ReportLevel::Error, "No party information window is installed.");
            return TaskResult::Error;
        }
        if (const HRESULT hr = BattleLogicState().partyWindow->Open(*w, node, &w->partyWindowTask);
            Failed(hr))
            return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
        node->SetMoveFunc(&StateWaitPartyWindow, nullptr);
        return TaskResult::Continue;
    }
    if (const HRESULT hr = RunRoleChangeAI(*w); Failed(hr))
        return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
    // The AI's choice may have set the presentation moving, so the next turn waits for it to be
    // idle.
    WaitThen(node, &StateContinue);
    return TaskResult::Continue;
}

TaskResult StateWaitPartyWindow(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // The window waits while its skill card is shown.
    if (w->skillCardOpen) {
        // The card outlives the request that opened it, so its task is watched here. Once it is
        // gone the flag is cleared and the window is released from its wait, in that order, so
        // that a new card can be asked for.
        if (w->skillCardTask != nullptr && engine::IsTaskAlive(w->skillCardTask))
            return TaskResult::Continue;
        w->skillCardOpen = false;
        if (PartyWindowAlive(*w))
            BattleLogicState().partyWindow->EndRequest(w->partyWindowTask);
    }
    if (w->partyWindowTask != nullptr && engine::IsTaskAlive(w->partyWindowTask))
        return TaskResult::Continue;
    node->SetMoveFunc(&StateContinue, nullptr);
    return TaskResult::Continue;
}

TaskResult StateEnd(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    w->flow->RunBattleEnd();
    (void)PlaySection(*w, 6, false);
    WaitThen(node, &StateShowResult);
    return TaskResult::Continue;
}

// The common exit of the break between turns, reached from scripted battles, from the closed party
// window and from the AI's change.
TaskResult StateContinue(CTaskInfo* node) {
    node->SetMoveFunc(&StateTurnStart, nullptr);
    return TaskResult::Continue;
}

TaskResult StateShowResult(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // A forced victory enters here directly from GetBattleResult, without StateEnd and its
    // battle-end section.
    if (const HRESULT hr = w->presentation->ShowResult(); Failed(hr))
        return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
    node->SetMoveFunc(&StateWaitGone, nullptr);
    return TaskResult::Continue;
}

TaskResult StateWaitGone(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // StateResults ends the presentation, so it is held back until the result display has gone.
    if (!w->presentation->IsGone())
        return TaskResult::Continue;
    node->SetMoveFunc(&StateResults, nullptr);
    return TaskResult::Continue;
}

// Removes the enemy unit's members the battle left below 1 HP.
void RemoveDefeated(slg::CSLGUnit* unit) {
    // Reads HP from the unit's own characters, which is why StateResults calls WriteBack first.
    for (int r = 0; r < 3; ++r)
        if (slg::CSLGCharacter* c = unit->GetChara(r); c != nullptr && c->GetHp() < 1)
            (void)slg::SLGUnitCtrl().ReleaseCharacter(c, unit->IsEnemy(), unit);
}

std::int32_t MapOutcome(std::int32_t outcome, bool playerIsA) {
    // The flow names its outcome by side A or B, not by player. For example, kOutcomeB with
    // playerIsA false is a victory. Undecided means the turn limit for either player side, and an
    // unexpected value counts as a defeat.
    switch (outcome) {
        case kOutcomeA:
            return playerIsA ? kBattleVictory : kBattleDefeat;
        case kOutcomeB:
            return playerIsA ? kBattleDefeat : kBattleVictory;
        case kUndecided:
            return kBattleTurnLimit;
        default:
            return kBattleDefeat;
    }
}

// The Sorvane's record, or null (reported) for a number past the table.
const CSorvane* SorvaneRecord(std::int32_t number) {
    // Numbers start at 1 and table indices at 0, so number 1 reads entry 0. Numbers below 1 also
    // come back as null and are reported, so a caller for whom 0 means none must test that first.
    const CSorvane* record =
        number >= 1 ? SorvaneArray().GetAt(static_cast<std::uint32_t>(number - 1)) : nullptr;
    if (record == nullptr)
        Report(SRCLOC, ReportLevel::Error, "error");
    return record;
}

TaskResult StateResults(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // Everything that needs the flow happens before the timing flow is ended below: the
    // write-back, the knocked-out flags and the outcome.
    w->flow->WriteBack(w->unitA, w->unitB);
    slg::CSLGUnit* enemy = w->EnemyUnit();
    // Fallen enemies stay in their unit when keepMembers is set or when story units are in play.
    if (w->params.keepMembers.Get() == nullptr && w->params.storyUnits == nullptr &&
        enemy != nullptr)
        RemoveDefeated(enemy);
    SFlowSide& player = w->flow->SideOf(w->PlayerSideIsA());
    for (int p = 1; p <= 3; ++p) {
        const CFlowChar* f = player.At(p);
        // Copied out now because the status belongs to the flow's character. Position p from 1 to
        // 3 fills index p - 1, which is read below by the unit's role r.
        w->knockedOut[p - 1] = f != nullptr && f->IsPresent() && f->IsDefeated() &&
                               (f->Status()->flags & kKnockedOut) != 0;
    }
    // A forced victory overrides whatever outcome the flow holds at that moment.
    std::int32_t result =
        w->forcedVictory ? kBattleVictory : MapOutcome(w->flow->Outcome(), w->PlayerSideIsA());
    EndChild(w->timingflowTask);
    w->flow = nullptr;
    if (result == kBattleVictory)
        if (slg::CSLGUnit* unit = w->PlayerUnit(); unit != nullptr)
            for (int r = 0; r < 3; ++r)
                if (slg::CSLGCharacter* c = unit->GetChara(r); c != nullptr) {
                    // A living member counts as standing. One without HP counts as down only with
                    // the kKnockedOut flag; without it, neither counter moves.
                    if (c->GetHp() > 0)
                        ++c->MissionCounters().victoriesStanding;
                    else if (w->knockedOut[r])
                        ++c->MissionCounters().victoriesDown;
                }
    w->presentation->End();
    bool reward = false;
    // The test for 1 or more comes first so that an enemy without a Sorvane does not cause a
    // report from SorvaneRecord.
    if (result == kBattleVictory && w->sorvane >= 1 && SorvaneRecord(w->sorvane) != nullptr) {
        reward = w->sorvaneRequest.PushByClassMask(w->sorvane, 0xFFFFFFFFu) > 0;
        if (!reward)
            lib::ReportBox(SRCLOC, nullptr, kReportBoxLevel64, nullptr,
                           text::Cp932("Sorvane（番号 %d）を誰も食べませんでした。"), w->sorvane);
    }
    if (reward) {
        // The result is kept aside because GetBattleResult ends the task as soon as w->result is
        // above 0. Writing it now would close the message and the screens before they were seen.
        w->pendingResult = result;
        node->SetMoveFunc(&StateSorvaneMessage, nullptr);
        return TaskResult::Continue;
    }
    w->result = result;
    node->SetMoveFunc(&StateIdle, nullptr);
    return TaskResult::Continue;
}

TaskResult StateStalemate(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // The player's members fall in their unit; nothing the battle changed is
    // written back, so the enemy stays as it came and no side gains IP.
    if (slg::CSLGUnit* player = w->PlayerUnit())
        for (int role = 0; role < 3; ++role)
            if (slg::CSLGCharacter* c = player->GetChara(role))
                c->SetHp(0);
    // The flow goes without WriteBack, and no result display is started: the defeat is set at
    // once.
    EndChild(w->timingflowTask);
    w->flow = nullptr;
    w->presentation->End();
    w->result = kBattleDefeat;
    // The creator's next poll ends the task.
    node->SetMoveFunc(&StateIdle, nullptr);
    return TaskResult::Continue;
}

TaskResult StateSorvaneMessage(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    char message[kSorvaneMessageSize];
    // A missing record still yields a message, with an empty name in it.
    const CSorvane* record = SorvaneRecord(w->sorvane);
    (void)FormatSorvaneMessage(record != nullptr ? record->GetName() : "", message);
    if (const HRESULT hr =
            w->presentation->OpenMessage(&w->dialogTask, node, &w->dialogMouse, message);
        Failed(hr))
        return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
    node->SetMoveFunc(&StateSorvaneScreen, nullptr);
    return TaskResult::Continue;
}

TaskResult StateSorvaneScreen(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // The screens open only after the message has been closed. Their request was filled in
    // StateResults and lives in the work, so it is still there for the screens.
    if (w->dialogTask != nullptr && engine::IsTaskAlive(w->dialogTask))
        return TaskResult::Continue;
    if (const HRESULT hr =
            w->presentation->OpenScreens(&w->subScreenTask, &w->sorvaneRequest, node);
        Failed(hr))
        return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
    node->SetMoveFunc(&StateWaitSorvane, nullptr);
    return TaskResult::Continue;
}

TaskResult StateWaitSorvane(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    if (w->subScreenTask != nullptr && engine::IsTaskAlive(w->subScreenTask))
        return TaskResult::Continue;
    // Publishing the kept result here lets the next poll end the battle.
    w->result = w->pendingResult;
    node->SetMoveFunc(&StateIdle, nullptr);
    return TaskResult::Continue;
}

// The card of the skill of the request's current character in the row of
// its parameter (the extra row 3 is row 2), over the party window.
HRESULT OpenSkillCard(CBattle& w, slg::SPartyInfoRequest& request) {
    constexpr std::int32_t kExtraRow = 3;
    const auto* call = reinterpret_cast<const CExclScreenCall*>(request.report.value);
    CCharaInfo* chara = call != nullptr ? call->GetCurrentChara() : nullptr;
    // Only one card at a time: a second request is refused while the first is open, so its task
    // pointer is not overwritten.
    if (chara == nullptr || w.skillCardOpen)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Row 3 becomes 2, while 0, 1 and 2 stay as they are.
    const std::int32_t row = call->param == kExtraRow ? kExtraRow - 1 : call->param;
    if (const HRESULT hr =
            TMakeBattleSkillShow(&w.skillCardTask, w.node, chara, chara->GetBeastSkill(row),
                                 kBattlePartyWindowDrawPriority + 1);
        Failed(hr)) {
        w.skillCardTask = nullptr;
        return lib::ReportFailedCall(SRCLOC, hr);
    }
    // Set only when the card really exists. StateWaitPartyWindow clears it again and ends the
    // window's request.
    w.skillCardOpen = true;
    request.argument2 = 0;
    return S_FALSE;  // taken: the window waits for the card
}

// The status screens over the party window: a fade to black, the window
// out of view and the field paused while they run, then the way back; the
// window's wait ends and the kept state goes on. Each step: S_FALSE waits,
// S_OK hands over to next (the kept state when null), a failure stops.
template <class Step>
TaskResult StatusStep(CTaskInfo* node, engine::TaskFunc next, Step&& step) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return TaskResult::Error;
    // With a next state, the stored follow-up is passed along unchanged, so the state interrupted
    // by the screens survives the whole chain. With null the move function is cleared and that
    // kept state takes over. S_FALSE leaves both as they are, and the step runs again.
    if (const HRESULT hr = step(*w); Failed(hr))
        return FailTask(SRCLOC, hr, nullptr, NameLine::Yes);
    else if (hr == S_OK)
        node->SetMoveFunc(next, next != nullptr ? node->GetNextMoveFunc() : nullptr);
    return TaskResult::Continue;
}

HRESULT StartStatusFade(CTaskInfo* node, CBattle& w, bool toClear) {
    return w.presentation->StartFade(&w.statusFade, node, kBattleStatusFadeMs, toClear);
}

// False while the fade runs; then it is ended.
bool StatusFadeDone(CBattle& w) {
    // A fade that was not created counts as done, so a null pointer cannot hold up the chain.
    if (w.statusFade != nullptr && w.presentation->IsFading(w.statusFade))
        return false;
    EndChild(w.statusFade);
    return true;
}

TaskResult StateStatusWaitFadeIn(CTaskInfo* node) {
    return StatusStep(node, nullptr, [](CBattle& w) {
        if (!StatusFadeDone(w))
            return S_FALSE;
        // Cleared before the window's wait ends, so that a new status request is no longer
        // refused.
        w.statusOpen = false;
        if (PartyWindowAlive(w))
            BattleLogicState().partyWindow->EndRequest(w.partyWindowTask);
        return S_OK;
    });
}

TaskResult StateStatusWait(CTaskInfo* node) {
    return StatusStep(node, &StateStatusWaitFadeIn, [&](CBattle& w) {
        if (w.subScreenTask != nullptr && engine::IsTaskAlive(w.subScreenTask))
            return S_FALSE;
        // The window and the field are brought back while the picture is still black; the fade to
        // clear starts last and reveals them together.
        w.subScreenTask = nullptr;
        engine::EnableTask(w.partyWindowTask);
        w.presentation->SubScreen(false);
        return StartStatusFade(node, w, true);
    });
}

TaskResult StateStatusWaitFadeOut(CTaskInfo* node) {
    return StatusStep(node, &StateStatusWait, [&](CBattle& w) {
        if (!StatusFadeDone(w))
            return S_FALSE;
        // Runs only once the fade to black is complete, so the window's disappearance is not seen.
        // StateStatusWait undoes both this and the SubScreen call.
        engine::DisableTaskDraw(w.partyWindowTask);
        w.presentation->SubScreen(true);
        return w.presentation->OpenScreens(&w.subScreenTask, &w.statusRequest, node);
    });
}

TaskResult StateStatusFadeOut(CTaskInfo* node) {
    return StatusStep(node, &StateStatusWaitFadeOut,
                      [&](CBattle& w) { return StartStatusFade(node, w, false); });
}

// The skill screen made a window of row (the position 0-2 the skill is
// for) active: the player's flow member standing there takes it when it is
// the screen's character; another character's row is only its own choice.
void StatusSkillChanged(std::uintptr_t context, std::int32_t row, std::int32_t column) {
    auto* w = reinterpret_cast<CBattle*>(context);
    // The flow is null once the results have been taken. Rows outside 0 to 2 are dropped because
    // row + 1 has to be a position from 1 to 3.
    if (w == nullptr || w->flow == nullptr || row < 0 || row > 2)
        return;
    const CFlowChar* member = w->flow->SideOf(w->PlayerSideIsA()).At(row + 1);
    CCharaInfo* chara = w->statusRequest.GetCurrentChara();
    // The comparison is by object, not by content: the screen's current character must be the very
    // CCharaInfo the flow member uses.
    if (member != nullptr && chara != nullptr && member->Chara() == chara)
        (void)w->ApplySkill(w->playerIsOffence, row + 1, column);  // reported inside
}

// The window's status request: kept by the battle (the window may go
// before the screens do), put into battle mode and run over the window.
HRESULT OpenStatusScreens(CTaskInfo* node, CBattle& w, slg::SPartyInfoRequest& request) {
    const auto* call = reinterpret_cast<const CExclScreenCall*>(request.report.value);
    // Refused while a skill card is open as well, because both requests would make the same window
    // wait.
    if (call == nullptr || w.statusOpen || w.skillCardOpen)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    CExclScreenCall& to = w.statusRequest;
    if (const HRESULT hr =
            to.CopyFrom(*call, ExclCopyWords::kSelection, ExclCopyCharas::kAsTheyStand);
        Failed(hr))
        return lib::ReportFailedCall(SRCLOC, hr);
    // These changes go into the battle's own copy; the window's request is only read.
    to.flags |= kExclBattleLimit;
    to.code = kExclSkillShow;
    to.skillChange = &StatusSkillChanged;
    // The request is part of the work this points to, so the context lives as long as the request
    // that carries it.
    to.skillContext = reinterpret_cast<std::uintptr_t>(&w);
    w.statusOpen = true;
    request.argument2 = 0;
    // The running state becomes the follow-up and is carried through the fades. If
    // StateWaitPartyWindow was running, it resumes once the screens have closed and the last fade
    // is done.
    node->SetMoveFunc(&StateStatusFadeOut, node->GetMoveFunc());
    return S_FALSE;  // taken: the window waits
}

// The children's reports: the party information window's swaps, skill
// cards and status screens, and the status screens' surrender of the
// window's pictures while they run.
HRESULT BattleNotify(CTaskInfo* node, std::uint32_t code, void* argument) {
    CBattle* w = Work(node);
    if (code != engine::TaskMessage::ChildReport || argument == nullptr || w == nullptr)
        return S_OK;
    const auto* report = static_cast<const engine::TaskReport*>(argument);
    // Without a party window task there is no request to serve and no window to tell, so reports
    // of any kind are passed over.
    if (w->partyWindowTask == nullptr)
        return S_OK;
    if (report->sender == w->partyWindowTask) {
        // The window's message carries its whole record, the report first.
        auto* request = static_cast<slg::SPartyInfoRequest*>(argument);
        if (report->kind == slg::kPartyRequestSkill)
            return OpenSkillCard(*w, *request);
        if (report->kind == slg::kPartyRequestStatus)
            return OpenStatusScreens(node, *w, *request);
        if (report->kind != slg::kPartyRequestSwap)
            return S_OK;
        // Checked before the conversion to 32 bits, so a large value cannot be cut down to a valid
        // position.
        if (report->value > 2 || request->argument2 < 0 || request->argument2 > 2)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        return w->SwapPlayerPositions(static_cast<std::int32_t>(report->value),
                                      static_cast<std::int32_t>(request->argument2));
    }
    if (BattleLogicState().partyWindow == nullptr)
        return S_OK;
    // These two come from children other than the window. After a restore the window's party
    // information is also updated.
    if (report->kind == kStatusSurrender) {
        BattleLogicState().partyWindow->SurrenderRelease(w->partyWindowTask);
    } else if (report->kind == kStatusRestore) {
        BattleLogicState().partyWindow->SurrenderRestore(w->partyWindowTask);
        BattleLogicState().partyWindow->UpdatePartyInfo(w->partyWindowTask);
    }
    return S_OK;
}

}  // namespace

// The window is shared state outside the battle's work, and only the pointer is kept. It must be
// installed before the player's side reaches a role change, or StateRoleChange fails the task.
void SetBattlePartyWindow(IBattlePartyWindow* window) {
    BattleLogicState().partyWindow = window;
}

bool FormatSorvaneMessage(const char* name, char (&out)[kSorvaneMessageSize]) {
    const int n =
        std::snprintf(out, sizeof out, text::Cp932("Sorvaneを手に入れました。\n\n　　・%s"),
                      name != nullptr ? name : "");
    // snprintf returns the length it needed without the terminator, so n equal to the buffer size
    // already means that one character was lost. In a 64-byte buffer, for example, 63 fits and 64
    // does not.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof out)
        return true;
    // After an error the contents cannot be relied on, so the text is emptied. A text that was too
    // long stays cut but terminated, and StateSorvaneMessage shows it as it is.
    if (n < 0)
        out[0] = '\0';
    lib::ReportBox(SRCLOC, nullptr, kReportBoxLevel48, nullptr, "%s",
                   text::Cp932("SorvaneDisplay 命令\n\nバッファが足りません。"));
    return false;
}

HRESULT CBattle::ApplyOrder(bool offence, const std::int32_t (&order)[3]) {
    if (flow == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    SFlowSide& side = offence ? flow->Offence() : flow->Defence();
    // A single unit has no positions to exchange, so this counts as success with nothing done.
    if (side.single || side.storage == nullptr)
        return S_OK;
    // Members are named by the position they stand in now, which after an
    // earlier change is no longer their slot in the side's storage.
    CFlowChar* members[3] = {};
    for (int p = 0; p < 3; ++p) {
        // order[p] is the 0-based position whose present member moves to p. The indices are all
        // checked here, before the unit or the flow is touched.
        if (order[p] < 0 || order[p] > 2)
            return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
        members[p] = side.At(order[p] + 1);
    }
    // Offence and defence can trade places between turns, so the owning unit is found by comparing
    // the side's storage with that of side A.
    const bool homeA = (side.storage == flow->SideOf(true).storage);
    if (slg::CSLGUnit* unit = homeA ? unitA : unitB; unit != nullptr)
        for (int p = 0; p < 3; ++p) {
            // An empty position moves like a member.
            const CCharaInfo* source = nullptr;
            // Translates the flow character into the unit's character through its storage slot.
            // The source stays null for an empty position, which then matches an empty place in
            // the unit.
            for (int slot = 0; slot < 3 && members[p] != nullptr; ++slot)
                if (&side.storage->flows[slot] == members[p])
                    source = side.storage->sources[slot];
            if (unit->GetChara(p) == source)
                continue;
            // Sorts the unit by swaps; places before p are already right, so the search starts
            // after it. With A, B, C and order {2, 0, 1}, p = 0 swaps 0 and 2 to give C, B, A, p =
            // 1 swaps 1 and 2 to give C, A, B, and p = 2 fits.
            for (int q = p + 1; q < 3; ++q)
                if (unit->GetChara(q) == source) {
                    if (const HRESULT hr = unit->SwapCharas(p, q); Failed(hr))
                        return lib::ReportErrorHr(SRCLOC, hr);
                    break;
                }
        }
    // The flow follows the unit, so that a failed swap returns before the flow and the
    // presentation change.
    flow->Reorder(side, members);
    presentation->RolesChanged(offence, order);
    return S_OK;
}

HRESULT CBattle::SwapPlayerPositions(std::int32_t from, std::int32_t to) {
    if (from < 0 || from > 2 || to < 0 || to > 2)
        return lib::ReportErrorHr(SRCLOC, E_INVALIDARG);
    if (from == to || flow == nullptr)
        return S_OK;
    if (slg::CSLGUnit* unit = PlayerUnit(); unit != nullptr)
        if (const HRESULT hr = unit->SwapCharas(from, to); Failed(hr))
            return lib::ReportErrorHr(SRCLOC, hr);
    // The unit counts positions from 0 and the flow from 1, hence the + 1 on both.
    flow->SwapPositions(flow->SideOf(PlayerSideIsA()), from + 1, to + 1);
    std::int32_t order[3] = {0, 1, 2};
    // Gives the presentation the same form of order as ApplyOrder does: a swap of 0 and 2 becomes
    // {2, 1, 0}.
    std::swap(order[from], order[to]);
    presentation->RolesChanged(playerIsOffence, order);
    return S_OK;
}

HRESULT CBattle::ApplySkill(bool offence, std::int32_t position, std::int32_t column) {
    if (flow == nullptr)
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    // Position counts from 1 and is handed on as given, so callers limit it themselves, as
    // StatusSkillChanged does with its row.
    flow->ChangeSkillColumn(offence ? flow->Offence() : flow->Defence(), position, column);
    presentation->SkillChanged(offence, position, column);
    return S_OK;
}

HRESULT CreateBattleTask(CTaskInfo** slot, const SParamBattleX& params, slg::CSLGUnit* unitA,
                         slg::CSLGUnit* unitB) {
    CTaskInfo* node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<CBattle> alloc;
    auto* w =
        node != nullptr
            ? dynamic_cast<CBattle*>(engine::AttachWork(node, &engine::ReleaseWorkCallback, alloc))
            : nullptr;
    if (node == nullptr || w == nullptr) {
        engine::ReleaseTask(node, SRCLOC);
        return lib::ReportErrorHr(SRCLOC, E_FAIL);
    }
    // The battle works on its own copy, so the change to offenceChangesRoles below does not reach
    // the caller's parameters.
    w->params = params;
    slg::CSLGUnit* player = params.firstIsPlayer != 0 ? unitA : unitB;
    // Becomes 0, meaning that the defence changes roles, only when the player's unit has the flag.
    // Without a player unit it is 1.
    w->params.offenceChangesRoles =
        player != nullptr && (player->stateFlags & kUnitDefenceChangesRoles) != 0 ? 0 : 1;
    w->node = node;
    w->unitA = unitA;
    w->unitB = unitB;
    w->playerIsOffence = params.firstIsPlayer != 0;
    w->unlimited = params.turnLimit == kUnlimitedTurns;
    // Only the low byte is the Sorvane number: a value of 0x0105 gives 5.
    if (slg::CSLGUnit* enemy = w->EnemyUnit(); enemy != nullptr)
        w->sorvane = enemy->unitValues[0] & 0xFF;
    node->SetNotifyFunc(&BattleNotify);
    node->SetMovePriority(0);
    node->SetMoveFunc(&StateCreate, nullptr);
    node->SetDrawFunc(&engine::NullDraw, nullptr);
    // Linked last, when the work and the callbacks are complete.
    engine::LinkTask(nullptr, node);
    return S_OK;
}

std::int32_t GetBattleResult(CTaskInfo* node) {
    CBattle* w = Work(node);
    if (w == nullptr)
        return kBattleRunning;
    // Takes effect once, and only while the flow exists; after the results have been taken there
    // is nothing left to force. StateResults reads forcedVictory later to override the outcome.
    if (IsForceVictory() && !w->forcedVictory && w->flow != nullptr) {
        w->forcedVictory = true;
        ZeroSide(w->flow->SideOf(!w->PlayerSideIsA()));
        EndChild(w->skillCardTask);
        // The jump below abandons whatever state was waiting for the card or the window, so both
        // are ended here.
        EndChild(w->partyWindowTask);
        node->SetMoveFunc(&StateShowResult, nullptr);
    }
    // A result above 0 is handed over by the same call that ends the task, so the creator must
    // take it from this return value.
    if (w->result > 0) {
        EndChild(w->skillCardTask);
        EndChild(w->partyWindowTask);
        EndChild(w->timingflowTask);
        w->flow = nullptr;
        // Both StateResults and StateStalemate have already called End by the time they set a
        // result, so End must accept a second call.
        if (w->presentation != nullptr)
            w->presentation->End();
        engine::EndTask(node);
    }
    return w->result;
}

HRESULT TCtrlChild_Battle_DrawStart(CTaskInfo* node) {
    if (node == nullptr)
        return E_INVALIDARG;
    CBattle* w = nullptr;
    if (Failed(engine::GetTaskWork(node, &w)) || w == nullptr)
        return E_FAIL;
    if (w->presentation == nullptr)
        return S_FALSE;
    // Other success codes are folded into S_OK, which leaves S_FALSE to mean that there is no
    // presentation yet.
    const HRESULT hr = w->presentation->DrawStart();
    return Failed(hr) ? hr : S_OK;
}

void BattleEndStub(CTaskInfo*) {}

bool IsBattleFastMode() {
    return IsForceVictory() || engine::g_SystemInf.IsBattleResultsOnly();
}

}  // namespace talvenia::game::battle
